/*
 * Asks Windows at construction to keep display and system on, and remembers whether that worked
 * for the report and the destructor.
 */
#include "win/keep_awake.hpp"

#include <windows.h>

namespace quorvo::win {

KeepAwake::KeepAwake()
    : set_(SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) != 0) {
}

KeepAwake::~KeepAwake() {
  // ES_CONTINUOUS alone clears the request of the calling thread, so destruction belongs on the
  // constructing thread.
  if (set_) SetThreadExecutionState(ES_CONTINUOUS);
}

std::vector<std::string> KeepAwake::in_effect_impl() const {
  if (!set_) return {};
  return {"SetThreadExecutionState (display and system required)"};
}

}  // namespace quorvo::win
