/*
 * Runs the script "1" asynchronously in the view and, once it finishes uncancelled, hands the
 * ping's number back to the recovery object.
 */
#include "gtk/web_process_ping.hpp"

#include <memory>

namespace quorvo::gtk {
namespace {

struct Ping {
  core::LoadRecovery* recovery;
  std::uint64_t number;
};

}  // namespace

void ping_web_process(WebKitWebView* view, const char* world, GCancellable* cancellable,
                      core::LoadRecovery& recovery, std::uint64_t number) {
  auto ping = std::make_unique<Ping>(Ping{&recovery, number});
  webkit_web_view_evaluate_javascript(
      view, "1", -1, world, nullptr, cancellable,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        // Takes back the ownership given up by release() at the call, so the ping is freed even
        // when cancelled.
        const std::unique_ptr<Ping> sent(static_cast<Ping*>(data));
        GError* error = nullptr;
        JSCValue* value =
            webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
        if (value != nullptr) g_object_unref(value);
        // Must be worked out before the error is freed; after a cancel the recovery object may be
        // gone, so its pointer is not followed.
        const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
        if (error != nullptr) g_error_free(error);
        // Any answer, even an error, came from a process that runs.
        if (!cancelled) sent->recovery->ping_answered(sent->number);
      },
      ping.release());
}

}  // namespace quorvo::gtk
