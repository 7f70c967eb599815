// The Linux way of keeping the panel's screen on: every means the session
// and the display server offer, taken together once the window is shown.
#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/platform.hpp"

namespace quorvo::gtk {

// `window` must be shown. Says in the log what took effect (a warning when
// nothing did); everything is given back when the result is destroyed.
std::unique_ptr<core::DisplayKeepAwake> keep_display_awake(GtkWindow* window);

}  // namespace quorvo::gtk
