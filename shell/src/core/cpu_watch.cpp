/*
 * Judges processor load over a sliding window of readings, and parses the bound that sets the
 * window's length and the allowed share. The window is kept between calls, so readings must arrive
 * in time order.
 */
#include "core/cpu_watch.hpp"

#include <charconv>

#include "core/data_dir.hpp"
#include "core/shell_log.hpp"

namespace quorvo::core {

bool CpuWatch::over(Cpu used, Clock::time_point now) {
  // CPU time never goes back for one set of processes: a smaller total means
  // another set (one ended between readings).
  if (!readings_.empty() && used < readings_.back().used) readings_.clear();
  readings_.push_back({now, used});
  // Keep the newest reading at least `span` old as the window's start.
  while (readings_.size() > 2 && now - readings_[1].at >= bound_.span) readings_.pop_front();
  // With a 30 s span and readings at 0, 10, 20, 30 and 40 s, the one at 0 is dropped, as the one
  // at 10 is already old enough; the window is 10 to 40.
  const auto& start = readings_.front();
  const auto elapsed = now - start.at;
  if (elapsed < bound_.span) return false;
  const double busy = std::chrono::duration<double>(used - start.used).count();
  const double wall = std::chrono::duration<double>(elapsed).count();
  if (busy <= bound_.share * wall) return false;
  // The next true needs a whole new span of readings, so one long load is not reported at each
  // reading.
  readings_.clear();
  return true;
}

namespace {

std::optional<long long> number_in(std::string_view text, long long most) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the text: "30s", an empty text, zero and an overflowing value are all
  // refused.
  if (error != std::errc() || end != text.data() + text.size() || value <= 0 || value > most) {
    return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<CpuBound> parse_cpu_bound(std::string_view text) {
  CpuBound bound;
  const auto comma = text.find(',');
  // Without a comma this takes the whole text. "30,150" gives 30 s and a share of 1.5; "30," fails
  // on its empty percent.
  const auto seconds = number_in(text.substr(0, comma), 3600);
  if (!seconds) return std::nullopt;
  bound.span = std::chrono::seconds(*seconds);
  if (comma != std::string_view::npos) {
    const auto percent = number_in(text.substr(comma + 1), 800);
    if (!percent) return std::nullopt;
    bound.share = static_cast<double>(*percent) / 100.0;
  }
  return bound;
}

CpuBound video_cpu_bound() {
  const auto text = process_env("QUORVO_VIDEO_CPU_BOUND");
  if (!text) return {};
  if (auto bound = parse_cpu_bound(*text)) return *bound;
  log_line("ignoring QUORVO_VIDEO_CPU_BOUND: not seconds or seconds,percent");
  return {};
}

}  // namespace quorvo::core
