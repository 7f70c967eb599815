// Keeps the panel document running in its web view: reloads it (with
// backoff) when its web process ends, ends a web process that stops
// answering pings, reloads a document whose refresh timer stopped reporting,
// and hands a document reloaded for recovery the call statuses its
// predecessor reported (see core/load_recovery.hpp and
// core/call_status_handoff.hpp for the rules).
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "core/call_status_handoff.hpp"
#include "core/document_watch.hpp"
#include "core/load_recovery.hpp"
#include "core/platform.hpp"
#include "core/shell_life.hpp"
#include "glib/main_context.hpp"
#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

class DocumentGuard final : public core::DocumentKeeper {
 public:
  // `life` (which must outlive the guard) says whether a web process ending
  // is a fault: while the shell closes it is not reported, and nothing is
  // pinged or reloaded.
  DocumentGuard(const core::ShellLife& life, core::DocumentWatch::Bounds bounds);
  DocumentGuard(const DocumentGuard&) = delete;
  DocumentGuard& operator=(const DocumentGuard&) = delete;
  ~DocumentGuard() override;

  // Starts guarding `view`, whose document lives at `address`. Once.
  void guard(WebKitWebView* view, std::string address);

 protected:
  void timer_alive_impl() override;
  core::Status keep_call_statuses_impl(const CallStatuses& statuses) override;
  std::optional<CallStatuses> resume_call_statuses_impl() override;

 private:
  void stop();
  void carry_out(const core::LoadRecovery::Step& step);
  void reload();
  void mark_recovery_load(bool on);

  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);

  const core::ShellLife& life_;
  core::LoadRecovery recovery_;
  core::CallStatusHandoff statuses_;
  WebKitWebView* view_ = nullptr;  // not owned; forgotten when it is destroyed
  std::string address_;
  GObjectPtr<GCancellable> pings_;
  WebKitUserScript* recovery_mark_;  // owned
  bool recovery_marked_ = false;
  gulong load_handler_ = 0;        // on view_
  gulong terminated_handler_ = 0;  // on view_
  gulong destroy_handler_ = 0;     // on view_
  glib::Timeout tick_timer_;
  glib::Timeout reload_timer_;
};

// The watch's bounds: the defaults, or QUORVO_WATCH_BOUNDS (for tests, see
// core::parse_watch_bounds); a bad value is reported and the defaults kept.
core::DocumentWatch::Bounds watch_bounds_from_environment();

}  // namespace quorvo::gtk
