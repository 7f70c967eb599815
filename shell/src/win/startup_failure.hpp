// The fatal error at start-up (no WebView2 runtime, no window): the reason
// goes to the log and to a message box, and the program ends with status 1.
#pragma once

#include <string>
#include <string_view>

namespace quorvo::win {

inline constexpr int kStartupFailureStatus = 1;

// "Falha ao executar o aplicativo: <error>", the box's text.
std::string startup_failure_text(std::string_view error);

// Logs, shows the box (modal, no window of the program left behind) and
// returns the exit status.
int report_startup_failure(std::string_view error);

}  // namespace quorvo::win
