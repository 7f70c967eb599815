// The main window's WebView2: the environment (data folder, engine
// arguments, the app's scheme), the document served from the carried set,
// the shell's scripts before the document's own, the bridge to the core's
// command layer, the walls, and the recovery when an engine process fails.
#pragma once

#include <WebView2.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/call_status_handoff.hpp"
#include "core/commands.hpp"
#include "core/document_source.hpp"
#include "core/load_recovery.hpp"
#include "win/com_ptr.hpp"
#include "win/main_window.hpp"
#include "win/video_view.hpp"

namespace quorvo::win {

class PanelView final : public core::DocumentKeeper {
 public:
  struct Setup {
    std::filesystem::path data_folder;
    const core::DocumentSource* documents;
    // The policy preset, added after the shell's own scripts; none: no preset.
    std::optional<std::string> preset_script;
    // How the document is watched (pings, its refresh timer's reports).
    core::WatchBounds watch_bounds{};
  };
  using Failed = std::function<void(std::string error)>;

  explicit PanelView(Setup setup)
      : setup_(std::move(setup)), recovery_({}, {setup_.watch_bounds, std::nullopt, false}) {}
  ~PanelView() override;

  // Starts the engine; `ready` runs once it is (the window may then be
  // created), `failed` if it cannot start. Synchronous failures are returned.
  core::Status start_engine(std::function<void()> ready, Failed failed);
  // Fills the window with the view and loads the document.
  void attach(MainWindow& window, core::Services services, Failed failed);
  void resize(RECT client);
  void on_timer(UINT_PTR id);
  void close();

  core::VideoSurface& video();
  // The engine's browser process ended under the panel.
  bool engine_lost() const { return engine_lost_; }

 protected:
  void timer_alive_impl() override { recovery_.timer_alive(core::LoadRecovery::Clock::now()); }
  core::Status keep_call_statuses_impl(const CallStatuses& statuses) override {
    return statuses_.keep(statuses);
  }
  std::optional<CallStatuses> resume_call_statuses_impl() override { return statuses_.resume(); }

 private:
  void configure(Failed failed);
  void add_scripts(std::size_t index);
  void serve_documents();
  void open_bridge();
  void watch_processes();
  void carry_out(const core::LoadRecovery::Step& step);
  void ping(std::uint64_t number);
  void reload_for_recovery();

  Setup setup_;
  MainWindow* window_ = nullptr;
  std::unique_ptr<core::CommandRouter> router_;
  std::optional<core::Services> services_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  VideoView video_;
  core::CallStatusHandoff statuses_;
  // The load and recovery rules the Linux shell's document guard follows.
  core::LoadRecovery recovery_;
  std::vector<std::wstring> scripts_;
  std::wstring recovery_script_id_;
  // Answers for a document that has since been replaced are dropped.
  unsigned long long document_number_ = 0;
  bool closing_ = false;
  bool engine_lost_ = false;
};

}  // namespace quorvo::win
