// The options the WebView2 environment is created with: the engine's
// arguments, and the application's own scheme registered as secure with an
// authority ("app://panel/…"), the same address form as on Linux, so the
// document's storage and its scripts' checks are the same on both systems.
// The SDK's ready-made options class needs WRL; this is the plain COM form.
#pragma once

#include <WebView2.h>

namespace quorvo::win {

inline constexpr const wchar_t* kEngineArguments =
    L"--disable-features=msWebOOUI,msPdfOOUI,msSmartScreenProtection "
    L"--autoplay-policy=no-user-gesture-required";
inline constexpr const wchar_t* kAppScheme = L"app";

// A new options object holding one reference.
ICoreWebView2EnvironmentOptions* make_environment_options();

}  // namespace quorvo::win
