// Small owners for work scheduled on the GLib default main context.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace quorvo::speech::detail {

// Runs `task` at a later iteration of g_main_context_default(); safe from any
// thread. Never runs it before returning, so callers may hold locks.
void post_to_main(std::function<void()> task);

// A one-shot timeout on the default main context, removed when destroyed. The
// callback may destroy its own Timeout.
class Timeout {
 public:
  Timeout() = default;
  Timeout(std::chrono::milliseconds delay, std::function<void()> fire);
  ~Timeout();
  Timeout(Timeout&& other) noexcept;
  Timeout& operator=(Timeout&& other) noexcept;
  Timeout(const Timeout&) = delete;
  Timeout& operator=(const Timeout&) = delete;

 private:
  void release();
  GSource* source_ = nullptr;
};

}  // namespace quorvo::speech::detail
