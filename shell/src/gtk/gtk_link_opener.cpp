#include "gtk/gtk_link_opener.hpp"

#include <gio/gdesktopappinfo.h>

#include <csignal>
#include <string>

#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {
namespace {

// In the handler's process, between fork and exec. GLib leaves the signal
// mask of the thread that launches as it is, and the shell blocks its stop
// signals (it reads them on its main loop): the handler starts as from a
// terminal instead, nothing blocked and every action at its default.
void start_as_from_a_terminal(gpointer /*unused*/) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sig != SIGKILL && sig != SIGSTOP) signal(sig, SIG_DFL);
  }
}

void free_text(gchar* text) { g_free(text); }
using TextPtr = Owned<gchar, free_text>;

}  // namespace

core::Status GtkLinkOpener::open_impl(std::string_view uri) {
  std::string address(uri);
  GError* raw = nullptr;
  const TextPtr scheme(g_uri_parse_scheme(address.c_str()));
  GObjectPtr<GAppInfo> handler(scheme ? g_app_info_get_default_for_uri_scheme(scheme.get())
                                      : nullptr);
  if (handler && G_IS_DESKTOP_APP_INFO(handler.get())) {
    GdkDisplay* display = parent_ != nullptr ? gtk_widget_get_display(GTK_WIDGET(parent_))
                                             : gdk_display_get_default();
    const GObjectPtr<GdkAppLaunchContext> context(gdk_display_get_app_launch_context(display));
    GList uris{address.data(), nullptr, nullptr};
    g_desktop_app_info_launch_uris_as_manager(
        G_DESKTOP_APP_INFO(handler.get()), &uris, G_APP_LAUNCH_CONTEXT(context.get()),
        G_SPAWN_SEARCH_PATH, &start_as_from_a_terminal, nullptr, nullptr, nullptr, &raw);
  } else {
    gtk_show_uri_on_window(parent_, address.c_str(), GDK_CURRENT_TIME, &raw);
  }
  const ErrorPtr error(raw);
  if (error) return core::failure(std::string("não foi possível abrir: ") + error->message);
  return core::success();
}

}  // namespace quorvo::gtk
