// The shell's life in one owner: it builds the services, the window and the
// document guard (starting), serves the panel and the data folder's channel
// from the main loop (running),
// and closes along one path whatever asked for it (closing): a stop signal,
// the window closed (Alt+F4), the service manager or the session ending.
// The stages' rules live in core/shell_life.hpp; the guard asks them whether
// a web process ending is a crash.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/commands.hpp"
#include "core/document_source.hpp"
#include "core/monitor_choice.hpp"
#include "core/muted_writers.hpp"
#include "core/options.hpp"
#include "core/panel_status.hpp"
#include "core/platform.hpp"
#include "core/result.hpp"
#include "core/shell_life.hpp"
#include "glib/instance_server.hpp"
#include "glib/main_context.hpp"
#include "glib/stop_signals.hpp"
#include "gtk/console_relay.hpp"
#include "gtk/document_guard.hpp"
#include "gtk/gdk_monitors.hpp"
#include "gtk/gtk_link_opener.hpp"
#include "gtk/main_window.hpp"
#include "gtk/systemd_notify.hpp"
#include "gtk/video_view.hpp"

namespace quorvo::gtk {

class ShellApp {
 public:
  // GTK must be initialised and the data folder claimed for this process.
  // `systemd` must outlive the app.
  ShellApp(const core::Options& options, std::string version, std::filesystem::path data_dir,
           std::unique_ptr<core::DocumentSource> documents,
           std::unique_ptr<core::Synthesizer> speech, SystemdNotifier& systemd);
  ShellApp(const ShellApp&) = delete;
  ShellApp& operator=(const ShellApp&) = delete;
  ~ShellApp();

  // Builds the window, loads the panel and starts listening for every way
  // of stopping; then runs the main loop until the close path ends it.
  core::Status run();

  // The one close path: hides the window at once, stops watching the panel,
  // and quits once the web engine has had time to write its storage. Later
  // calls join the first.
  void close(std::string_view why);

  const core::ShellLife& life() const { return life_; }

 private:
  core::Status start();

  core::ShellLife life_;
  const core::Options& options_;
  std::filesystem::path data_dir_;
  std::unique_ptr<core::DocumentSource> documents_;
  std::unique_ptr<core::Synthesizer> speech_;
  SystemdNotifier& systemd_;
  std::unique_ptr<core::PasswordStore> passwords_;
  GdkMonitors monitors_;
  core::MonitorChoice monitor_choice_;
  GtkLinkOpener links_;
  DocumentGuard guard_;
  // What the video page's web processes write: counted by the console relay
  // (which may outlive the app, on its own thread), logged by the video view.
  std::shared_ptr<core::MutedWriters> video_output_ = std::make_shared<core::MutedWriters>();
  VideoView video_;  // the video region's page, in a web view of its own
  core::StatusBoard board_;
  core::CommandRouter router_;
  glib::Timeout refusals_timer_;
  std::optional<ConsoleRelay> console_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<core::DisplayKeepAwake> awake_;
  std::unique_ptr<glib::InstanceServer> channel_;  // uses window_ and board_
  std::optional<glib::StopSignals> signals_;
  glib::Timeout quit_timer_;
};

// The whole run: the data folder (claimed, or handed over to the panel
// already running there, before any display is opened), GTK, the document
// set, then the app until it closes. Failures at start come back as the
// status; a hand-over is a success.
core::Status run_shell(const core::Options& options, std::string version,
                       const std::function<std::unique_ptr<core::Synthesizer>()>& make_speech);

}  // namespace quorvo::gtk
