// One background thread that turns phrases into samples, so the main loop
// never waits on espeak-ng. Only the newest phrase matters: a later submit or
// a cancel abandons the one in progress.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "audio.hpp"
#include "synthesizer.hpp"

namespace quorvo::speech::detail {

class SynthesisWorker {
 public:
  // Runs on the worker thread for each phrase synthesised to its end.
  using Done = std::function<void(std::uint64_t ticket, Synthesis result)>;

  explicit SynthesisWorker(Done done);
  ~SynthesisWorker();  // abandons any phrase and joins the thread
  SynthesisWorker(const SynthesisWorker&) = delete;
  SynthesisWorker& operator=(const SynthesisWorker&) = delete;

  void submit(std::uint64_t ticket, Phrase phrase);
  void cancel();

 private:
  struct Job {
    std::uint64_t ticket;
    Phrase phrase;
  };
  void run(std::stop_token stop);
  bool wanted(std::uint64_t ticket, const std::stop_token& stop);

  Done done_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  std::optional<Job> pending_;
  std::uint64_t wanted_ticket_ = 0;  // 0: nothing wanted
  std::jthread thread_;              // last: starts after the members above exist
};

}  // namespace quorvo::speech::detail
