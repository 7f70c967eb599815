// The Linux way of keeping the panel's screen on: every means the session
// and the display server offer, taken together once the window is shown;
// then a heartbeat for the idle managers that keep their own count, and
// session services that come up later are asked when they appear.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/platform.hpp"

namespace quorvo::gtk {

// `window` must be shown and outlive the result. Says in the log what took
// effect (a warning when nothing did), and later what came up since;
// everything is given back when the result is destroyed.
std::unique_ptr<core::DisplayKeepAwake> keep_display_awake(GtkWindow* window);

}  // namespace quorvo::gtk
