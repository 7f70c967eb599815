/*
 * Turns what happens to a page into Steps for the caller to carry out, and performs none of them
 * itself. Faults that call for a reload end in schedule_reload, which allows one waiting reload
 * and takes its delay from the backoff. The state is whether the document is in, when it must have
 * arrived, and whether a reload waits. The caller must follow reload_in with reload_due and then
 * load_requested; until reload_due, further faults schedule nothing.
 */
#include "core/load_recovery.hpp"

namespace quorvo::core {
namespace {

// Cuts rather than rounds: 6000 ms gives 6, 1999 ms gives 1.
long long seconds(std::chrono::milliseconds span) {
  return std::chrono::duration_cast<std::chrono::seconds>(span).count();
}

const char* ending(LoadRecovery::ProcessEnd how) {
  switch (how) {
    case LoadRecovery::ProcessEnd::kCrashed:
      return "crashed";
    case LoadRecovery::ProcessEnd::kExceededMemory:
      return "exceeded its memory limit";
    case LoadRecovery::ProcessEnd::kTerminated:
      return "was terminated";
  }
  return "ended";
}

const char* overuse(LoadRecovery::Overuse what) {
  switch (what) {
    case LoadRecovery::Overuse::kCpu:
      return "kept the processor busy past its bound";
    case LoadRecovery::Overuse::kStorage:
      return "held more stored data than its bound";
  }
  return "overused the machine";
}

}  // namespace

std::string LoadRecovery::subject() const {
  return page_.video ? "the video page at " + page_.origin : std::string("the panel");
}

std::string LoadRecovery::process_subject() const {
  return page_.video ? "the video page's web process at " + page_.origin
                     : std::string("web process");
}

void LoadRecovery::load_requested(Clock::time_point now) {
  committed_ = false;
  arrive_by_.reset();
  // With the video rules a load requested at second 100 must commit by second 130; with no
  // arrive_within there is no deadline at all.
  if (rules_.arrive_within) arrive_by_ = now + *rules_.arrive_within;
}

void LoadRecovery::started(Clock::time_point now) { watch_.document_started(now); }

void LoadRecovery::committed() {
  committed_ = true;
  arrive_by_.reset();
}

// With the video rules, kOther before the commit gives a kNotLoaded line, a kReloading line and a
// delay. If a reload already waits it gives the first line alone, and after the commit an empty
// step.
LoadRecovery::Step LoadRecovery::failed(Failure failure, const std::string& detail,
                                        Clock::time_point now) {
  Step step;
  // Refusals and stops are not failures of the server, and once the page is
  // in, its own loads are its business.
  if (!rules_.reload_failed_loads || committed_ || failure != Failure::kOther) return step;
  step.lines.push_back({LineKind::kNotLoaded, subject() + " did not load (" + detail + ')'});
  schedule_reload(step, now);
  return step;
}

LoadRecovery::Step LoadRecovery::process_ended(ProcessEnd how, Clock::time_point now) {
  Step step;
  step.lines.push_back({LineKind::kProcessEnded, process_subject() + ' ' + ending(how)});
  watch_.process_ended();
  schedule_reload(step, now);
  return step;
}

LoadRecovery::Step LoadRecovery::overused(Overuse what, Clock::time_point now) {
  Step step;
  step.lines.push_back(
      {LineKind::kOverused, subject() + ' ' + overuse(what) + "; ending its web process"});
  watch_.process_ended();
  // If the ending is reported while the reload still waits, process_ended adds its line but no
  // second reload.
  step.end_process = true;
  schedule_reload(step, now);  // in case the ending is never reported
  return step;
}

LoadRecovery::Step LoadRecovery::tick(Clock::time_point now) {
  Step step;
  if (arrive_by_ && now >= *arrive_by_) {
    step.lines.push_back(
        {LineKind::kNotArrived, subject() + " did not arrive within " +
                                    std::to_string(seconds(*rules_.arrive_within)) + " s"});
    // Reported as cancelled, which is not counted as a failure of the server.
    step.stop_loading = true;
    // This also clears the deadline, so a late load is reported once and not again at each tick.
    schedule_reload(step, now);
  }
  // The watch runs even when the deadline has just passed, so one step can carry both results; a
  // second schedule_reload then changes nothing.
  switch (watch_.tick(now)) {
    case DocumentWatch::Action::kNone:
      break;
    case DocumentWatch::Action::kPing:
      step.ping = watch_.ping_number();
      break;
    case DocumentWatch::Action::kEndProcess:
      step.lines.push_back(
          {LineKind::kNoAnswer, subject() + " did not answer for " +
                                    std::to_string(seconds(rules_.bounds.answer_within)) +
                                    " s; ending its web process"});
      step.end_process = true;
      schedule_reload(step, now);  // in case the ending is never reported
      break;
    case DocumentWatch::Action::kReload:
      step.lines.push_back(
          {LineKind::kTimerSilent, subject() + "'s refresh timer did not report for " +
                                       std::to_string(seconds(rules_.bounds.alive_within)) +
                                       " s; reloading " + subject()});
      schedule_reload(step, now);
      break;
  }
  return step;
}

void LoadRecovery::stop() {
  watch_.process_ended();
  committed_ = false;
  arrive_by_.reset();
  reload_pending_ = false;
}

void LoadRecovery::schedule_reload(Step& step, Clock::time_point now) {
  // The load under way is given up: a backoff longer than the arrival bound
  // must not report it as not arrived.
  arrive_by_.reset();
  // Leaving before the backoff is asked keeps two reports of one fault from using up two delays.
  if (reload_pending_) return;
  reload_pending_ = true;
  const auto delay = backoff_.next(now);
  step.lines.push_back({LineKind::kReloading,
                        "reloading " + subject() + " in " + std::to_string(delay.count()) + " ms"});
  step.reload_in = delay;
}

}  // namespace quorvo::core
