// Plays synthesised samples through GStreamer on the default main context
// and reports the end once. With no usable audio output the end is still
// reported, after the audio's own duration, so a caller never waits forever.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "audio.hpp"
#include "gst_owner.hpp"
#include "main_context.hpp"

namespace quorvo::speech::detail {

class PcmPlayer {
 public:
  using OnEnd = std::function<void(std::optional<std::string> error)>;

  // Starts at once; `on_end` runs on the main context with std::nullopt at
  // the end of the stream, or with an error text. Main thread only.
  static std::unique_ptr<PcmPlayer> start(Audio audio, OnEnd on_end);

  // Stops the sound; `on_end` is not called afterwards.
  ~PcmPlayer();
  PcmPlayer(const PcmPlayer&) = delete;
  PcmPlayer& operator=(const PcmPlayer&) = delete;

 private:
  PcmPlayer(OnEnd on_end, std::chrono::milliseconds duration);
  std::optional<std::string> play(Audio audio);
  void fail(std::string error);
  void finish(std::optional<std::string> error);
  void stop_watching();
  static gboolean on_bus_message(GstBus* bus, GstMessage* message, gpointer self);

  OnEnd on_end_;
  std::chrono::milliseconds duration_;
  std::chrono::steady_clock::time_point started_;
  GstOwner<GstElement> pipeline_;
  GstOwner<GstBus> bus_;
  bool watching_ = false;
  Timeout watchdog_;
  Timeout deferred_end_;
};

}  // namespace quorvo::speech::detail
