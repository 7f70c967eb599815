/*
 * Plays one block of samples through a GStreamer pipeline and reports a single outcome. start arms
 * a watchdog and calls play, which queues the whole audio and its end of stream before playback
 * begins. The end message, the watchdog and the deferred end set by fail all lead to finish, which
 * empties on_end_ before calling it, so a later report does nothing. The timers and the bus watch
 * hold a raw pointer to the player, so they must not outlive it.
 */
#include "pcm_player.hpp"

#include <gst/app/gstappsrc.h>

#include <utility>
#include <vector>

namespace quorvo::speech::detail {
namespace {

using namespace std::chrono_literals;

// Extra time past the audio's length before an end that never came is taken
// for a stalled output (a suspended sink, a server that stopped reading):
// long enough for a busy PC's late end, short next to the document's bound
// on a phrase.
constexpr auto kWatchdogSlack = 4000ms;

core::Status ensure_gstreamer() {
  GError* error = nullptr;
  if (gst_init_check(nullptr, nullptr, &error)) return core::success();
  std::string text = error != nullptr ? error->message : "erro desconhecido";
  g_clear_error(&error);
  return core::failure("GStreamer indisponível: " + text);
}

// The vector moves to the heap so that its data outlives this call. The size is in bytes: 22050
// samples give 44100.
GstBuffer* wrap_samples(std::vector<std::int16_t> samples) {
  // The buffer owns the samples and frees them through the function given.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
  auto* owned = new std::vector<std::int16_t>(std::move(samples));
  const gsize bytes = owned->size() * sizeof(std::int16_t);
  return gst_buffer_new_wrapped_full(
      GST_MEMORY_FLAG_READONLY, owned->data(), bytes, 0, bytes, owned,
      // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
      [](gpointer p) { delete static_cast<std::vector<std::int16_t>*>(p); });
}

GstCaps* pcm_caps(int sample_rate) {
  const char* format = G_BYTE_ORDER == G_LITTLE_ENDIAN ? "S16LE" : "S16BE";
  return gst_caps_new_simple("audio/x-raw", "format", G_TYPE_STRING, format, "rate", G_TYPE_INT,
                             sample_rate, "channels", G_TYPE_INT, 1, "layout", G_TYPE_STRING,
                             "interleaved", nullptr);
}

core::Result<GstOwner<GstElement>> build_pipeline() {
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(
      "appsrc name=src format=time ! audioconvert ! audioresample ! autoaudiosink", &error);
  // gst_parse_launch can set an error and still return a partial pipeline, which is released here.
  if (error != nullptr) {
    std::string text = error->message;
    g_clear_error(&error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return core::failure("pipeline de áudio: " + text);
  }
  // The new pipeline has a floating reference; sinking it gives the owner one of its own to
  // release.
  return GstOwner<GstElement>(GST_ELEMENT(gst_object_ref_sink(pipeline)));
}

// With no output it can open, autoaudiosink plays into a fake sink that
// reports success: the sound would be lost without a word.
bool plays_into_fake_sink(GstElement* pipeline) {
  GstIterator* elements = gst_bin_iterate_recurse(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  bool fake = false;
  while (!fake && gst_iterator_next(elements, &item) == GST_ITERATOR_OK) {
    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
    fake = factory != nullptr &&
           g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "fakesink") == 0;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(elements);
  return fake;
}

}  // namespace

PcmPlayer::PcmPlayer(OnEnd on_end, std::chrono::milliseconds duration)
    : on_end_(std::move(on_end)), duration_(duration), started_(std::chrono::steady_clock::now()) {}

std::unique_ptr<PcmPlayer> PcmPlayer::start(Audio audio, OnEnd on_end) {
  // 33075 samples at 22050 Hz last 1.5 s, so duration is 1500 ms and the watchdog is set for 5500
  // ms.
  const auto duration = std::chrono::milliseconds(static_cast<long long>(audio.seconds() * 1000));
  std::unique_ptr<PcmPlayer> player(new PcmPlayer(std::move(on_end), duration));
  PcmPlayer* self = player.get();
  player->watchdog_ = glib::Timeout(duration + kWatchdogSlack, [self] {
    self->finish(core::failure("a saída de áudio não tocou a fala até o fim"));
  });
  // A failed start is also reported from a timer, so on_end does not run before the caller holds
  // the player.
  if (auto played = player->play(std::move(audio)); !played) player->fail(played.error().message);
  return player;
}

core::Status PcmPlayer::play(Audio audio) {
  if (auto started = ensure_gstreamer(); !started) return started;
  auto built = build_pipeline();
  if (!built) return built.error();
  pipeline_ = std::move(built).value();

  GstOwner<GstElement> src(gst_bin_get_by_name(GST_BIN(pipeline_.get()), "src"));
  GstCaps* caps = pcm_caps(audio.sample_rate);
  gst_app_src_set_caps(GST_APP_SRC(src.get()), caps);
  gst_caps_unref(caps);
  GstBuffer* buffer = wrap_samples(std::move(audio.samples));
  GST_BUFFER_PTS(buffer) = 0;
  GST_BUFFER_DURATION(buffer) = std::chrono::nanoseconds(duration_).count();
  gst_app_src_push_buffer(GST_APP_SRC(src.get()), buffer);  // takes the buffer
  gst_app_src_end_of_stream(GST_APP_SRC(src.get()));

  bus_.reset(gst_element_get_bus(pipeline_.get()));
  watching_ = gst_bus_add_watch(bus_.get(), on_bus_message, this) != 0;
  // autoaudiosink picks its real sink on leaving the NULL state, so the fake sink can be looked
  // for only after this change.
  if (gst_element_set_state(pipeline_.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE ||
      plays_into_fake_sink(pipeline_.get()))
    return core::failure("saída de áudio indisponível");
  return core::success();
}

// Playback failed: keep the caller's pacing by ending when the audio would
// have ended, and hand over the reason.
void PcmPlayer::fail(std::string error) {
  if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  PcmPlayer* self = this;
  // With 2500 ms of audio and a failure after 400 ms, the end comes 2100 ms later; once the full
  // length has passed, the delay is 0. The watchdog stays armed until finish clears it.
  deferred_end_ =
      glib::Timeout(std::max(duration_ - elapsed, std::chrono::milliseconds(0)),
                    [self, error = std::move(error)] { self->finish(core::failure(error)); });
}

void PcmPlayer::finish(core::Status outcome) {
  if (!on_end_) return;
  // Either timer may be the one running now; Timeout lets a callback destroy its own timer.
  watchdog_ = glib::Timeout();
  deferred_end_ = glib::Timeout();
  stop_watching();
  if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
  // Moved to a local first, since on_end may destroy the player and the member with it.
  auto on_end = std::exchange(on_end_, nullptr);
  on_end(std::move(outcome));  // may destroy this player: nothing after
}

gboolean PcmPlayer::on_bus_message(GstBus*, GstMessage* message, gpointer data) {
  auto* self = static_cast<PcmPlayer*>(data);
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
      self->finish(core::success());  // may destroy self
      return G_SOURCE_REMOVE;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      std::string text = error != nullptr ? error->message : "erro de reprodução";
      g_clear_error(&error);
      // Later bus messages must not restart the wait or report a success in place of this error.
      self->stop_watching();
      self->fail("reprodução falhou: " + text);
      return G_SOURCE_REMOVE;
    }
    default:
      return G_SOURCE_CONTINUE;
  }
}

// The flag lets finish and the destructor both call this, and covers a player that failed before
// it had a bus.
void PcmPlayer::stop_watching() {
  if (watching_) gst_bus_remove_watch(bus_.get());
  watching_ = false;
}

PcmPlayer::~PcmPlayer() {
  stop_watching();
  // GStreamer needs an element in the NULL state before its last reference goes, so this comes
  // before the members are destroyed.
  if (pipeline_) gst_element_set_state(pipeline_.get(), GST_STATE_NULL);
}

}  // namespace quorvo::speech::detail
