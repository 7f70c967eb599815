// One ping to a web view's web process: a trivial script in a world of the
// shell's own, answered by any process that still runs its main loop (a page
// in an endless loop never answers). See core/load_recovery.hpp.
#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>

#include "core/load_recovery.hpp"

namespace quorvo::gtk {

// Tells `recovery` that ping `number` was answered, unless `cancellable` was
// cancelled first; `recovery` must outlive the ping or cancel it.
void ping_web_process(WebKitWebView* view, const char* world, GCancellable* cancellable,
                      core::LoadRecovery& recovery, std::uint64_t number);

}  // namespace quorvo::gtk
