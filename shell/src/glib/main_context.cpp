/*
 * Wraps tasks in GLib sources on the default main context, each source owning a heap copy of its
 * task. Posted work gives up its reference at once, while a Timeout keeps one so that it can
 * cancel the source later.
 */
#include "main_context.hpp"

#include <algorithm>
#include <utility>

namespace quorvo::glib {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_REMOVE;
}

gboolean run_task_again(gpointer data) {
  (*static_cast<Task*>(data))();
  return G_SOURCE_CONTINUE;
}

guint milliseconds(std::chrono::milliseconds delay) {
  // A negative delay becomes 0; cast straight to unsigned, -1 would be a wait of some 49 days.
  return static_cast<guint>(std::max<long long>(0, delay.count()));
}

// The source owns its task and frees it through delete_task.
// NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
void delete_task(gpointer data) { delete static_cast<Task*>(data); }

// The context takes a reference of its own, so the caller still holds the one from creation and
// must unref it.
GSource* attach(GSource* source, Task task, GSourceFunc run = run_task) {
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
  g_source_set_callback(source, run, new Task(std::move(task)), delete_task);
  g_source_attach(source, g_main_context_default());
  return source;
}

}  // namespace

void post_to_main(std::function<void()> task) {
  GSource* source = attach(g_idle_source_new(), std::move(task));
  g_source_unref(source);  // the context keeps it until it has run
}

Timeout::Timeout(std::chrono::milliseconds delay, std::function<void()> fire)
    : source_(attach(g_timeout_source_new(milliseconds(delay)), std::move(fire))) {}

Timeout Timeout::repeating(std::chrono::milliseconds delay, std::function<void()> fire) {
  return Timeout(
      attach(g_timeout_source_new(milliseconds(delay)), std::move(fire), run_task_again));
}

Timeout Timeout::idle(std::function<void()> fire) {
  return Timeout(attach(g_idle_source_new(), std::move(fire)));
}

Timeout::~Timeout() { release(); }

Timeout::Timeout(Timeout&& other) noexcept : source_(std::exchange(other.source_, nullptr)) {}

Timeout& Timeout::operator=(Timeout&& other) noexcept {
  if (this != &other) {
    release();
    source_ = std::exchange(other.source_, nullptr);
  }
  return *this;
}

void Timeout::release() {
  if (source_ == nullptr) return;
  // A one-shot source that has fired is already destroyed, and destroying it again does nothing;
  // the reference held here keeps the pointer valid until the unref.
  g_source_destroy(source_);
  g_source_unref(std::exchange(source_, nullptr));
}

}  // namespace quorvo::glib
