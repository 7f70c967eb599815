/*
 * Logs a fatal start-up error before showing it, because the box blocks until the user closes it,
 * and only then gives the caller the exit status.
 */
#include "win/startup_failure.hpp"

#include <windows.h>

#include "core/shell_log.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {

std::string startup_failure_text(std::string_view error) {
  return "Falha ao executar o aplicativo: " + std::string(error);
}

int report_startup_failure(std::string_view error) {
  core::log_line("running the application failed: " + std::string(error));
  MessageBoxW(nullptr, widen(startup_failure_text(error)).c_str(), L"Quorvo",
              MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
  return kStartupFailureStatus;
}

}  // namespace quorvo::win
