// The shell's messages to systemd, received on a socket of the test's own:
// READY=1 once the main loop runs, then WATCHDOG=1 only from that loop.
#include "gtk/systemd_notify.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace quorvo::gtk {
namespace {

class NotifySocket {
 public:
  NotifySocket()
      : path_(std::filesystem::temp_directory_path() /
              ("quorvo-notify-" + std::to_string(::getpid()))) {
    std::filesystem::remove(path_);
    fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof(address.sun_path) - 1);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  }
  ~NotifySocket() {
    ::close(fd_);
    std::filesystem::remove(path_);
  }
  const std::string& path() const { return path_.native(); }

  // Every datagram waiting now.
  std::vector<std::string> drain() const {
    std::vector<std::string> out;
    char buffer[256];
    for (ssize_t n; (n = ::recv(fd_, buffer, sizeof(buffer), 0)) > 0;) out.emplace_back(buffer, n);
    return out;
  }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

TEST(SystemdNotifier, ReadyThenWatchdogFromTheMainLoopOnly) {
  const NotifySocket socket;
  ::setenv("NOTIFY_SOCKET", socket.path().c_str(), 1);
  ::setenv("WATCHDOG_USEC", "100000", 1);  // fed every 50 ms
  ::setenv("WATCHDOG_PID", std::to_string(::getpid()).c_str(), 1);
  SystemdNotifier notifier;
  EXPECT_TRUE(notifier.active());
  for (const char* name : {"NOTIFY_SOCKET", "WATCHDOG_USEC", "WATCHDOG_PID"}) {
    EXPECT_EQ(std::getenv(name), nullptr) << name << " would reach the web processes";
  }

  notifier.start_with_main_loop();
  EXPECT_TRUE(socket.drain().empty());  // the main loop has not run yet

  std::vector<std::string> got;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::count(got.begin(), got.end(), "WATCHDOG=1") < 2 &&
         std::chrono::steady_clock::now() < limit) {
    g_main_context_iteration(nullptr, TRUE);
    for (auto& m : socket.drain()) got.push_back(std::move(m));
  }
  ASSERT_GE(got.size(), 3u);
  EXPECT_EQ(got.front(), "READY=1");
  EXPECT_EQ(std::count(got.begin(), got.end(), "READY=1"), 1);

  // A main loop that does not run feeds nothing, however long it stalls.
  socket.drain();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(socket.drain().empty());
}

TEST(SystemdNotifier, OutsideSystemdNothingIsSent) {
  ::unsetenv("NOTIFY_SOCKET");
  ::setenv("WATCHDOG_USEC", "100000", 1);
  SystemdNotifier notifier;
  EXPECT_FALSE(notifier.active());
  notifier.start_with_main_loop();
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
}

}  // namespace
}  // namespace quorvo::gtk
