// The options the WebView2 environments are created with: the engine's
// arguments, and for the panel's, the application's own scheme registered as
// secure with an authority ("app://panel/…"), the same address form as on
// Linux, so the document's storage and its scripts' checks are the same on
// both systems. The SDK's ready-made options class needs WRL; this is the
// plain COM form.
#pragma once

#include <WebView2.h>

namespace quorvo::win {

inline constexpr const wchar_t* kEngineArguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    L"--autoplay-policy=no-user-gesture-required";
// The video page's environment: the same, with the engine's HTTP cache kept
// small, so what a player streams never counts much against the bound on
// what the page stores (win/video_view.hpp).
inline constexpr const wchar_t* kVideoEngineArguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    L"--autoplay-policy=no-user-gesture-required --disk-cache-size=33554432";
inline constexpr const wchar_t* kAppScheme = L"app";

struct EngineOptions {
  const wchar_t* arguments = kEngineArguments;
  bool app_scheme = true;
};

// A new options object holding one reference.
ICoreWebView2EnvironmentOptions* make_environment_options(EngineOptions engine = {});

}  // namespace quorvo::win
