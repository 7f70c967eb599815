// Standard content types of the documents the app serves, by file name.
#pragma once

#include <string_view>

namespace quorvo::core {

// "text/html", "text/css", "text/javascript", "application/json",
// "audio/mpeg", "image/x-icon", "image/png", "image/svg+xml", "font/woff2",
// "font/ttf", ...; "application/octet-stream" for anything unknown.
std::string_view content_type_for(std::string_view name);

}  // namespace quorvo::core
