/*
 * Connects a web view's signals and timers to the recovery rules in recovery_, and carries out
 * what those rules answer. A repeating tick and the end of a web process each yield a Step, which
 * carry_out() turns into log lines, a process end, a ping or a delayed reload. A reload marks the
 * next document with a script in the shell's world and tells statuses_ that a recovery load began.
 * stop() undoes the connections, whether the view or the guard goes first.
 */
#include "gtk/document_guard.hpp"

#include <algorithm>
#include <string>
#include <utility>

#include "core/data_dir.hpp"
#include "core/shell_log.hpp"
#include "gtk/process_end.hpp"
#include "gtk/web_process_ping.hpp"

namespace quorvo::gtk {
namespace {

using Clock = core::LoadRecovery::Clock;

// The shell's isolated world (see main_window.cpp): the page can neither
// hide the ping nor see the scripts there.
constexpr const char* kShellWorld = "quorvo";

// Marks a document loaded for recovery, so that it asks for the call
// statuses kept for it (and only such a document asks).
WebKitUserScript* recovery_mark_script() {
  // WebKit reads this list up to the null entry, so the null must stay last. The mark is set only
  // in documents whose address matches the pattern.
  static const char* const kAllow[] = {"app://panel/*", nullptr};
  return webkit_user_script_new_for_world(
      "document.documentElement?.setAttribute('data-quorvo-recuperacao', '');",
      WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
      kShellWorld, kAllow, nullptr);
}

}  // namespace

DocumentGuard::DocumentGuard(const core::ShellLife& life, core::DocumentWatch::Bounds bounds)
    : life_(life),
      recovery_({}, {bounds, std::nullopt, false}),
      pings_(g_cancellable_new()),
      recovery_mark_(recovery_mark_script()) {}

DocumentGuard::~DocumentGuard() {
  stop();
  webkit_user_script_unref(recovery_mark_);
}

// Runs from the view's destroy signal and again from the destructor. The first run clears view_
// and the handler ids, so the second disconnects nothing. Pings are cancelled here because they
// were started with a reference to recovery_, which must not be used once the guard is gone.
void DocumentGuard::stop() {
  g_cancellable_cancel(pings_.get());
  tick_timer_ = glib::Timeout();
  reload_timer_ = glib::Timeout();
  recovery_.stop();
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
  // Ticks at the ping interval but at least once a second: a ping_every of 250 ms ticks every 250
  // ms, one of 5000 ms every 1000 ms. The other deadlines are checked on the same tick, so a long
  // ping interval does not delay them.
  const auto every = std::min(recovery_.rules().bounds.ping_every, core::LoadRecovery::ms(1000));
  tick_timer_ = glib::Timeout::repeating(every, [this] {
    if (view_ != nullptr && life_.process_end_is_fault()) carry_out(recovery_.tick(Clock::now()));
  });
}

// Does nothing once the view is gone or the shell is closing, so a Step worked out earlier cannot
// ping or reload then. The parts of a Step are independent; one Step may log, end the process and
// schedule a reload.
void DocumentGuard::carry_out(const core::LoadRecovery::Step& step) {
  if (view_ == nullptr || !life_.process_end_is_fault()) return;
  for (const auto& line : step.lines) core::log_line(line.text);
  // WebKit reports this end through web-process-terminated too, so on_terminated() passes it to
  // recovery_ like any other end.
  if (step.end_process) webkit_web_view_terminate_web_process(view_);
  if (step.ping) ping_web_process(view_, kShellWorld, pings_.get(), recovery_, *step.ping);
  if (step.reload_in) reload_timer_ = glib::Timeout(*step.reload_in, [this] { reload(); });
}

// The mark must be in place before the load is requested, since its script runs at document start;
// added later, it would miss the new document. Loads the address given to guard(), not wherever
// the view was last.
void DocumentGuard::reload() {
  reload_timer_ = glib::Timeout();
  recovery_.reload_due();
  recovery_.load_requested(Clock::now());
  mark_recovery_load(true);
  statuses_.recovery_load_started();
  webkit_web_view_load_uri(view_, address_.c_str());
}

// recovery_marked_ mirrors whether the script is in the view's content manager. Asking for the
// present state is a no-op, so two reloads before a load finishes add the script only once, and
// finishing an ordinary load removes nothing.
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
      guard->recovery_.started(Clock::now());
      break;
    case WEBKIT_LOAD_COMMITTED:
      guard->recovery_.committed();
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
  guard->carry_out(guard->recovery_.process_ended(process_end(reason), Clock::now()));
}

void DocumentGuard::timer_alive_impl() { recovery_.timer_alive(Clock::now()); }

core::Status DocumentGuard::keep_call_statuses_impl(const CallStatuses& statuses) {
  return statuses_.keep(statuses);
}

// Empty when statuses_ has nothing to hand over; only an actual handover is logged.
std::optional<DocumentGuard::CallStatuses> DocumentGuard::resume_call_statuses_impl() {
  auto statuses = statuses_.resume();
  if (statuses) {
    core::log_line("handing " + std::to_string(statuses->size()) +
                   " call statuses to the panel reloaded for recovery");
  }
  return statuses;
}

// An unset variable gives the default bounds silently, a valid one gives the parsed bounds, and an
// invalid one logs the parser's message and gives the defaults.
core::DocumentWatch::Bounds watch_bounds_from_environment() {
  const auto text = core::process_env("QUORVO_WATCH_BOUNDS");
  if (!text) return {};
  auto bounds = core::parse_watch_bounds(*text);
  if (bounds) return bounds.value();
  core::log_line("ignoring QUORVO_WATCH_BOUNDS: " + bounds.error().message);
  return {};
}

}  // namespace quorvo::gtk
