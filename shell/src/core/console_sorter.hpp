// Sorts what the shell's processes write to standard error into console
// messages and everything else, record by record (one record is one write of
// one process, see gtk/console_relay).
//
// A web process writes a console message with one formatted print to its
// unbuffered standard error; C's library then writes a message longer than
// its 8 KiB buffer in pieces of exactly that size, the last one shorter. A
// piece is therefore part of a console message while its writer's previous
// piece of that message was a full buffer (or did not end its line), whatever
// line breaks it carries: a page that pads its message so that a piece ends
// in a line break cannot have the next piece taken for another program's
// line. Writers are told apart by process id, so one process's pieces are
// never joined to another's lines.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace quorvo::core {

class ConsoleSorter {
 public:
  // C's library's stream buffer, the size of each piece of a long print.
  static constexpr std::size_t kPiece = 8192;
  // A console message longer than this is cut: nothing the panel writes comes near.
  static constexpr std::size_t kMaxMessage = std::size_t{64} * 1024;
  // A line of another program longer than this is passed on in parts.
  static constexpr std::size_t kMaxLine = std::size_t{64} * 1024;

  using Sink = std::function<void(std::string_view)>;

  // `console` gets each console message as one escaped line with its line
  // break; `other` gets everything else, in whole lines where it can.
  ConsoleSorter(Sink console, Sink other)
      : console_(std::move(console)), other_(std::move(other)) {}

  // One write of the process `writer` (0 when unknown).
  void take(int writer, std::string_view record);
  // Passes on whatever is held (at the end of the run).
  void finish();

 private:
  struct Writer {
    bool in_console = false;
    std::string message;  // the console message so far, at most kMaxMessage
    std::string pending;  // another program's line so far
  };

  void finish_console(Writer& w);
  void pass_lines(Writer& w, std::string_view record);

  Sink console_;
  Sink other_;
  std::map<int, Writer> writers_;
};

}  // namespace quorvo::core
