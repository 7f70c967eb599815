// The Wayland idle-inhibit protocol for the panel's window, where the
// compositor offers it (cage, sway and other wlroots compositors): while the
// window is visible the compositor neither blanks nor locks the screen. GTK 3
// has no call for it, so the protocol is spoken here on GDK's connection.
#pragma once

#include <gtk/gtk.h>

struct wl_display;
struct wl_event_queue;
struct zwp_idle_inhibit_manager_v1;
struct zwp_idle_inhibitor_v1;

namespace quorvo::gtk {

class WaylandIdleInhibit {
 public:
  // `window` must be realized. Does nothing off Wayland, or when the
  // compositor lacks the protocol.
  explicit WaylandIdleInhibit(GtkWindow* window);
  WaylandIdleInhibit(const WaylandIdleInhibit&) = delete;
  WaylandIdleInhibit& operator=(const WaylandIdleInhibit&) = delete;
  ~WaylandIdleInhibit();

  bool active() const { return inhibitor_ != nullptr; }

  // For the registry listener.
  void offer(void* registry, unsigned name, const char* interface);

 private:
  wl_display* display_ = nullptr;
  wl_event_queue* queue_ = nullptr;
  zwp_idle_inhibit_manager_v1* manager_ = nullptr;
  zwp_idle_inhibitor_v1* inhibitor_ = nullptr;
};

}  // namespace quorvo::gtk
