#include "line_writer.hpp"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace quorvo::cloudsim {

struct LineWriter::State {
  int fd;
  std::size_t max_pending;
  std::mutex mu;
  std::condition_variable cv;
  std::deque<std::string> pending;
  std::size_t dropped = 0;
  std::size_t dropped_reported = 0;
  bool stop = false;
  bool done = false;
};

namespace {

void write_all(int fd, const std::string& text) {
  std::size_t off = 0;
  while (off < text.size()) {
    const ssize_t n = ::write(fd, text.data() + off, text.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // reader gone: nothing more to do with this line
    off += static_cast<std::size_t>(n);
  }
}

}  // namespace

LineWriter::LineWriter(int fd, std::size_t max_pending) : state_(std::make_shared<State>()) {
  state_->fd = fd;
  state_->max_pending = max_pending;
  // The thread owns a share of the state: when it is stuck on a full pipe at
  // exit it is left behind, and the state outlives this object.
  std::thread([s = state_] {
    std::unique_lock lock(s->mu);
    for (;;) {
      s->cv.wait(lock, [&] { return s->stop || !s->pending.empty(); });
      if (s->pending.empty() && s->stop) break;
      std::string text;
      const std::size_t lost = s->dropped - s->dropped_reported;
      s->dropped_reported = s->dropped;
      for (auto& line : s->pending) text += line + '\n';
      s->pending.clear();
      lock.unlock();
      if (lost > 0)
        write_all(s->fd, "quorvo-cloudsim: " + std::to_string(lost) +
                             " log line(s) dropped: output full\n");
      write_all(s->fd, text);
      lock.lock();
    }
    s->done = true;
    s->cv.notify_all();
  }).detach();
}

LineWriter::~LineWriter() {
  std::unique_lock lock(state_->mu);
  state_->stop = true;
  state_->cv.notify_all();
  // Give the last lines a moment to go out, but never hang the exit on a
  // reader that does not read.
  state_->cv.wait_for(lock, std::chrono::milliseconds(500), [this] { return state_->done; });
}

void LineWriter::write(std::string line) {
  {
    std::lock_guard lock(state_->mu);
    if (state_->pending.size() >= state_->max_pending) {
      ++state_->dropped;
      return;
    }
    state_->pending.push_back(std::move(line));
  }
  state_->cv.notify_one();
}

std::size_t LineWriter::dropped() const {
  std::lock_guard lock(state_->mu);
  return state_->dropped;
}

}  // namespace quorvo::cloudsim
