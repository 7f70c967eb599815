#include "gtk/document_guard.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/data_dir.hpp"
#include "core/shell_log.hpp"
#include "gtk/web_process_ping.hpp"

namespace quorvo::gtk {
namespace {

using Clock = core::DocumentWatch::Clock;

// The shell's isolated world (see main_window.cpp): the page can neither
// hide the ping nor see the scripts there.
constexpr const char* kShellWorld = "quorvo";

// Marks a document loaded for recovery, so that it asks for the call
// statuses kept for it (and only such a document asks).
WebKitUserScript* recovery_mark_script() {
  static const char* const kAllow[] = {"app://panel/*", nullptr};
  return webkit_user_script_new_for_world(
      "document.documentElement?.setAttribute('data-quorvo-recuperacao', '');",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kShellWorld, kAllow, nullptr);
}

long long seconds(core::DocumentWatch::ms span) {
  return std::chrono::duration_cast<std::chrono::seconds>(span).count();
}

}  // namespace

DocumentGuard::DocumentGuard(const core::ShellLife& life, core::DocumentWatch::Bounds bounds)
    : life_(life),
      watch_(bounds),
      pings_(g_cancellable_new()),
      recovery_mark_(recovery_mark_script()) {}

DocumentGuard::~DocumentGuard() {
  stop();
  webkit_user_script_unref(recovery_mark_);
}

void DocumentGuard::stop() {
  g_cancellable_cancel(pings_.get());
  tick_timer_ = glib::Timeout();
  reload_timer_ = glib::Timeout();
  if (view_ != nullptr) {
    for (const gulong id : {load_handler_, terminated_handler_, destroy_handler_})
      if (id != 0) g_signal_handler_disconnect(view_, id);
  }
  load_handler_ = terminated_handler_ = destroy_handler_ = 0;
  view_ = nullptr;
}

void DocumentGuard::guard(WebKitWebView* view, std::string address) {
  view_ = view;
  address_ = std::move(address);
  load_handler_ =
      g_signal_connect(view, "load-changed", G_CALLBACK(&DocumentGuard::on_load_changed), this);
  terminated_handler_ = g_signal_connect(view, "web-process-terminated",
                                         G_CALLBACK(&DocumentGuard::on_terminated), this);
  destroy_handler_ = g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                                        static_cast<DocumentGuard*>(self)->stop();
                                      }),
                                      this);
  const auto every = std::min(watch_.bounds().ping_every, core::DocumentWatch::ms(1000));
  tick_timer_ = glib::Timeout::repeating(every, [this] { apply(watch_.tick(Clock::now())); });
}

void DocumentGuard::apply(core::DocumentWatch::Action action) {
  if (view_ == nullptr || !life_.process_end_is_fault()) return;
  switch (action) {
    case core::DocumentWatch::Action::kNone:
      return;
    case core::DocumentWatch::Action::kPing:
      send_ping(watch_.ping_number());
      return;
    case core::DocumentWatch::Action::kEndProcess:
      core::log_line("the panel did not answer for " +
                     std::to_string(seconds(watch_.bounds().answer_within)) +
                     " s; ending its web process");
      webkit_web_view_terminate_web_process(view_);
      schedule_reload();  // in case the ending is never reported
      return;
    case core::DocumentWatch::Action::kReload:
      core::log_line("the panel's refresh timer did not report for " +
                     std::to_string(seconds(watch_.bounds().alive_within)) +
                     " s; reloading the panel");
      schedule_reload();
      return;
  }
}

void DocumentGuard::send_ping(std::uint64_t number) {
  ping_web_process(view_, kShellWorld, pings_.get(), watch_, number);
}

void DocumentGuard::schedule_reload() {
  if (reload_timer_ || view_ == nullptr || !life_.process_end_is_fault()) return;
  const auto delay = backoff_.next(core::RestartBackoff::Clock::now());
  core::log_line("reloading the panel in " + std::to_string(delay.count()) + " ms");
  reload_timer_ = glib::Timeout(delay, [this] {
    reload_timer_ = glib::Timeout();
    mark_recovery_load(true);
    statuses_.recovery_load_started();
    webkit_web_view_load_uri(view_, address_.c_str());
  });
}

void DocumentGuard::mark_recovery_load(bool on) {
  if (view_ == nullptr || on == recovery_marked_) return;
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(view_);
  if (on) {
    webkit_user_content_manager_add_script(content, recovery_mark_);
  } else {
    webkit_user_content_manager_remove_script(content, recovery_mark_);
  }
  recovery_marked_ = on;
}

void DocumentGuard::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* guard = static_cast<DocumentGuard*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      guard->watch_.document_started(Clock::now());
      break;
    case WEBKIT_LOAD_COMMITTED:
      guard->statuses_.document_committed();
      break;
    case WEBKIT_LOAD_FINISHED:
      // The mark has reached the recovery document; later loads go unmarked.
      guard->mark_recovery_load(false);
      break;
    default:
      break;
  }
}

void DocumentGuard::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                  gpointer self) {
  auto* guard = static_cast<DocumentGuard*>(self);
  // The shell is closing: its engine's processes end with it.
  if (!guard->life_.process_end_is_fault()) return;
  core::log_line(std::string("web process ") + (reason == WEBKIT_WEB_PROCESS_CRASHED ? "crashed"
                                                : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT
                                                    ? "exceeded its memory limit"
                                                    : "was terminated"));
  guard->watch_.process_ended();
  guard->schedule_reload();
}

void DocumentGuard::timer_alive_impl() { watch_.timer_alive(Clock::now()); }

core::Status DocumentGuard::keep_call_statuses_impl(const CallStatuses& statuses) {
  return statuses_.keep(statuses);
}

std::optional<DocumentGuard::CallStatuses> DocumentGuard::resume_call_statuses_impl() {
  auto statuses = statuses_.resume();
  if (statuses) {
    core::log_line("handing " + std::to_string(statuses->size()) +
                   " call statuses to the panel reloaded for recovery");
  }
  return statuses;
}

core::DocumentWatch::Bounds watch_bounds_from_environment() {
  const auto text = core::process_env("QUORVO_WATCH_BOUNDS");
  if (!text) return {};
  auto bounds = core::parse_watch_bounds(*text);
  if (bounds) return bounds.value();
  core::log_line("ignoring QUORVO_WATCH_BOUNDS: " + bounds.error().message);
  return {};
}

}  // namespace quorvo::gtk
