// quorvo.exe: the panel on a Windows PC. One panel per user session; the
// engine is started before any window exists, so a PC without the WebView2
// runtime gets the failure message and no window at all.
// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <objbase.h>
#include <shellapi.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/data_dir.hpp"
#include "core/embedded.hpp"
#include "core/monitor_choice.hpp"
#include "core/panel_status.hpp"
#include "core/shell_log.hpp"
#include "win/display_monitors.hpp"
#include "win/dpapi_password_store.hpp"
#include "win/keep_awake.hpp"
#include "win/known_folders.hpp"
#include "win/log_file.hpp"
#include "win/main_window.hpp"
#include "win/panel_preset.hpp"
#include "win/panel_view.hpp"
#include "win/sapi_speech.hpp"
#include "win/shell_link_opener.hpp"
#include "win/single_instance.hpp"
#include "win/startup_failure.hpp"
#include "win/status_pipe.hpp"

namespace {

using namespace quorvo;

constexpr int kEngineLostStatus = 2;

std::vector<std::wstring> arguments() {
  int count = 0;
  LPWSTR* list = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::wstring> out;
  if (list == nullptr) return out;
  for (int i = 1; i < count; ++i) out.emplace_back(list[i]);
  LocalFree(list);
  return out;
}

bool has(const std::vector<std::wstring>& args, const wchar_t* flag) {
  for (const auto& arg : args)
    if (arg == flag) return true;
  return false;
}

// `quorvo.exe --status [--json]`: asks the running panel, before any window
// or engine exists and without taking the panel's place.
int status(bool as_json) {
  auto folder = win::data_folder();
  const std::string data_dir = folder ? folder.value().string() : std::string();
  return win::status_command(as_json, win::panel_running, data_dir);
}

// The status pipe answers from the board the document's reports fill; a
// panel whose pipe cannot be served still runs, and says so in its log.
std::unique_ptr<win::StatusPipeServer> serve_status(const core::StatusBoard& board) {
  auto server = win::StatusPipeServer::start(
      [&board] { return board.snapshot(core::WallClock::now()).dump(); });
  if (!server) {
    core::log_line(server.error().message + "; --status cannot reach this panel");
    return nullptr;
  }
  return std::move(server).value();
}

int run(HINSTANCE instance) {
  const win::SingleInstance instance_lock;
  if (!instance_lock.first()) {
    win::bring_first_window_forward();
    return 0;
  }
  auto found = win::data_folder();
  if (!found) return win::report_startup_failure(found.error().message);
  const std::filesystem::path folder = found.value();
  if (auto made = core::ensure_data_dir(folder); !made)
    return win::report_startup_failure(made.error().message);
  win::open_log_file(folder);
  core::log_line("starting Quorvo " QUORVO_VERSION);

  const auto documents = core::make_embedded_source(generated::document_set());
  win::DpapiPasswordStore passwords(folder);
  // The document speaks with the engine's voice when it has one for the
  // language; otherwise it asks the shell, which speaks through SAPI.
  win::SapiSpeech speech;
  win::DisplayMonitors monitors;
  core::MonitorChoice monitor_choice(folder / "monitor.json");
  win::ShellLinkOpener links;
  const win::KeepAwake awake;
  core::StatusBoard board(QUORVO_VERSION, core::WallClock::now(),
                          [&awake] { return awake.in_effect(); });
  const auto status_server = serve_status(board);

  std::optional<std::string> failure;
  win::PanelView panel(
      win::PanelView::Setup{folder, documents.get(), win::preset_script_from_policy()});
  win::MainWindow window({
      .resized = [&](RECT client) { panel.resize(client); },
      .closing = [&] { panel.close(); },
      .timer = [&](UINT_PTR id) { panel.on_timer(id); },
  });
  const auto fail = [&](std::string error) {
    if (failure) return;
    failure = std::move(error);
    panel.close();
    if (window.handle() != nullptr) DestroyWindow(window.handle());
    PostQuitMessage(win::kStartupFailureStatus);
  };
  const core::Services services{passwords, speech,           monitors,      monitor_choice,
                                links,     panel /*keeper*/, panel.video(), &board};
  auto started = panel.start_engine(
      [&] {
        if (auto made = window.create(instance, win::monitor_rect(monitor_choice.load())); !made) {
          fail(made.error().message);
          return;
        }
        panel.attach(window, services, fail);
      },
      fail);
  if (!started) return win::report_startup_failure(started.error().message);

  MSG message{};
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  if (failure) return win::report_startup_failure(*failure);
  if (panel.engine_lost()) return kEngineLostStatus;
  core::log_line("the main window was closed");
  return 0;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE /*previous*/, PWSTR /*command_line*/,
                    int /*show*/) {
  if (const auto args = arguments(); has(args, L"--status")) return status(has(args, L"--json"));
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const int status = run(instance);
  CoUninitialize();
  return status;
}
