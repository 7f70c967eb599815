// Which addresses the shell hands to the system's default handler.
#pragma once

#include <string_view>

namespace quorvo::core {

// True only for http:, https: (with a host), mailto: and tel: addresses with
// no whitespace or control characters. Everything else (file:, javascript:,
// data:, app:, relative addresses) is refused.
bool link_may_open(std::string_view uri);

}  // namespace quorvo::core
