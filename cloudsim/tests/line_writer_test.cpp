#include "line_writer.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace quorvo::cloudsim {
namespace {

// Reads a non-blocking pipe until `marker` has come (or `limit` has passed).
std::string drain(int fd, const std::string& marker = "fim\n",
                  std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  std::string all;
  char buf[65536];
  const auto until = std::chrono::steady_clock::now() + limit;
  while (all.find(marker) == std::string::npos && std::chrono::steady_clock::now() < until) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0)
      all.append(buf, static_cast<std::size_t>(n));
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return all;
}

// A harness that never reads the server's stderr used to stop every request
// once the pipe was full.
TEST(LineWriter, NeverWaitsForAReaderThatDoesNotRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    LineWriter w(fds[1], 64);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50000; ++i) w.write("POST /sincronizar/api.php LER_DADOS_PAINEL -> 200");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_GT(w.dropped(), 0U);

    // Once the reader drains the pipe, writing resumes with a note of the loss.
    // Until the writer has emptied its queue, new lines are dropped as well,
    // so a line is written again until one gets through.
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string out;
    for (int i = 0; i < 100 && out.find("fim\n") == std::string::npos; ++i) {
      w.write("fim");
      out += drain(fds[0], "fim\n", std::chrono::milliseconds(100));
    }
    EXPECT_NE(out.find("dropped: output full"), std::string::npos);
    EXPECT_NE(out.find("fim\n"), std::string::npos);
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(LineWriter, WritesEveryLineInOrderWhenRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  {
    LineWriter w(fds[1]);
    for (int i = 0; i < 100; ++i) w.write("linha " + std::to_string(i));
    w.write("fim");
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    std::string expected;
    for (int i = 0; i < 100; ++i) expected += "linha " + std::to_string(i) + "\n";
    EXPECT_EQ(drain(fds[0]), expected + "fim\n");
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace quorvo::cloudsim
