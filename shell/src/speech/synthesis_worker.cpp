/*
 * Runs synthesis on one thread fed through a single pending slot. submit replaces the waiting job
 * and moves wanted_ticket_, which the running job compares with its own ticket between chunks and
 * again before done_.
 */
#include "synthesis_worker.hpp"

#include <utility>

#include "espeak_engine.hpp"

namespace quorvo::speech::detail {

SynthesisWorker::SynthesisWorker(Done done)
    : done_(std::move(done)), thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

SynthesisWorker::~SynthesisWorker() {
  thread_.request_stop();  // wakes the wait below through the stop token
  thread_.join();
}

void SynthesisWorker::submit(std::uint64_t ticket, Phrase phrase) {
  {
    std::lock_guard lock(mutex_);
    pending_ = Job{ticket, std::move(phrase)};
    wanted_ticket_ = ticket;
  }
  wake_.notify_one();
}

void SynthesisWorker::cancel() {
  std::lock_guard lock(mutex_);
  pending_.reset();
  // Session's tickets start at 1, so 0 matches none of its jobs.
  wanted_ticket_ = 0;
}

bool SynthesisWorker::wanted(std::uint64_t ticket, const std::stop_token& stop) {
  std::lock_guard lock(mutex_);
  return !stop.stop_requested() && wanted_ticket_ == ticket;
}

void SynthesisWorker::run(std::stop_token stop) {
  while (true) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); })) return;
      job = std::move(*pending_);
      pending_.reset();
    }
    // Runs with espeak-ng's lock held and takes mutex_, so mutex_ must not be held when calling
    // the engine.
    const auto should_stop = [&] { return !wanted(job.ticket, stop); };
    Synthesis result = synthesize_pcm(job.phrase, should_stop);
    if (wanted(job.ticket, stop)) done_(job.ticket, std::move(result));
  }
}

}  // namespace quorvo::speech::detail
