#include "gtk/wayland_idle_inhibit.hpp"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <cstring>

#include "idle-inhibit-unstable-v1-client-protocol.h"

namespace quorvo::gtk {
namespace {

void on_global(void* self, wl_registry* registry, uint32_t name, const char* interface,
               uint32_t /*version*/) {
  static_cast<WaylandIdleInhibit*>(self)->offer(registry, name, interface);
}

void on_global_remove(void* /*self*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

WaylandIdleInhibit::WaylandIdleInhibit(GtkWindow* window) {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window));
  if (!GDK_IS_WAYLAND_DISPLAY(display) || gdk_window == nullptr) return;
  wl_surface* surface = gdk_wayland_window_get_wl_surface(gdk_window);
  if (surface == nullptr) return;

  // A queue of our own, so that asking for the compositor's globals does not
  // dispatch GDK's events from here.
  display_ = gdk_wayland_display_get_wl_display(display);
  queue_ = wl_display_create_queue(display_);
  auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display_));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
  wl_registry* registry = wl_display_get_registry(wrapper);
  wl_proxy_wrapper_destroy(wrapper);
  wl_registry_add_listener(registry, &kRegistryListener, this);
  wl_display_roundtrip_queue(display_, queue_);
  wl_registry_destroy(registry);
  if (manager_ != nullptr) {
    inhibitor_ = zwp_idle_inhibit_manager_v1_create_inhibitor(manager_, surface);
  }
  wl_display_flush(display_);
}

// The surface may be gone by now (GDK drops it when the window is hidden);
// the protocol allows the inhibitor to outlive it, unheeded.
WaylandIdleInhibit::~WaylandIdleInhibit() {
  if (inhibitor_ != nullptr) zwp_idle_inhibitor_v1_destroy(inhibitor_);
  if (manager_ != nullptr) zwp_idle_inhibit_manager_v1_destroy(manager_);
  if (display_ != nullptr) wl_display_flush(display_);
  if (queue_ != nullptr) wl_event_queue_destroy(queue_);
}

void WaylandIdleInhibit::offer(void* registry, unsigned name, const char* interface) {
  if (manager_ != nullptr ||
      std::strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) != 0) {
    return;
  }
  manager_ = static_cast<zwp_idle_inhibit_manager_v1*>(wl_registry_bind(
      static_cast<wl_registry*>(registry), name, &zwp_idle_inhibit_manager_v1_interface, 1));
}

}  // namespace quorvo::gtk
