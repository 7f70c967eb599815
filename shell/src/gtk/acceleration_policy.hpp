// WebKit's hardware-acceleration policy for this machine, chosen once at
// start from what the GL probe finds (or QUORVO_HARDWARE_ACCELERATION) and
// logged.
#pragma once

#include <webkit2/webkit2.h>

namespace quorvo::gtk {

WebKitHardwareAccelerationPolicy acceleration_policy();

}  // namespace quorvo::gtk
