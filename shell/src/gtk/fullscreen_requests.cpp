#include "gtk/fullscreen_requests.hpp"

namespace quorvo::gtk {

void keep_window_out_of_fullscreen_requests(WebKitWebView* view) {
  // TRUE: handled here, so the default handler never touches the toplevel.
  const auto handled = +[](WebKitWebView*, gpointer) -> gboolean { return TRUE; };
  g_signal_connect(view, "enter-fullscreen", G_CALLBACK(handled), nullptr);
  g_signal_connect(view, "leave-fullscreen", G_CALLBACK(handled), nullptr);
}

}  // namespace quorvo::gtk
