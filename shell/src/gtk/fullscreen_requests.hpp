// The document's full-screen requests (F11, a video's full-screen button)
// switch only the document's own full-screen display. By default the web
// view also calls gtk_window_fullscreen/unfullscreen on its toplevel, which
// could take the kiosk window out of full screen; the window's state is the
// shell's alone.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvo::gtk {

// Answers the view's enter-fullscreen and leave-fullscreen itself.
void keep_window_out_of_fullscreen_requests(WebKitWebView* view);

}  // namespace quorvo::gtk
