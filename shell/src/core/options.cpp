/*
 * Turns the argument list into an Options value or an error, and builds the document's address
 * from such a value. parse_options walks the arguments once: an option that takes a value goes
 * through apply_value, which checks and stores it, and a bare flag is set in place.
 * document_address adds the tenant, panel and environment as a query, passing each through
 * url_encode so that its bytes cannot be read as query syntax.
 */
#include "core/options.hpp"

#include <array>

namespace quorvo::core {
namespace {

bool is_http_address(std::string_view text) {
  const auto starts = [&](std::string_view prefix) {
    return text.size() > prefix.size() && text.substr(0, prefix.size()) == prefix;
  };
  if (!starts("http://") && !starts("https://")) return false;
  for (const char c : text) {
    // As a signed char, a byte from 0x80 up would be negative and fail the <= 0x20 test.
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Applies one option that takes a value.
Result<Done> apply_value(Options& out, std::string_view name, std::string value) {
  // Catches both "--env=" and an empty separate argument.
  if (value.empty()) return failure("option --" + std::string(name) + " needs a non-empty value");
  if (name == "data-dir") {
    out.data_dir = value;
  } else if (name == "document-dir") {
    out.document_dir = value;
  } else if (name == "api-base") {
    if (!is_http_address(value))
      return failure("--api-base must be an http:// or https:// address");
    out.api_base = std::move(value);
  } else if (name == "cliente") {
    out.cliente = std::move(value);
  } else if (name == "painel") {
    out.painel = std::move(value);
  } else if (name == "env") {
    if (value != "prod" && value != "test") return failure("--env must be prod or test");
    out.env = std::move(value);
  }
  return Done{};
}

// Must name the same options as the chain in apply_value: a name listed only here would be
// accepted and its value dropped.
bool takes_value(std::string_view name) {
  static constexpr std::array<std::string_view, 6> kNames{"data-dir", "document-dir", "api-base",
                                                          "cliente",  "painel",       "env"};
  for (const auto n : kNames) {
    if (n == name) return true;
  }
  return false;
}

}  // namespace

Result<Options> parse_options(const std::vector<std::string_view>& args) {
  Options out;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto arg = args[i];
    if (arg.size() < 3 || arg.substr(0, 2) != "--") {
      return failure("unexpected argument: " + std::string(arg));
    }
    auto name = arg.substr(2);
    std::optional<std::string> inline_value;
    // Splits at the first equals sign only, so "--cliente=a=b" gives the name "cliente" and the
    // value "a=b".
    if (const auto eq = name.find('='); eq != std::string_view::npos) {
      inline_value = std::string(name.substr(eq + 1));
      name = name.substr(0, eq);
    }
    if (takes_value(name)) {
      std::string value;
      if (inline_value) {
        value = *inline_value;
      } else if (i + 1 < args.size()) {
        // Moves the loop index too, so the value is not parsed again as an option; one that begins
        // with "--" is taken as it stands.
        value = std::string(args[++i]);
      } else {
        return failure("option --" + std::string(name) + " needs a value");
      }
      if (auto applied = apply_value(out, name, std::move(value)); !applied) return applied.error();
      continue;
    }
    if (inline_value) return failure("option --" + std::string(name) + " takes no value");
    if (name == "windowed") {
      out.windowed = true;
    } else if (name == "help") {
      out.help = true;
    } else if (name == "version") {
      out.version = true;
    } else if (name == "status") {
      out.status = true;
    } else if (name == "json") {
      out.json = true;
    } else {
      return failure("unknown option: --" + std::string(name));
    }
  }
  // Checked after the loop, so the two flags may come in either order.
  if (out.json && !out.status) return failure("--json goes with --status");
  return out;
}

std::string usage_text() {
  return "Usage: quorvo [OPTION...]\n"
         "Shows the Quorvo patient-call panel full screen.\n\n"
         "  --data-dir DIR      keep the web profile in DIR\n"
         "                      (default $XDG_DATA_HOME/com.kavrell.quorvo)\n"
         "  --api-base URL      use this cloud server address (http or https) for\n"
         "                      this run only\n"
         "  --windowed          open a 1280x720 window instead of full screen\n"
         "  --cliente SLUG      open the panel for this tenant\n"
         "  --painel SLUG       open this panel configuration\n"
         "  --env prod|test     choose the cloud environment\n"
         "  --document-dir DIR  serve the document from DIR (development)\n"
         "  --status            say how the panel running on this data folder is, and\n"
         "                      exit 0 (well), 1 (degraded) or 2 (not running)\n"
         "  --json              with --status: one JSON object instead of text\n"
         "  --help              show this help and exit\n"
         "  --version           show the version and exit\n";
}

// Works byte by byte: é in UTF-8 is 0xC3 0xA9 and becomes "%C3%A9", where 0xC3 splits into 12
// ('C') and 3.
std::string url_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const bool unreserved = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                            (u >= '0' && u <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[u >> 4]);
      out.push_back(kHex[u & 0xF]);
    }
  }
  return out;
}

// The first value present gets '?' and later ones '&': cliente "a b" with env "test" adds
// "?cliente=a%20b&env=test". With none set, the plain index address is returned.
std::string document_address(const Options& options) {
  std::string query;
  const auto add = [&](const char* key, const std::optional<std::string>& value) {
    if (!value) return;
    query += query.empty() ? '?' : '&';
    query += key;
    query += '=';
    query += url_encode(*value);
  };
  add("cliente", options.cliente);
  add("painel", options.painel);
  add("env", options.env);
  return kDocumentIndex + query;
}

}  // namespace quorvo::core
