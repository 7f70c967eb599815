// The one rule for turning a request path of the app's scheme into a document
// name: strict, so no request can name anything outside the document set.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvo::core {

// Maps the path of a request ("/index.html", "/vendor/fonts/x.woff2") to a
// document name ("index.html", "vendor/fonts/x.woff2"). "/" maps to
// "index.html". Returns nothing for anything that is not a plain relative
// name: empty, "." or ".." segments, doubled or trailing slashes,
// backslashes, control characters, percent-encoded dots, slashes,
// backslashes or control characters, and malformed escapes.
std::optional<std::string> document_name_from_path(std::string_view path);

}  // namespace quorvo::core
