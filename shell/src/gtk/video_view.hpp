// The video region's page in a web view of its own (see core/video_surface):
// its own web context and web process, placed over the panel's view in a
// GtkOverlay at the rectangle the document gives. It gets the panel's frame
// rules (http(s) pages only, no top navigation after the first load, no
// windows, dialogs or printing), no console output, and a watchdog of its
// own: a hang, crash or runaway memory ends and reloads this view alone, with
// backoff, and so does a first load that fails or never arrives. Nothing of
// the panel waits on it.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <string>

#include "core/load_recovery.hpp"
#include "core/video_surface.hpp"
#include "glib/main_context.hpp"
#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

class VideoView final : public core::VideoSurface {
 public:
  VideoView();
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
  void build_view();
  void load();
  void update_visibility();
  void carry_out(const core::LoadRecovery::Step& step);
  std::string origin() const;

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent event, const char* uri,
                                 GError* error, gpointer self);
  static void on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                            gpointer self);
  static gboolean on_child_position(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation,
                                    gpointer self);

  GObjectPtr<WebKitWebContext> context_;  // made at the first page shown
  GtkWidget* overlay_ = nullptr;          // owned by the window
  WebKitWebView* view_ = nullptr;         // owned by overlay_; null when no page is shown
  std::string uri_;
  bool muted_ = true;
  core::VideoArea area_;
  core::LoadRecovery recovery_;
  GObjectPtr<GCancellable> pings_;
  glib::Timeout tick_timer_;
  glib::Timeout reload_timer_;
  bool reports_placement_;  // logs where the view is put (screen tests)
  GdkRectangle reported_{};
};

}  // namespace quorvo::gtk
