// The log records on standard error and other descriptors (POSIX).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "core/shell_log.hpp"

namespace {

using quorvo::core::kMaxLogRecord;
using quorvo::core::log_line;
using quorvo::core::write_record;

std::string repeat(std::string_view unit, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += unit;
  return out;
}

// A sequenced-packet pair, like the console relay's, with standard error on one end.
class StderrOnSocket : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds_), 0);
    saved_ = ::dup(STDERR_FILENO);
    ASSERT_GE(::dup2(fds_[1], STDERR_FILENO), 0);
  }
  void TearDown() override {
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  std::string next_record() const {
    std::vector<char> buffer(std::size_t{512} * 1024);
    const auto n = ::recv(fds_[0], buffer.data(), buffer.size(), 0);
    return n < 0 ? std::string("(recv failed)")
                 : std::string(buffer.data(), static_cast<std::size_t>(n));
  }
  int fds_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(StderrOnSocket, AHugeLineIsBoundedAndLaterLinesStillArrive) {
  // The socket refuses single records of this size; the line must not be lost
  // whole, nor take the later lines with it.
  log_line("refused navigation to app://" + repeat("h", 300'000));
  log_line("web process crashed");
  log_line("reloading the panel in 1000 ms");
  const auto first = next_record();
  EXPECT_LE(first.size(), kMaxLogRecord);
  EXPECT_TRUE(first.starts_with("quorvo: refused navigation to app://hhh")) << first;
  EXPECT_TRUE(first.ends_with(" [cut]\n")) << first;
  EXPECT_EQ(next_record(), "quorvo: web process crashed\n");
  EXPECT_EQ(next_record(), "quorvo: reloading the panel in 1000 ms\n");
}

TEST_F(StderrOnSocket, ARecordTheSocketRefusesIsSplitNotLost) {
  const auto big = repeat("0123456789", 40'000) + "\n";  // above the socket's record limit
  std::string received;
  std::thread reader([&] {
    while (received.size() < big.size()) {
      const auto record = next_record();
      if (record == "(recv failed)") return;
      received += record;
    }
  });
  EXPECT_TRUE(write_record(STDERR_FILENO, big));
  reader.join();
  EXPECT_EQ(received, big);
}

TEST(ShellLog, AGoneReaderFailsTheWriteWithoutASignal) {
  // SIGPIPE would end the shell: both kinds of standard error a reader can leave.
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  EXPECT_FALSE(write_record(pipe_fds[1], "quorvo: to nobody\n"));
  ::close(pipe_fds[1]);

  int socket_fds[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, socket_fds), 0);
  ::close(socket_fds[0]);
  EXPECT_FALSE(write_record(socket_fds[1], "quorvo: to nobody\n"));
  ::close(socket_fds[1]);
}

}  // namespace
