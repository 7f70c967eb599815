#include "core/console_sorter.hpp"

#include <algorithm>

#include "core/console_line.hpp"

namespace quorvo::core {
namespace {

bool ends_line(std::string_view text) { return !text.empty() && text.back() == '\n'; }

// The last piece of a print: shorter than a full buffer, line ended.
bool ends_print(std::string_view piece) {
  return piece.size() != ConsoleSorter::kPiece && ends_line(piece);
}

}  // namespace

void ConsoleSorter::take(int writer, std::string_view record) {
  auto& w = writers_[writer];
  if (w.in_console) {
    const auto room = kMaxMessage - std::min(kMaxMessage, w.message.size());
    w.message.append(record.substr(0, room));
    if (ends_print(record)) finish_console(w);
  } else if (is_console_record(record)) {
    w.in_console = true;
    w.message.assign(record.substr(0, kMaxMessage));
    if (ends_print(record)) finish_console(w);
  } else {
    pass_lines(w, record);
  }
  if (!w.in_console && w.pending.empty()) writers_.erase(writer);
}

void ConsoleSorter::finish() {
  for (auto& [id, w] : writers_) {
    finish_console(w);
    if (!w.pending.empty()) other_(w.pending);
  }
  writers_.clear();
}

void ConsoleSorter::finish_console(Writer& w) {
  if (!w.in_console) return;
  console_(one_line(w.message) + '\n');
  w.message.clear();
  w.in_console = false;
}

// Other writers (the shell itself, GLib, GStreamer) may write a line in
// several pieces: whole lines are passed on, an endless one in parts.
void ConsoleSorter::pass_lines(Writer& w, std::string_view record) {
  w.pending.append(record);
  const auto end = w.pending.rfind('\n');
  if (end != std::string::npos) {
    other_(std::string_view(w.pending).substr(0, end + 1));
    w.pending.erase(0, end + 1);
  }
  if (w.pending.size() >= kMaxLine) {
    other_(w.pending);
    w.pending.clear();
  }
}

}  // namespace quorvo::core
