/*
 * Reads the command line into an Options value that starts from its defaults. parse_options walks
 * the arguments once, left to right, taking the next argument as the value where an option needs
 * one, and stops at the first error. Repeated settings overwrite one another, so the last one
 * wins; --fast and --pace set the same field.
 */
#include "options.hpp"

#include <charconv>

namespace quorvo::cloudsim {

using core::failure;

namespace {

template <class T>
bool parse_number(const std::string& s, T& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  // from_chars stops at the first character it cannot use, so the end must be reached too: "80x"
  // stops at x and is refused, as are an empty text and a number too large for T.
  return ec == std::errc() && p == end;
}

}  // namespace

std::string usage() {
  return "Usage: quorvo-cloudsim [OPTION...]\n"
         "Serves a stand-in for the panel's cloud service, with a living demo municipality.\n\n"
         "  --host ADDRESS      listen on ADDRESS (default 127.0.0.1)\n"
         "  --port N            listen on port N (default 8787; 0 picks a free one)\n"
         "  --seed N            seed of the simulation (default 1)\n"
         "  --scenario FILE     load the scenario in FILE (default: the built-in one)\n"
         "  --panel-dir DIR     serve the files of DIR at /\n"
         "  --paused            start with the simulation paused\n"
         "  --pace SECONDS      seconds per simulation step (default 24, a call about\n"
         "                      every 30 s; 0: steps only through the control interface)\n"
         "  --fast              the same as --pace 3\n"
         "  --threads N         connections served at once (1 to 1024, default 512)\n"
         "  --quiet             no request lines on stderr\n"
         "  --help              show this help and exit\n";
}

core::Result<Options> parse_options(const std::vector<std::string>& args) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Each option that reads v below must be listed here; left out, it would see an empty value
    // and its real value would be taken for an option.
    const bool takes_value = a == "--host" || a == "--port" || a == "--seed" || a == "--scenario" ||
                             a == "--panel-dir" || a == "--pace" || a == "--threads";
    if (takes_value && i + 1 >= args.size()) return failure("option " + a + " needs a value");
    // The value is taken whatever it looks like: "--host --paused" sets the host to "--paused".
    const std::string v = takes_value ? args[++i] : std::string();
    if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad option after --help still gives an error.
      o.help = true;
    } else if (a == "--paused") {
      o.paused = true;
    } else if (a == "--fast") {
      o.pace_s = kFastPace;
    } else if (a == "--quiet") {
      o.quiet = true;
    } else if (a == "--host") {
      o.host = v;
    } else if (a == "--port") {
      if (!parse_number(v, o.port) || o.port < 0 || o.port > 65535)
        return failure("--port must be from 0 to 65535");
    } else if (a == "--seed") {
      if (!parse_number(v, o.seed)) return failure("--seed must be a non-negative integer");
    } else if (a == "--scenario") {
      o.scenario_file = v;
    } else if (a == "--panel-dir") {
      o.panel_dir = v;
    } else if (a == "--pace") {
      if (!parse_number(v, o.pace_s) || o.pace_s < 0 || o.pace_s > 86400)
        return failure("--pace must be a number of seconds from 0 to 86400");
    } else if (a == "--threads") {
      if (!parse_number(v, o.threads) || o.threads < 1 || o.threads > 1024)
        return failure("--threads must be from 1 to 1024");
    } else {
      return failure("unknown option: " + a);
    }
  }
  return o;
}

}  // namespace quorvo::cloudsim
