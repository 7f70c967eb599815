// The video region's page in a web view of its own (see core/video_surface):
// its own web context and web process, placed over the panel's view in a
// GtkOverlay at the rectangle the document gives. It gets the panel's frame
// rules (http(s) pages only, no top navigation after the first load, no
// windows, dialogs or printing), no console output (what its web processes
// write anyway is counted, never shown: core/muted_writers), and more walls
// than the panel needs, since the page is anyone's: authentication
// requests, downloads and permission requests are refused, what the page
// keeps lives only in memory of its own ephemeral context, dropped when the
// shared network process grows with it, and the refusals and the engine's
// lines reach the log at most once a minute with their count
// (core/page_noise). A watchdog of its own (core/load_recovery) ends and
// reloads this view alone, with backoff, on a hang, a crash, runaway memory
// or storage, a processor held past its bound (core/cpu_watch), or a first
// load that fails or never arrives. Nothing of the panel waits on it, and
// the operator's keys never go to it.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/cpu_watch.hpp"
#include "core/load_recovery.hpp"
#include "core/muted_writers.hpp"
#include "core/page_noise.hpp"
#include "core/storage_watch.hpp"
#include "core/video_surface.hpp"
#include "glib/main_context.hpp"
#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

class VideoView final : public core::VideoSurface {
 public:
  // `output` holds back what the view's web processes write; it must
  // outlive the view.
  explicit VideoView(core::MutedWriters& output);
  VideoView(const VideoView&) = delete;
  VideoView& operator=(const VideoView&) = delete;
  ~VideoView() override;

  // Puts the window's content (the panel's view) in an overlay that will
  // hold the video view above it. A new document in the panel's view ends the
  // video page: that document says again what to show.
  void attach(GtkWindow* window);

 protected:
  void show_impl(const std::string& uri, bool muted) override;
  void place_impl(const core::VideoArea& area) override;
  void mute_impl(bool muted) override;
  void stop_impl() override;

 private:
  // A signal handler this view connected, to be disconnected by it.
  struct Handler {
    gpointer instance;
    gulong id;
  };

  void build_view();
  void end_view();
  void load();
  void update_visibility();
  void carry_out(const core::LoadRecovery::Step& step);
  void watch_processes();
  void found_processes(const std::set<pid_t>& before);
  void mute_own();
  void note_output();
  void renew_context();
  void note(core::PageNoise::Kind kind, std::string first, std::uint64_t events = 1);
  void note(core::PageNoise::Kind kind);
  std::string origin() const;
  void connect(std::vector<Handler>& into, gpointer instance, const char* signal,
               GCallback callback);
  static void disconnect(std::vector<Handler>& handlers);

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self);
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static gboolean on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                  gpointer self);
  static gboolean on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static void on_download(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean on_child_position(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation,
                                    gpointer self);

  GObjectPtr<WebKitWebContext> context_;   // made at the first page shown
  GtkWidget* overlay_ = nullptr;           // owned by the window
  WebKitWebView* view_ = nullptr;          // owned by overlay_; null when no page is shown
  std::vector<Handler> window_handlers_;   // on overlay_ and the panel's view
  std::vector<Handler> view_handlers_;     // on view_
  std::vector<Handler> context_handlers_;  // on context_
  std::string uri_;
  bool muted_ = true;
  core::VideoArea area_;
  core::LoadRecovery recovery_;
  core::PageNoise noise_;
  core::MutedWriters& output_;
  core::CpuWatch cpu_;
  std::set<pid_t> processes_;  // the web processes this view's context started
  // The network process's memory against the bound on what the page stores.
  core::StorageWatch storage_;
  bool renew_ = false;  // the next reload starts a new context
  GObjectPtr<GCancellable> pings_;
  glib::Timeout tick_timer_;
  glib::Timeout reload_timer_;
};

}  // namespace quorvo::gtk
