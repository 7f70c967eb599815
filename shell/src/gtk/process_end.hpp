// How the engine says a web process ended, in the recovery rules' terms.
#pragma once

#include <webkit2/webkit2.h>

#include "core/load_recovery.hpp"

namespace quorvo::gtk {

inline core::LoadRecovery::ProcessEnd process_end(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_CRASHED:
      return core::LoadRecovery::ProcessEnd::kCrashed;
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return core::LoadRecovery::ProcessEnd::kExceededMemory;
    default:
      return core::LoadRecovery::ProcessEnd::kTerminated;
  }
}

}  // namespace quorvo::gtk
