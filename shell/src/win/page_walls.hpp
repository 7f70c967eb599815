// What a page in one of the shell's web views may not do, with WebView2's
// own means: navigate the top frame away from `allowed_top` (a rule),
// load frames other than http(s) pages, open windows, show script dialogs,
// ask for credentials, download, print, or get any permission. Each refusal
// is one log line naming the page's origin only, or, for a view that counts
// them (the video page's, which may repeat them without end), handed to
// `counted`.
#pragma once

#include <WebView2.h>

#include <functional>
#include <string_view>

#include "core/page_noise.hpp"
#include "win/com_ptr.hpp"

namespace quorvo::win {

using TopRule = std::function<bool(std::string_view uri)>;
using Counted = std::function<void(core::PageNoise::Kind kind)>;

void raise_walls(const ComPtr<ICoreWebView2>& view, TopRule top_may_load, Counted counted = {});

// Settings shared by both views: no developer tools, context menus, zoom,
// browser keys, status bar, autofill or swipe navigation.
void lock_settings(const ComPtr<ICoreWebView2>& view);

// A script for every frame of both views: window.print does nothing.
inline constexpr const wchar_t* kNoPrintScript =
    L"(() => { try { Object.defineProperty(window, 'print', { value: () => {}, writable: false, "
    L"configurable: false }); } catch {} })();";

}  // namespace quorvo::win
