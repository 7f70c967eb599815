// The video region's page in a WebView2 of its own, placed over the region
// the document keeps for it, in an engine environment of its own: its own
// browser and renderer processes, apart from the panel's, so it cannot
// freeze or read the panel, and its own data folder, so what it stores is
// never the panel's. Created on the first show; its walls are the main
// view's (win/page_walls.hpp) with only http(s) pages allowed, and no top
// navigation once the page is in; what they refuse is counted and logged
// once a minute (core/page_noise), as on Linux.
//
// A watchdog of its own (core/load_recovery), with the same rules and log
// lines as the Linux video view, ends and reloads this view alone, with
// backoff, on a hang, a crash, a processor held past its bound
// (core/cpu_watch, from the environment's renderer processes), stored data
// past its bound (core/storage_watch, from the size of its data folder:
// the data is then cleared), or a first load that fails or never arrives.
#pragma once

#include <WebView2.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/cpu_watch.hpp"
#include "core/load_recovery.hpp"
#include "core/page_noise.hpp"
#include "core/storage_watch.hpp"
#include "core/video_surface.hpp"
#include "win/com_ptr.hpp"

namespace quorvo::win {

class VideoView final : public core::VideoSurface {
 public:
  // Timers of the window the view is bound to (the panel's own are 1 and 2).
  static constexpr UINT_PTR kTickTimer = 3;
  static constexpr UINT_PTR kReloadTimer = 4;

  VideoView();
  ~VideoView() override;
  // The window to show the page over and the folder for the engine's data;
  // what was asked before is shown now.
  void bind(HWND parent, std::filesystem::path data_folder);
  // A timer of the window fired: true when it was this view's.
  bool on_timer(UINT_PTR id);

 protected:
  void show_impl(const std::string& uri, bool muted) override;
  void place_impl(const core::VideoArea& area) override;
  void mute_impl(bool muted) override;
  void stop_impl() override;

 private:
  void begin();
  void load();
  void start_engine();
  void create();
  void configure();
  void apply();
  void carry_out(const core::LoadRecovery::Step& step);
  void creation_failed(HRESULT result);
  void drop_engine();
  void watch_processes();
  void clear_stored_data();
  void ping(std::uint64_t number);
  void note(core::PageNoise::Kind kind);

  HWND parent_ = nullptr;
  std::filesystem::path data_folder_;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  bool creating_ = false;
  std::string uri_;
  bool muted_ = true;
  core::VideoArea area_;
  core::LoadRecovery recovery_;
  core::CpuWatch cpu_;
  core::StorageWatch storage_;
  core::PageNoise noise_;      // what the walls refused, counted
  std::set<DWORD> renderers_;  // the environment's renderers at the last reading
  unsigned ticks_ = 0;
};

}  // namespace quorvo::win
