// Plays synthesised samples through GStreamer on the default main context
// and reports the end once. With no usable audio output, or one that never
// finishes playing, the failure is reported after the audio's own duration
// (plus a margin for a stall), so a caller never waits forever.
#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "audio.hpp"
#include "core/result.hpp"
#include "glib/main_context.hpp"
#include "gst_owner.hpp"

namespace quorvo::speech::detail {

class PcmPlayer {
 public:
  using OnEnd = std::function<void(core::Status outcome)>;

  // Starts at once; `on_end` runs on the main context with success at the
  // end of the stream, or with the failure. Main thread only.
  static std::unique_ptr<PcmPlayer> start(Audio audio, OnEnd on_end);

  // Stops the sound; `on_end` is not called afterwards.
  ~PcmPlayer();
  PcmPlayer(const PcmPlayer&) = delete;
  PcmPlayer& operator=(const PcmPlayer&) = delete;

 private:
  PcmPlayer(OnEnd on_end, std::chrono::milliseconds duration);
  core::Status play(Audio audio);
  void fail(std::string error);
  void finish(core::Status outcome);
  void stop_watching();
  static gboolean on_bus_message(GstBus* bus, GstMessage* message, gpointer self);

  OnEnd on_end_;
  std::chrono::milliseconds duration_;
  std::chrono::steady_clock::time_point started_;
  GstOwner<GstElement> pipeline_;
  GstOwner<GstBus> bus_;
  bool watching_ = false;
  glib::Timeout watchdog_;
  glib::Timeout deferred_end_;
};

}  // namespace quorvo::speech::detail
