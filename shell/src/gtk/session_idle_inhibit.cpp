#include "gtk/session_idle_inhibit.hpp"

#include <algorithm>
#include <iterator>
#include <utility>

#include "core/data_dir.hpp"

namespace quorvo::gtk {
namespace {

// Where gtk_application_inhibit can reach: GNOME's and Xfce's session
// managers, then the desktop portal.
constexpr const char* kSessionNames[] = {"org.gnome.SessionManager", "org.xfce.SessionManager",
                                         "org.freedesktop.portal.Desktop"};
constexpr const char* kSaverName = "org.freedesktop.ScreenSaver";
constexpr const char* kSaverPath = "/org/freedesktop/ScreenSaver";
// A screen-saver service that does not answer must not hold the start up
// for long.
constexpr int kSaverCallMs = 5000;

bool has_owner(GDBusConnection* bus, const char* name) {
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
      nullptr);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  g_variant_unref(reply);
  return owned != FALSE;
}

}  // namespace

SessionIdleInhibit::SessionIdleInhibit(GtkWindow* window, LaterNote later)
    : window_(window), later_(std::move(later)), cancel_(g_cancellable_new()) {
  bus_ = GObjectPtr<GDBusConnection>(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus_) return;  // no session bus: no session to tell
  inhibit_session();
  inhibit_screen_saver();
  watch_names();
}

SessionIdleInhibit::~SessionIdleInhibit() {
  for (const guint id : watches_) g_bus_unwatch_name(id);
  g_cancellable_cancel(cancel_.get());
  if (session_cookie_ != 0) gtk_application_uninhibit(app_.get(), session_cookie_);
  if (saver_inhibited_) {
    g_dbus_connection_call(bus_.get(), kSaverName, kSaverPath, kSaverName, "UnInhibit",
                           g_variant_new("(u)", saver_cookie_), nullptr,
                           G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
  }
  // Both releases are sent without waiting for an answer: make sure they
  // leave before the program ends.
  if (bus_) g_dbus_connection_flush_sync(bus_.get(), nullptr, nullptr);
}

void SessionIdleInhibit::inhibit_session() {
  // GTK would start the portal on demand, and a portal that cannot reach the
  // display (a kiosk whose bus lacks it) holds the start up for its whole
  // timeout: only services already running are asked.
  const bool any_running =
      std::any_of(std::begin(kSessionNames), std::end(kSessionNames),
                  [this](const char* name) { return has_owner(bus_.get(), name); });
  if (!any_running) return;
  // Not unique: a second panel on the same session runs on its own.
  app_ = GObjectPtr<GtkApplication>(gtk_application_new(core::kAppId, G_APPLICATION_NON_UNIQUE));
  if (g_application_register(G_APPLICATION(app_.get()), nullptr, nullptr) == FALSE) return;
  session_cookie_ =
      gtk_application_inhibit(app_.get(), window_, GTK_APPLICATION_INHIBIT_IDLE, kKeepAwakeReason);
}

void SessionIdleInhibit::inhibit_screen_saver() {
  // Only a service already running is asked; none is started for this.
  if (!has_owner(bus_.get(), kSaverName)) return;
  GVariant* reply = g_dbus_connection_call_sync(
      bus_.get(), kSaverName, kSaverPath, kSaverName, "Inhibit",
      g_variant_new("(ss)", g_get_application_name(), kKeepAwakeReason), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NO_AUTO_START, kSaverCallMs, nullptr, nullptr);
  if (reply == nullptr) return;
  g_variant_get(reply, "(u)", &saver_cookie_);
  g_variant_unref(reply);
  saver_inhibited_ = true;
}

void SessionIdleInhibit::watch_names() {
  auto watch = [this](const char* name) {
    watches_.push_back(g_bus_watch_name_on_connection(bus_.get(), name,
                                                      G_BUS_NAME_WATCHER_FLAGS_NONE, name_appeared,
                                                      name_vanished, this, nullptr));
  };
  for (const char* name : kSessionNames) watch(name);
  watch(kSaverName);
}

void SessionIdleInhibit::name_appeared(GDBusConnection* /*bus*/, const gchar* name,
                                       const gchar* /*owner*/, gpointer self) {
  auto* me = static_cast<SessionIdleInhibit*>(self);
  if (g_strcmp0(name, kSaverName) == 0) {
    if (me->saver_inhibited_ || me->saver_asking_) return;
    // Asked without waiting: a service that has just appeared may be slow to answer.
    me->saver_asking_ = true;
    g_dbus_connection_call(me->bus_.get(), kSaverName, kSaverPath, kSaverName, "Inhibit",
                           g_variant_new("(ss)", g_get_application_name(), kKeepAwakeReason),
                           G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kSaverCallMs,
                           me->cancel_.get(), saver_inhibited, me);
    return;
  }
  if (me->session_cookie_ != 0) return;
  me->app_.reset();
  me->inhibit_session();
  if (me->session_cookie_ != 0) me->later_("session idle inhibited");
}

void SessionIdleInhibit::name_vanished(GDBusConnection* /*bus*/, const gchar* name, gpointer self) {
  auto* me = static_cast<SessionIdleInhibit*>(self);
  // A service that ends takes its inhibits with it; one that comes back is asked again.
  if (g_strcmp0(name, kSaverName) == 0) {
    me->saver_inhibited_ = false;
    return;
  }
  const bool any_running =
      std::any_of(std::begin(kSessionNames), std::end(kSessionNames),
                  [me](const char* n) { return has_owner(me->bus_.get(), n); });
  if (any_running || me->session_cookie_ == 0) return;
  me->session_cookie_ = 0;
  me->app_.reset();
}

void SessionIdleInhibit::saver_inhibited(GObject* bus, GAsyncResult* result, gpointer self) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply == nullptr) {
    const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_error_free(error);
    // Cancelled: this object is gone.
    if (!cancelled) static_cast<SessionIdleInhibit*>(self)->saver_asking_ = false;
    return;
  }
  auto* me = static_cast<SessionIdleInhibit*>(self);
  me->saver_asking_ = false;
  g_variant_get(reply, "(u)", &me->saver_cookie_);
  g_variant_unref(reply);
  me->saver_inhibited_ = true;
  me->later_("org.freedesktop.ScreenSaver inhibited");
}

std::vector<std::string> SessionIdleInhibit::in_effect() const {
  std::vector<std::string> done;
  if (session_cookie_ != 0) done.emplace_back("session idle inhibited");
  if (saver_inhibited_) done.emplace_back("org.freedesktop.ScreenSaver inhibited");
  return done;
}

}  // namespace quorvo::gtk
