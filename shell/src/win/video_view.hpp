// The video region's page in a WebView2 of its own, placed over the region
// the document keeps for it: a page of another site gets a renderer process
// apart from the panel's, so it cannot freeze or read the panel. Created on
// the first show; its walls are the main view's (win/page_walls.hpp) with
// only http(s) pages allowed.
#pragma once

#include <WebView2.h>

#include <string>

#include "core/video_surface.hpp"
#include "win/com_ptr.hpp"

namespace quorvo::win {

class VideoView final : public core::VideoSurface {
 public:
  VideoView() = default;
  ~VideoView() override;
  // The window and engine to create the view with; what was asked before is
  // shown now.
  void bind(HWND parent, ComPtr<ICoreWebView2Environment> environment);

 protected:
  void show_impl(const std::string& uri, bool muted) override;
  void place_impl(const core::VideoArea& area) override;
  void mute_impl(bool muted) override;
  void stop_impl() override;

 private:
  void create();
  void apply();

  HWND parent_ = nullptr;
  ComPtr<ICoreWebView2Environment> environment_;
  ComPtr<ICoreWebView2Controller> controller_;
  ComPtr<ICoreWebView2> view_;
  bool creating_ = false;
  std::string uri_;
  std::string shown_uri_;
  bool muted_ = true;
  core::VideoArea area_;
};

}  // namespace quorvo::win
