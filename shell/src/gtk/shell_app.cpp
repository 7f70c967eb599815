/*
 * Runs the shell from start-up to exit. run_shell sets up what must exist before a window
 * (notifier, data folder, instance claim, GTK, document source) and returns early if one of them
 * fails. ShellApp then ties the services together by reference, start() creates the window and
 * what depends on it, and run() stays in gtk_main. close() leaves the loop running for a grace
 * period before a timer quits it, after which the members are destroyed.
 */
#include "gtk/shell_app.hpp"

#include <gtk/gtk.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/data_dir.hpp"
#include "core/embedded.hpp"
#include "core/shell_log.hpp"
#include "gtk/display_keep_awake.hpp"
#include "gtk/engine_processes.hpp"
#include "gtk/panel_channel.hpp"
#include "gtk/panel_preset.hpp"
#include "gtk/secret_password_store.hpp"

namespace quorvo::gtk {
namespace {

// Local storage reaches the disk up to about a second after a write.
constexpr std::chrono::milliseconds kStorageGrace{2000};

// Without a folder option the embedded set is used. The error_code overload makes a path that
// cannot be examined count as "not a folder" instead of throwing.
core::Result<std::unique_ptr<core::DocumentSource>> make_documents(const core::Options& options) {
  if (!options.document_dir) return core::make_embedded_source(generated::document_set());
  std::error_code ec;
  if (!std::filesystem::is_directory(*options.document_dir, ec)) {
    return core::failure("--document-dir is not a folder: " + options.document_dir->string());
  }
  return core::make_directory_source(std::filesystem::absolute(*options.document_dir));
}

core::Result<std::filesystem::path> prepare_data_dir(const core::Options& options) {
  auto dir = core::resolve_data_dir(options.data_dir, core::process_env);
  if (!dir) return dir.error();
  if (auto made = core::ensure_data_dir(dir.value()); !made) return made.error();
  return dir.value();
}

}  // namespace

// Members are built in the header's order, not by this list: video_output_ has to precede video_,
// and the services have to precede router_, which is given references to them. The board's lambda
// reads awake_, which stays null until start() sets it, hence the empty list.
ShellApp::ShellApp(const core::Options& options, std::string version,
                   std::filesystem::path data_dir, std::unique_ptr<core::DocumentSource> documents,
                   std::unique_ptr<core::Synthesizer> speech, SystemdNotifier& systemd)
    : options_(options),
      data_dir_(std::move(data_dir)),
      documents_(std::move(documents)),
      speech_(std::move(speech)),
      systemd_(systemd),
      passwords_(make_secret_password_store()),
      monitor_choice_(data_dir_ / "monitor.json"),
      guard_(life_, watch_bounds_from_environment()),
      video_(*video_output_),
      board_(std::move(version), core::WallClock::now(),
             [this] { return awake_ ? awake_->in_effect() : std::vector<std::string>{}; }),
      router_(core::Services{*passwords_, *speech_, monitors_, monitor_choice_, links_, guard_,
                             video_, &board_},
              [this](std::chrono::milliseconds delay, std::function<void()> task) {
                // One slot: a newly scheduled task replaces one still waiting.
                refusals_timer_ = glib::Timeout(delay, std::move(task));
              }) {}

// Members go in reverse order of declaration: channel_ before the window_ and board_ it uses, and
// window_ before the router_, guard_ and documents_ it was given.
ShellApp::~ShellApp() = default;

core::Status ShellApp::start() {
  // Stop signals wait in their descriptor until the main loop runs, so one
  // that comes during start-up closes the shell as soon as it can.
  signals_.emplace([this](std::string_view name) { close(name); });
  console_.emplace(video_output_);  // before any web process starts
  const auto preset = read_preset();
  auto window = MainWindow::create(
      {core::document_address(options_), data_dir_, options_.windowed,
       monitor_or_preset(monitor_choice_.load(), preset), options_.api_base, preset_script(preset)},
      *documents_, router_, guard_, [this] { close("the window was closed"); });
  if (!window) return window.error();
  // Everything below needs the window: attach() wraps its existing child in an overlay, so it
  // cannot run before create() has filled it.
  window_ = std::move(window).value();
  links_.set_parent(window_->window());
  video_.attach(window_->window());
  // Comes before keep_display_awake: an inhibitor such as SessionIdleInhibit needs a realized
  // window.
  window_->show();
  // The waiting room's TV gets no input: it must not blank or lock.
  awake_ = keep_display_awake(window_->window());
  channel_ = serve_channel(data_dir_, window_->window(), board_);
  // Only queues the notice. READY=1 leaves once gtk_main turns, so a start that fails above never
  // reports ready.
  systemd_.start_with_main_loop();
  life_.started();
  return core::success();
}

core::Status ShellApp::run() {
  if (auto started = start(); !started) return started;
  gtk_main();
  continue_and_end_stopped_engine_processes();
  return core::success();
}

void ShellApp::close(std::string_view why) {
  // Only the first call passes, so its reason is the one logged and the timer is set once.
  if (!life_.close(why)) return;
  core::log_line("closing (" + std::string(why) + ")");
  systemd_.stopping();
  // Null while create() has not returned yet.
  if (window_) window_->hide();
  video_.stop();
  speech_->stop();
  // The loop has to keep turning meanwhile: storage may lag a write by about 1 s, and 2000 ms
  // leaves twice that. The watchdog feed also goes on during the wait.
  quit_timer_ = glib::Timeout(kStorageGrace, [] { gtk_main_quit(); });
}

core::Status run_shell(const core::Options& options, std::string version,
                       const std::function<std::unique_ptr<core::Synthesizer>()>& make_speech) {
  SystemdNotifier systemd;  // first: it edits the environment
  // Set before GTK starts, which takes the window's class or application id from it.
  g_set_prgname(core::kAppId);
  g_set_application_name("Quorvo");
  auto data_dir = prepare_data_dir(options);
  if (!data_dir) return data_dir.error();
  // One panel per data folder: a second start hands over before any window.
  core::InstanceLock instance;
  auto claimed = claim_or_hand_over(data_dir.value(), instance);
  if (!claimed) return claimed.error();
  // False means a panel already running on this folder took over, so this process ends as a
  // success without opening a display.
  if (!claimed.value()) return core::success();
  // The checking form returns on failure, where gtk_init would end the process without a status.
  if (gtk_init_check(nullptr, nullptr) == FALSE) {
    return core::failure("cannot open the display (DISPLAY or WAYLAND_DISPLAY)");
  }
  auto documents = make_documents(options);
  if (!documents) return documents.error();
  // Declared last and so destroyed first, while the instance claim and the notifier it refers to
  // still exist.
  ShellApp app(options, std::move(version), std::move(data_dir).value(),
               std::move(documents).value(), make_speech(), systemd);
  return app.run();
}

}  // namespace quorvo::gtk
