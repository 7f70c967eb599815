#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace quorvo::cloudsim {

// Writes lines to a file descriptor from a thread of its own, so whoever logs
// never waits for the reader: a pipe that nobody drains fills up, and a
// blocking write there would stop every request. Lines that do not fit in
// the queue are dropped and counted; a note says how many once writing
// resumes.
class LineWriter {
 public:
  explicit LineWriter(int fd, std::size_t max_pending = 4096);
  ~LineWriter();
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  // Never blocks.
  void write(std::string line);
  // Lines dropped so far because the queue was full.
  std::size_t dropped() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace quorvo::cloudsim
