/*
 * Gathers four ways of keeping the display on into one object whose lifetime is the request
 * itself. Constructing it sets up the four members and starts a repeating timer on the main loop;
 * destroying it stops the timer and then the members. What is in effect is logged once after
 * construction, and later arrivals are logged from the timer or through the callback handed to the
 * session member.
 */
#include "gtk/display_keep_awake.hpp"

#include <string>

#include "core/shell_log.hpp"
#include "gtk/session_idle_inhibit.hpp"
#include "gtk/wayland_idle_inhibit.hpp"
#include "gtk/x11_idle_managers.hpp"
#include "gtk/x11_screen_saver.hpp"

namespace quorvo::gtk {
namespace {

// Idle managers that keep their own count are told of activity this often:
// well inside the shortest timeouts their settings offer (xscreensaver's and
// xautolock's start at one minute).
constexpr guint kHeartbeatSeconds = 10;

// Joins the entries with commas after the head: "head:" with "a" and "b" gives "head: a, b". An
// empty list logs the head alone.
void log_list(const char* head, const std::vector<std::string>& what) {
  std::string line = head;
  const char* separator = " ";
  for (const auto& w : what) {
    line += separator;
    line += w;
    separator = ", ";
  }
  core::log_line(line);
}

void log_later(const std::string& what) {
  log_list("keeping the display awake, now also:", {what});
}

class GtkDisplayKeepAwake final : public core::DisplayKeepAwake {
 public:
  explicit GtkDisplayKeepAwake(GtkWindow* window)
      : x11_(gtk_widget_get_display(GTK_WIDGET(window))),
        managers_(gtk_widget_get_display(GTK_WIDGET(window))),
        wayland_(window),
        session_(window, log_later) {
    // This first beat's result is dropped, because keep_display_awake logs the whole in_effect()
    // list right after construction. Only results of later beats are logged as additions.
    managers_.beat();
    heartbeat_ =
        g_timeout_add_seconds_full(G_PRIORITY_DEFAULT, kHeartbeatSeconds, beat, this, nullptr);
  }
  GtkDisplayKeepAwake(const GtkDisplayKeepAwake&) = delete;
  GtkDisplayKeepAwake& operator=(const GtkDisplayKeepAwake&) = delete;
  // The timer holds a bare pointer to this object, so it is removed here, before the members that
  // beat() uses are destroyed.
  ~GtkDisplayKeepAwake() override { g_source_remove(heartbeat_); }

 protected:
  std::vector<std::string> in_effect_impl() const override {
    auto done = session_.in_effect();
    for (auto& x : x11_.in_effect()) done.push_back(std::move(x));
    for (auto& x : managers_.in_effect()) done.push_back(std::move(x));
    if (wayland_.active()) done.emplace_back("Wayland idle inhibitor");
    return done;
  }

 private:
  static gboolean beat(gpointer self) {
    for (const auto& what : static_cast<GtkDisplayKeepAwake*>(self)->managers_.beat()) {
      log_later(what);
    }
    // Keeps the source installed, so heartbeat_ still names a live source when the destructor
    // removes it.
    return G_SOURCE_CONTINUE;
  }

  X11ScreenSaver x11_;
  X11IdleManagers managers_;
  WaylandIdleInhibit wayland_;
  SessionIdleInhibit session_;
  guint heartbeat_ = 0;
};

}  // namespace

std::unique_ptr<core::DisplayKeepAwake> keep_display_awake(GtkWindow* window) {
  auto awake = std::make_unique<GtkDisplayKeepAwake>(window);
  const auto done = awake->in_effect();
  if (done.empty()) {
    core::log_line(
        "warning: nothing here keeps the display awake (no session manager, "
        "screen-saver service, X screen saver or Wayland idle inhibit); set the TV "
        "PC's own power settings to never blank the screen");
  } else {
    log_list("keeping the display awake:", done);
  }
  return awake;
}

}  // namespace quorvo::gtk
