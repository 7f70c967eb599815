// The desktop session's idle handling, told that the panel is on screen:
// the session manager through gtk_application_inhibit (GNOME's or Xfce's
// session manager, or the inhibit portal, whichever GTK finds), and the
// freedesktop screen-saver service where one owns its name (KDE, Xfce,
// LXQt, and GNOME's own proxy). Both are given back when destroyed.
// Services that come up on the bus after the panel started (a desktop whose
// session starts late) are watched for and asked when they appear.
#pragma once

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

#include "gtk/gobject_ptr.hpp"

namespace quorvo::gtk {

inline constexpr const char* kKeepAwakeReason = "Painel de chamadas em exibição";

class SessionIdleInhibit {
 public:
  // Told, in words for the log, what took effect after the start.
  using LaterNote = std::function<void(const std::string&)>;

  // `window` must be realized (the session manager is told which window)
  // and outlive this object.
  SessionIdleInhibit(GtkWindow* window, LaterNote later);
  SessionIdleInhibit(const SessionIdleInhibit&) = delete;
  SessionIdleInhibit& operator=(const SessionIdleInhibit&) = delete;
  ~SessionIdleInhibit();

  // What took effect, in words for the log.
  std::vector<std::string> in_effect() const;

 private:
  void inhibit_session();
  void inhibit_screen_saver();
  void watch_names();
  static void name_appeared(GDBusConnection* bus, const gchar* name, const gchar* owner,
                            gpointer self);
  static void name_vanished(GDBusConnection* bus, const gchar* name, gpointer self);
  static void saver_inhibited(GObject* bus, GAsyncResult* result, gpointer self);

  GtkWindow* window_ = nullptr;
  LaterNote later_;
  std::vector<guint> watches_;
  // Cancels a screen-saver request still under way when this object goes.
  GObjectPtr<GCancellable> cancel_;
  bool saver_asking_ = false;

  // Registered on the bus but never run: the main loop stays gtk_main's; the
  // application object is only the way to GTK's inhibit call.
  GObjectPtr<GtkApplication> app_;
  guint session_cookie_ = 0;
  GObjectPtr<GDBusConnection> bus_;
  guint32 saver_cookie_ = 0;
  bool saver_inhibited_ = false;
};

}  // namespace quorvo::gtk
