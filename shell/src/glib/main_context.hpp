// Small owners for work scheduled on the GLib default main context.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace quorvo::glib {

// Runs `task` at a later iteration of g_main_context_default(); safe from any
// thread. Never runs it before returning, so callers may hold locks.
void post_to_main(std::function<void()> task);

// A timeout on the default main context, removed when destroyed: one-shot, or
// firing every `delay` when made with repeating(). The callback may destroy
// its own Timeout.
class Timeout {
 public:
  Timeout() = default;
  Timeout(std::chrono::milliseconds delay, std::function<void()> fire);
  static Timeout repeating(std::chrono::milliseconds delay, std::function<void()> fire);
  // Runs `fire` at the next idle iteration of the main loop, once.
  static Timeout idle(std::function<void()> fire);
  ~Timeout();
  Timeout(Timeout&& other) noexcept;
  Timeout& operator=(Timeout&& other) noexcept;
  Timeout(const Timeout&) = delete;
  Timeout& operator=(const Timeout&) = delete;

  explicit operator bool() const { return source_ != nullptr; }

 private:
  explicit Timeout(GSource* source) : source_(source) {}
  void release();
  GSource* source_ = nullptr;
};

}  // namespace quorvo::glib
