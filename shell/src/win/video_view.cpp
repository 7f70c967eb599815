#include "win/video_view.hpp"

#include <cmath>

#include "core/frame_policy.hpp"
#include "win/page_walls.hpp"
#include "win/webview2_handlers.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {

VideoView::~VideoView() { stop_impl(); }

void VideoView::bind(HWND parent, ComPtr<ICoreWebView2Environment> environment) {
  parent_ = parent;
  environment_ = std::move(environment);
  if (!uri_.empty()) create();
}

void VideoView::show_impl(const std::string& uri, bool muted) {
  muted_ = muted;
  uri_ = uri;
  if (controller_ || creating_) {
    apply();
    return;
  }
  create();
}

void VideoView::create() {
  if (!environment_ || creating_ || controller_) return;
  creating_ = true;
  auto* created =
      ControllerCreated::make([this](HRESULT result, ICoreWebView2Controller* controller) {
        creating_ = false;
        if (FAILED(result) || controller == nullptr || uri_.empty()) return S_OK;
        controller_ = controller;
        controller_->get_CoreWebView2(view_.GetAddressOf());
        lock_settings(view_);
        raise_walls(view_, [](std::string_view uri) { return core::video_page_may_load(uri); });
        apply();
        return S_OK;
      });
  environment_->CreateCoreWebView2Controller(parent_, created);
  created->Release();
}

void VideoView::place_impl(const core::VideoArea& area) {
  area_ = area;
  apply();
}

void VideoView::mute_impl(bool muted) {
  muted_ = muted;
  apply();
}

void VideoView::stop_impl() {
  uri_.clear();
  shown_uri_.clear();
  if (controller_) controller_->Close();
  controller_.Reset();
  view_.Reset();
}

void VideoView::apply() {
  if (!controller_ || !view_) return;
  // CSS pixels of an unzoomed panel, scaled to the window's pixels.
  const double scale = GetDpiForWindow(parent_) / 96.0;
  const RECT bounds{static_cast<LONG>(std::lround(area_.x * scale)),
                    static_cast<LONG>(std::lround(area_.y * scale)),
                    static_cast<LONG>(std::lround((area_.x + area_.width) * scale)),
                    static_cast<LONG>(std::lround((area_.y + area_.height) * scale))};
  controller_->put_Bounds(bounds);
  controller_->put_IsVisible(area_.visible ? TRUE : FALSE);
  if (auto view8 = query<ICoreWebView2_8>(view_, IID_ICoreWebView2_8))
    view8->put_IsMuted(muted_ ? TRUE : FALSE);
  if (!uri_.empty() && uri_ != shown_uri_) {
    shown_uri_ = uri_;
    view_->Navigate(widen(uri_).c_str());
  }
}

}  // namespace quorvo::win
