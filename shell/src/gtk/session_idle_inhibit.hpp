// The desktop session's idle handling, told that the panel is on screen:
// the session manager through gtk_application_inhibit (GNOME's or Xfce's
// session manager, or the inhibit portal, whichever GTK finds), and the
// freedesktop screen-saver service where one owns its name (KDE, Xfce,
// LXQt, and GNOME's own proxy). Both are given back when destroyed.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

inline constexpr const char* kKeepAwakeReason = "Painel de chamadas em exibição";

class SessionIdleInhibit {
 public:
  // `window` must be realized (the session manager is told which window).
  explicit SessionIdleInhibit(GtkWindow* window);
  SessionIdleInhibit(const SessionIdleInhibit&) = delete;
  SessionIdleInhibit& operator=(const SessionIdleInhibit&) = delete;
  ~SessionIdleInhibit();

  // What took effect, in words for the log.
  std::vector<std::string> in_effect() const;

 private:
  void inhibit_session(GtkWindow* window);
  void inhibit_screen_saver();

  // Registered on the bus but never run: the main loop stays gtk_main's; the
  // application object is only the way to GTK's inhibit call.
  GObjectPtr<GtkApplication> app_;
  guint session_cookie_ = 0;
  GObjectPtr<GDBusConnection> bus_;
  guint32 saver_cookie_ = 0;
  bool saver_inhibited_ = false;
};

}  // namespace quorvo::gtk
