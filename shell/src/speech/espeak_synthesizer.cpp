// The Synthesizer the shell uses: espeak-ng on a worker thread, GStreamer for
// the sound, every end report on the main context.
#include <cstdint>
#include <memory>
#include <utility>

#include "main_context.hpp"
#include "pcm_player.hpp"
#include "synthesis_worker.hpp"
#include "synthesizer.hpp"

namespace quorvo::speech {
namespace {

using detail::PcmPlayer;
using OnEnd = std::function<void(std::optional<std::string>)>;

constexpr const char* kInterrupted = "interrompida";

// Main-thread state of the phrase being spoken. Reports from the worker and
// the player name their ticket; a report for an older ticket is dropped,
// because that phrase has already been ended.
class Session : public std::enable_shared_from_this<Session> {
 public:
  std::uint64_t begin(OnEnd on_end) {
    end(kInterrupted);
    on_end_ = std::move(on_end);
    return ++ticket_;
  }

  // Ends the current phrase, if any, reporting `error` on a later iteration.
  void end(std::optional<std::string> error) {
    if (!on_end_) return;
    // The player may be the caller: let it go after this iteration.
    std::shared_ptr<PcmPlayer> player = std::move(player_);
    detail::post_to_main([on_end = std::exchange(on_end_, nullptr), error = std::move(error),
                          player] { on_end(error); });
  }

  void synthesised(std::uint64_t ticket, Synthesis result) {
    if (ticket != ticket_ || !on_end_) return;
    if (auto* error = std::get_if<SynthesisError>(&result)) return end(error->message);
    auto& audio = std::get<Audio>(result);
    if (audio.samples.empty()) return end(std::nullopt);
    std::weak_ptr<Session> weak = weak_from_this();
    player_ = PcmPlayer::start(std::move(audio), [weak, ticket](std::optional<std::string> error) {
      auto self = weak.lock();
      if (self && self->ticket_ == ticket) self->end(std::move(error));
    });
  }

 private:
  std::uint64_t ticket_ = 0;
  OnEnd on_end_;
  std::unique_ptr<PcmPlayer> player_;
};

class EspeakSynthesizer final : public Synthesizer {
 public:
  EspeakSynthesizer() : session_(std::make_shared<Session>()), worker_(deliver_to(session_)) {}

  ~EspeakSynthesizer() override {
    worker_.cancel();
    session_->end(kInterrupted);
  }

  void speak(const Phrase& phrase, OnEnd on_end) override {
    if (!on_end) on_end = [](const std::optional<std::string>&) {};
    worker_.submit(session_->begin(std::move(on_end)), phrase);
  }

  void stop() override {
    worker_.cancel();
    session_->end(kInterrupted);
  }

 private:
  // Worker results hop to the main context and find the session if it lives.
  static detail::SynthesisWorker::Done deliver_to(const std::shared_ptr<Session>& session) {
    return [weak = std::weak_ptr<Session>(session)](std::uint64_t ticket, Synthesis result) {
      auto shared = std::make_shared<Synthesis>(std::move(result));
      detail::post_to_main([weak, ticket, shared] {
        if (auto self = weak.lock()) self->synthesised(ticket, std::move(*shared));
      });
    };
  }

  std::shared_ptr<Session> session_;
  detail::SynthesisWorker worker_;  // after session_: joined before it goes
};

}  // namespace

std::unique_ptr<Synthesizer> make_espeak_synthesizer() {
  return std::make_unique<EspeakSynthesizer>();
}

}  // namespace quorvo::speech
