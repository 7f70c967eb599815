#include "gtk/display_keep_awake.hpp"

#include <string>

#include "core/shell_log.hpp"
#include "gtk/session_idle_inhibit.hpp"
#include "gtk/wayland_idle_inhibit.hpp"
#include "gtk/x11_screen_saver.hpp"

namespace quorvo::gtk {
namespace {

class GtkDisplayKeepAwake final : public core::DisplayKeepAwake {
 public:
  explicit GtkDisplayKeepAwake(GtkWindow* window)
      : x11_(gtk_widget_get_display(GTK_WIDGET(window))), wayland_(window), session_(window) {}

 protected:
  std::vector<std::string> in_effect_impl() const override {
    auto done = session_.in_effect();
    for (auto& x : x11_.in_effect()) done.push_back(std::move(x));
    if (wayland_.active()) done.emplace_back("Wayland idle inhibitor");
    return done;
  }

 private:
  X11ScreenSaver x11_;
  WaylandIdleInhibit wayland_;
  SessionIdleInhibit session_;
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
    std::string line = "keeping the display awake:";
    const char* separator = " ";
    for (const auto& what : done) {
      line += separator;
      line += what;
      separator = ", ";
    }
    core::log_line(line);
  }
  return awake;
}

}  // namespace quorvo::gtk
