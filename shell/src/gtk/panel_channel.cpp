/*
 * Settles at start which process owns a data folder, then answers other processes over that
 * folder's socket. claim_or_hand_over comes first, as its lock decides whether this process shows
 * a panel at all; serve_channel needs the window and so follows later. Failing to claim the folder
 * is an error for the caller, while failing to listen is only logged.
 */
#include "gtk/panel_channel.hpp"

#include <gdk/gdkx.h>

#include <chrono>
#include <cstdint>
#include <optional>

#include "core/instance_client.hpp"
#include "core/shell_log.hpp"

namespace quorvo::gtk {
namespace {

// A second start hands over within this time, also while the running panel
// is still starting and not listening yet.
constexpr std::chrono::seconds kHandOverPatience{10};
// Least time between two log lines about present requests.
constexpr std::chrono::minutes kPresentLogEvery{1};

void present(GtkWindow* window) {
  if (gtk_widget_get_visible(GTK_WIDGET(window)) == FALSE) return;  // closing
  guint32 when = GDK_CURRENT_TIME;
  // Window managers that refuse focus to old requests want a real time.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window)); gdk && GDK_IS_X11_WINDOW(gdk)) {
    // Asks the X server for its present time; on other backends GDK_CURRENT_TIME stays.
    when = gdk_x11_get_server_time(gdk);
  }
  gtk_window_present_with_time(window, when);
}

}  // namespace

core::Result<bool> claim_or_hand_over(const std::filesystem::path& data_dir,
                                      core::InstanceLock& lock) {
  const auto paths = core::instance_paths(data_dir, core::process_env);
  auto claim = core::claim_data_dir(paths, kHandOverPatience);
  if (!claim) {
    return core::failure(claim.error().message + " (" + data_dir.string() +
                         "); not starting a second panel");
  }
  if (std::holds_alternative<core::HandedOver>(claim.value())) {
    core::log_line("a panel already runs on this data folder (" + data_dir.string() +
                   "); brought it to the front");
    return false;
  }
  // Moved to the caller because claim, which holds it, ends with this function.
  lock = std::move(std::get<core::RunHere>(claim.value()).lock);
  return true;
}

std::unique_ptr<glib::InstanceServer> serve_channel(const std::filesystem::path& data_dir,
                                                    GtkWindow* window,
                                                    const core::StatusBoard& board) {
  const auto paths = core::instance_paths(data_dir, core::process_env);
  if (auto folder = core::own_socket_folder(paths); !folder) {
    core::log_line(folder.error().message);
    // Null is a normal outcome that the caller must accept.
    return nullptr;
  }
  // Every request is answered; the log says so once a minute at most.
  struct Presented {
    std::optional<std::chrono::steady_clock::time_point> logged;
    // Requests since the last line, the current one included.
    std::uint64_t since = 0;
  };
  auto server = glib::InstanceServer::listen(
      paths.socket,
      [window, &board, presented = Presented{}](std::string_view request) mutable -> std::string {
        if (request == core::kRequestPresent) {
          ++presented.since;
          const auto now = std::chrono::steady_clock::now();
          // The first request is logged at once. With requests at 0, 10 and 70 seconds, the one at
          // 10 is only counted and the one at 70 logs "2 requests".
          if (!presented.logged || now - *presented.logged >= kPresentLogEvery) {
            core::log_line(
                presented.since == 1
                    ? std::string(
                          "a second start on this data folder: the window comes to the front")
                    : std::to_string(presented.since) +
                          " requests to come to the front since the last line (second starts "
                          "on this data folder)");
            presented.logged = now;
            presented.since = 0;
          }
          present(window);
          return "ok\n";
        }
        if (request == core::kRequestStatus) {
          return board.snapshot(core::WallClock::now()).dump() + "\n";
        }
        // An unknown request gets an empty reply.
        return {};
      });
  if (!server) {
    core::log_line(server.error().message +
                   "; --status and a second start cannot reach this panel");
    return nullptr;
  }
  return std::move(server).value();
}

}  // namespace quorvo::gtk
