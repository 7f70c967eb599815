// The Synthesizer the shell uses: espeak-ng on a worker thread, GStreamer for
// the sound, every end report on the main context.
#include <cstdint>
#include <memory>
#include <utility>

#include "glib/main_context.hpp"
#include "pcm_player.hpp"
#include "synthesis_worker.hpp"
#include "synthesizer.hpp"

namespace quorvo::speech {
namespace {

using detail::PcmPlayer;
using OnEnd = core::Synthesizer::SpeakDone;

constexpr const char* kInterrupted = "interrompida";

// Main-thread state of the phrase being spoken. Reports from the worker and
// the player name their ticket; a report for an older ticket is dropped,
// because that phrase has already been ended.
class Session : public std::enable_shared_from_this<Session> {
 public:
  std::uint64_t begin(OnEnd on_end) {
    end(core::failure(kInterrupted));
    on_end_ = std::move(on_end);
    return ++ticket_;
  }

  // Ends the current phrase, if any, reporting `error` on a later iteration.
  void end(core::Status outcome) {
    if (!on_end_) return;
    // The player may be the caller: let it go after this iteration.
    std::shared_ptr<PcmPlayer> player = std::move(player_);
    glib::post_to_main([on_end = std::exchange(on_end_, nullptr), outcome = std::move(outcome),
                        player] { on_end(outcome); });
  }

  void synthesised(std::uint64_t ticket, Synthesis result) {
    if (ticket != ticket_ || !on_end_) return;
    if (!result) return end(result.error());
    auto& audio = result.value();
    if (audio.samples.empty()) return end(core::success());
    std::weak_ptr<Session> weak = weak_from_this();
    player_ = PcmPlayer::start(std::move(audio), [weak, ticket](core::Status outcome) {
      auto self = weak.lock();
      if (self && self->ticket_ == ticket) self->end(std::move(outcome));
    });
  }

 private:
  std::uint64_t ticket_ = 0;
  OnEnd on_end_;
  std::unique_ptr<PcmPlayer> player_;
};

class EspeakSynthesizer final : public core::Synthesizer {
 public:
  EspeakSynthesizer() : session_(std::make_shared<Session>()), worker_(deliver_to(session_)) {}

  ~EspeakSynthesizer() override {
    worker_.cancel();
    session_->end(core::failure(kInterrupted));
  }

 protected:
  void speak_impl(const Phrase& phrase, OnEnd on_end) override {
    worker_.submit(session_->begin(std::move(on_end)), phrase);
  }

  void stop_impl() override {
    worker_.cancel();
    session_->end(core::failure(kInterrupted));
  }

 private:
  // Worker results hop to the main context and find the session if it lives.
  static detail::SynthesisWorker::Done deliver_to(const std::shared_ptr<Session>& session) {
    return [weak = std::weak_ptr<Session>(session)](std::uint64_t ticket, Synthesis result) {
      auto shared = std::make_shared<Synthesis>(std::move(result));
      glib::post_to_main([weak, ticket, shared] {
        if (auto self = weak.lock()) self->synthesised(ticket, std::move(*shared));
      });
    };
  }

  std::shared_ptr<Session> session_;
  detail::SynthesisWorker worker_;  // after session_: joined before it goes
};

}  // namespace

std::unique_ptr<core::Synthesizer> make_espeak_synthesizer() {
  return std::make_unique<EspeakSynthesizer>();
}

}  // namespace quorvo::speech
