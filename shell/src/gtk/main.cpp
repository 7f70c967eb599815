// Entry point of the Linux shell: options, data folder, services, then the
// main window until it is closed.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/commands.hpp"
#include "core/data_dir.hpp"
#include "core/document_source.hpp"
#include "core/embedded.hpp"
#include "core/monitor_choice.hpp"
#include "core/options.hpp"
#include "core/shell_log.hpp"
#include "glib/main_context.hpp"
#include "gtk/console_relay.hpp"
#include "gtk/display_keep_awake.hpp"
#include "gtk/document_guard.hpp"
#include "gtk/gdk_monitors.hpp"
#include "gtk/gtk_link_opener.hpp"
#include "gtk/main_window.hpp"
#include "gtk/secret_password_store.hpp"
#include "gtk/systemd_notify.hpp"
#include "gtk/video_view.hpp"
#ifdef QUORVO_HAVE_SPEECH
#include "speech/synthesizer.hpp"
#else
#include "core/no_speech.hpp"
#endif

#ifndef QUORVO_VERSION
#define QUORVO_VERSION "0.0.0"
#endif

namespace {

using quorvo::core::Options;
using quorvo::core::Result;
using quorvo::core::Status;

std::unique_ptr<quorvo::core::Synthesizer> make_synthesizer() {
#ifdef QUORVO_HAVE_SPEECH
  return quorvo::speech::make_espeak_synthesizer();
#else
  return std::make_unique<quorvo::core::NoSpeech>();
#endif
}

Result<std::unique_ptr<quorvo::core::DocumentSource>> make_documents(const Options& options) {
  if (!options.document_dir)
    return quorvo::core::make_embedded_source(quorvo::generated::document_set());
  std::error_code ec;
  if (!std::filesystem::is_directory(*options.document_dir, ec)) {
    return quorvo::core::failure("--document-dir is not a folder: " +
                                 options.document_dir->string());
  }
  return quorvo::core::make_directory_source(std::filesystem::absolute(*options.document_dir));
}

Result<std::filesystem::path> prepare_data_dir(const Options& options) {
  auto dir = quorvo::core::resolve_data_dir(options.data_dir, quorvo::core::process_env);
  if (!dir) return dir.error();
  if (auto made = quorvo::core::ensure_data_dir(dir.value()); !made) return made.error();
  return dir.value();
}

int fail(const Status& status) {
  quorvo::core::log_line("running the application failed: " + status.error().message);
  return 1;
}

int run(const Options& options) {
  quorvo::gtk::SystemdNotifier systemd;  // first: it edits the environment
  g_set_prgname(quorvo::core::kAppId);
  g_set_application_name("Quorvo");
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return fail(quorvo::core::failure("cannot open the display (DISPLAY or WAYLAND_DISPLAY)"));
  }
  auto data_dir_made = prepare_data_dir(options);
  if (!data_dir_made) return fail(data_dir_made.error());
  const auto data_dir = std::move(data_dir_made).value();
  auto documents_made = make_documents(options);
  if (!documents_made) return fail(documents_made.error());
  const auto documents = std::move(documents_made).value();
  const auto passwords = quorvo::gtk::make_secret_password_store();
  const auto speech = make_synthesizer();
  quorvo::gtk::GdkMonitors monitors;
  quorvo::core::MonitorChoice monitor_choice(data_dir / "monitor.json");
  quorvo::gtk::GtkLinkOpener links;
  quorvo::gtk::DocumentGuard guard(quorvo::gtk::watch_bounds_from_environment());
  quorvo::gtk::VideoView video;
  quorvo::glib::Timeout refusals_timer;
  quorvo::core::CommandRouter router(
      quorvo::core::Services{*passwords, *speech, monitors, monitor_choice, links, guard, video},
      [&refusals_timer](std::chrono::milliseconds delay, std::function<void()> task) {
        refusals_timer = quorvo::glib::Timeout(delay, std::move(task));
      });

  const quorvo::gtk::ConsoleRelay console;  // before any web process starts
  quorvo::gtk::MainWindow window({quorvo::core::document_address(options), data_dir,
                                  options.windowed, monitor_choice.load(), options.api_base},
                                 *documents, router, guard);
  links.set_parent(window.window());
  video.attach(window.window());
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add(
        sig,
        [](gpointer w) -> gboolean {
          static_cast<quorvo::gtk::MainWindow*>(w)->close();
          return G_SOURCE_CONTINUE;
        },
        &window);
  }
  window.show();
  // The waiting room's TV gets no input: it must not blank or lock.
  const auto awake = quorvo::gtk::keep_display_awake(window.window());
  systemd.start_with_main_loop();
  gtk_main();
  return 0;
}

}  // namespace

int main(int argc, char** argv) try {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  auto options = quorvo::core::parse_options(args);
  if (!options) {
    quorvo::core::log_line(options.error().message);
    quorvo::core::write_record(STDERR_FILENO, "Try 'quorvo --help'.\n");
    return 2;
  }
  if (options.value().help) {
    std::cout << quorvo::core::usage_text();
    return 0;
  }
  if (options.value().version) {
    std::cout << "Quorvo " << QUORVO_VERSION << '\n';
    return 0;
  }
  return run(options.value());
} catch (const std::exception& e) {
  // Only faults of the build itself (a carried file missing) are thrown.
  quorvo::core::log_line(std::string("running the application failed: ") + e.what());
  return 1;
}
