// The web engine's console messages as the shell relays them: one message,
// one line, with nothing in it that a terminal or the system journal would
// read as a line break or a control sequence.
#pragma once

#include <string>
#include <string_view>

namespace quorvo::core {

// True when a record written by a web process is a console message
// ("app://panel/x.js:3:12: CONSOLE LOG text", "…: CONSOLE JS ERROR …"): the
// marker is looked for in its first line only.
bool is_console_record(std::string_view record);

// The message as one line, without its final line break: line breaks, tabs
// and every other control character (C0, DEL, C1, and the Unicode line and
// paragraph separators) become visible escapes such as "\n", "\x1b" or
// "\u2028". Bytes that are not valid UTF-8 pass unchanged.
std::string one_line(std::string_view message);

}  // namespace quorvo::core
