// Command-line options. With none, the app behaves as a plain kiosk: the
// carried document, full screen, default data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace quorvo::core {

inline constexpr const char* kDocumentHome = "app://panel/";
inline constexpr const char* kDocumentIndex = "app://panel/index.html";

struct Options {
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::string> api_base;  // http(s) address for painel_url_override
  bool windowed = false;
  std::optional<std::string> cliente;
  std::optional<std::string> painel;
  std::optional<std::string> env;  // "prod" or "test"
  std::optional<std::filesystem::path> document_dir;
  bool help = false;
  bool version = false;
  bool status = false;  // ask the running panel how it is, then exit
  bool json = false;    // with --status: one JSON object for a monitoring tool
};

// Parses the arguments after the program name. Accepts "--name value" and
// "--name=value"; fails with a message naming the bad argument.
Result<Options> parse_options(const std::vector<std::string_view>& args);

std::string usage_text();

// The document's address: index.html with cliente, painel and env as
// URL-encoded query parameters when given.
std::string document_address(const Options& options);

// Encodes everything but RFC 3986 unreserved characters.
std::string url_encode(std::string_view text);

}  // namespace quorvo::core
