// The shell's own log lines ("quorvo: …" on standard error).
//
// Standard error may be a sequenced-packet socket (see gtk/console_relay.hpp)
// that refuses records above a few hundred kilobytes; a C++ stream that meets
// one refusal stays failed and drops every later line. So each line is one
// bounded record written with write(2), and no failure outlives the call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quorvo::core {

// The largest record a log line makes, its prefix and line break included.
inline constexpr std::size_t kMaxLogRecord = 512;

// "quorvo: <text>\n" with the text on one line (control characters and line
// breaks escaped, bytes that are not UTF-8 shown as "\xNN") and, when it would
// not fit in kMaxLogRecord, cut between two characters with a visible mark.
std::string log_record(std::string_view text);

// POSIX (core/shell_log_stderr.cpp). Writes the whole record to the descriptor: retries interrupted
// and partial writes, and splits a record the descriptor refuses as too long. Never raises SIGPIPE.
// False when the descriptor will not take it.
bool write_record(int fd, std::string_view record);

// One line of the shell's own log: on standard error on Linux, in the
// data folder's log file on Windows (win/log_file.cpp).
void log_line(std::string_view text);

}  // namespace quorvo::core
