// quorvo.exe: the panel on a Windows PC. One panel per user session; the
// engine is started before any window exists, so a PC without the WebView2
// runtime gets the failure message and no window at all.
// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <objbase.h>

#include <memory>
#include <optional>

#include "core/data_dir.hpp"
#include "core/embedded.hpp"
#include "core/monitor_choice.hpp"
#include "core/no_speech.hpp"
#include "core/shell_log.hpp"
#include "win/display_monitors.hpp"
#include "win/dpapi_password_store.hpp"
#include "win/keep_awake.hpp"
#include "win/known_folders.hpp"
#include "win/log_file.hpp"
#include "win/main_window.hpp"
#include "win/panel_view.hpp"
#include "win/shell_link_opener.hpp"
#include "win/single_instance.hpp"
#include "win/startup_failure.hpp"

namespace {

using namespace quorvo;

constexpr int kEngineLostStatus = 2;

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
  core::NoSpeech speech;
  win::DisplayMonitors monitors;
  core::MonitorChoice monitor_choice(folder / "monitor.json");
  win::ShellLinkOpener links;
  const win::KeepAwake awake;

  std::optional<std::string> failure;
  win::PanelView panel(win::PanelView::Setup{folder, documents.get()});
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
  const core::Services services{passwords, speech,           monitors,     monitor_choice,
                                links,     panel /*keeper*/, panel.video()};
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
  SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const int status = run(instance);
  CoUninitialize();
  return status;
}
