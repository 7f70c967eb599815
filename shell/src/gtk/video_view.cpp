#include "gtk/video_view.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/data_dir.hpp"
#include "core/frame_policy.hpp"
#include "core/shell_log.hpp"
#include "gtk/acceleration_policy.hpp"
#include "gtk/engine_processes.hpp"
#include "gtk/process_end.hpp"
#include "gtk/web_process_ping.hpp"

namespace quorvo::gtk {
namespace {

using Clock = core::LoadRecovery::Clock;
using Kind = core::PageNoise::Kind;

// A world of the shell's own in the video page, for the pings.
constexpr const char* kPingWorld = "quorvo-video";
// A player needs a few hundred MiB; a page that grows past this is ended.
constexpr guint kMemoryLimitMb = 768;
std::string_view text_of(const char* text) { return text != nullptr ? text : ""; }

std::string_view uri_of(WebKitURIRequest* request) {
  return text_of(request != nullptr ? webkit_uri_request_get_uri(request) : nullptr);
}

// An ephemeral context (nothing of the page is kept on disk, and all it
// keeps goes with the context) whose web processes are ended above the
// memory limit.
WebKitWebContext* make_context() {
  const GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new_ephemeral());
  WebKitMemoryPressureSettings* memory = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(memory, kMemoryLimitMb);
  webkit_memory_pressure_settings_set_kill_threshold(memory, 1.0);
  webkit_memory_pressure_settings_set_poll_interval(memory, 1.0);
  auto* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data.get(),
                                      "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  return context;
}

// A response the engine would turn into a download: an attachment, or a
// type it cannot show.
bool is_download(WebKitResponsePolicyDecision* decision) {
  if (webkit_response_policy_decision_is_mime_type_supported(decision) == FALSE) return true;
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(decision);
  SoupMessageHeaders* headers =
      response != nullptr ? webkit_uri_response_get_http_headers(response) : nullptr;
  const char* disposition =
      headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
  return disposition != nullptr && g_ascii_strncasecmp(disposition, "attachment", 10) == 0;
}

Kind dialog_kind(WebKitScriptDialogType type) {
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      return Kind::kAlert;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      return Kind::kConfirm;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return Kind::kPrompt;
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      return Kind::kLeaveConfirm;
  }
  return Kind::kAlert;
}

}  // namespace

VideoView::VideoView(core::MutedWriters& output)
    : recovery_({true, ""}, core::kVideoPageRules),
      output_(output),
      cpu_(core::video_cpu_bound()),
      pings_(g_cancellable_new()) {}

VideoView::~VideoView() {
  stop_impl();
  disconnect(context_handlers_);
  if (overlay_ != nullptr) disconnect(window_handlers_);
}

void VideoView::connect(std::vector<Handler>& into, gpointer instance, const char* signal,
                        GCallback callback) {
  into.push_back({instance, g_signal_connect(instance, signal, callback, this)});
}

void VideoView::disconnect(std::vector<Handler>& handlers) {
  for (const auto& h : handlers) {
    if (g_signal_handler_is_connected(h.instance, h.id) != FALSE) {
      g_signal_handler_disconnect(h.instance, h.id);
    }
  }
  handlers.clear();
}

void VideoView::attach(GtkWindow* window) {
  GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
  overlay_ = gtk_overlay_new();
  g_object_ref(content);
  gtk_container_remove(GTK_CONTAINER(window), content);
  gtk_container_add(GTK_CONTAINER(overlay_), content);
  g_object_unref(content);
  gtk_container_add(GTK_CONTAINER(window), overlay_);
  connect(window_handlers_, overlay_, "get-child-position",
          G_CALLBACK(&VideoView::on_child_position));
  // The overlay holds the panel's view too: both handlers go before either
  // is finalized.
  connect(window_handlers_, overlay_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
            auto* video = static_cast<VideoView*>(self);
            video->stop_impl();
            disconnect(video->window_handlers_);
            video->overlay_ = nullptr;
          }));
  if (WEBKIT_IS_WEB_VIEW(content)) {
    // The panel's view is the document guard's to watch; this handler only
    // learns that a new document started there (which says again what the
    // video region shows). It cannot outlive the view: the view is a child
    // of the overlay, whose destroy handler disconnects it, and so does the
    // destructor.
    connect(window_handlers_, content, "load-changed",
            G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
              if (event == WEBKIT_LOAD_STARTED) static_cast<VideoView*>(self)->stop_impl();
            }));
  }
}

void VideoView::show_impl(const std::string& uri, bool muted) {
  if (view_ != nullptr && uri == uri_) {
    mute_impl(muted);
    return;
  }
  stop_impl();
  if (overlay_ == nullptr) return;
  uri_ = uri;
  recovery_.set_origin(origin());
  muted_ = muted;
  build_view();
  load();
  update_visibility();
  tick_timer_ = glib::Timeout::repeating(std::chrono::milliseconds(1000), [this] {
    const auto now = Clock::now();
    carry_out(recovery_.tick(now));
    watch_processes();
    note_output();
    for (const auto& line : noise_.due(now)) core::log_line(line);
  });
}

void VideoView::place_impl(const core::VideoArea& area) {
  area_ = area;
  update_visibility();
}

void VideoView::mute_impl(bool muted) {
  muted_ = muted;
  if (view_ != nullptr) webkit_web_view_set_is_muted(view_, muted ? TRUE : FALSE);
}

void VideoView::stop_impl() {
  g_cancellable_cancel(pings_.get());
  pings_ = GObjectPtr<GCancellable>(g_cancellable_new());
  tick_timer_ = glib::Timeout();
  reload_timer_ = glib::Timeout();
  recovery_.stop();
  end_view();
  // Its last lines are passed on: a process id that is free again may be
  // taken by any process.
  processes_.clear();
  mute_own();
  uri_.clear();
  storage_.restart();
}

void VideoView::end_view() {
  if (view_ == nullptr) return;
  disconnect(view_handlers_);
  // Destroying the view ends its web process.
  gtk_widget_destroy(GTK_WIDGET(view_));
  view_ = nullptr;
  cpu_.restart();
}

void VideoView::build_view() {
  const auto before = pids_of(engine_processes());
  // Made at the first page shown: a context brings its own network process,
  // which a template without a video region never needs.
  if (!context_) {
    context_ = GObjectPtr<WebKitWebContext>(make_context());
    connect(context_handlers_, context_.get(), "download-started",
            G_CALLBACK(&VideoView::on_download));
  }
  const GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  webkit_settings_set_hardware_acceleration_policy(settings.get(), acceleration_policy());
  webkit_settings_set_enable_developer_extras(settings.get(), FALSE);
  // Nothing the page writes reaches the shell's output.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings.get(), FALSE);
  webkit_settings_set_media_playback_requires_user_gesture(settings.get(), FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings.get(), FALSE);
  webkit_settings_set_enable_fullscreen(settings.get(), FALSE);
  const GObjectPtr<WebKitWebsitePolicies> policies(
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr));
  view_ =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(), "settings",
                                   settings.get(), "website-policies", policies.get(), nullptr));
  webkit_web_view_set_is_muted(view_, muted_ ? TRUE : FALSE);
  // The operator's keys stay with the panel; clicks fall through to it.
  gtk_widget_set_can_focus(GTK_WIDGET(view_), FALSE);
  connect(view_handlers_, view_, "decide-policy", G_CALLBACK(&VideoView::on_decide_policy));
  connect(view_handlers_, view_, "load-changed", G_CALLBACK(&VideoView::on_load_changed));
  connect(view_handlers_, view_, "load-failed", G_CALLBACK(&VideoView::on_load_failed));
  connect(view_handlers_, view_, "web-process-terminated", G_CALLBACK(&VideoView::on_terminated));
  connect(view_handlers_, view_, "context-menu",
          G_CALLBACK(+[](WebKitWebView*, WebKitContextMenu*, GdkEvent*, WebKitHitTestResult*,
                         gpointer) -> gboolean { return TRUE; }));
  connect(view_handlers_, view_, "script-dialog", G_CALLBACK(&VideoView::on_script_dialog));
  connect(view_handlers_, view_, "print", G_CALLBACK(&VideoView::on_print));
  connect(view_handlers_, view_, "create", G_CALLBACK(&VideoView::on_create));
  connect(view_handlers_, view_, "authenticate", G_CALLBACK(&VideoView::on_authenticate));
  connect(view_handlers_, view_, "permission-request", G_CALLBACK(&VideoView::on_permission));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), GTK_WIDGET(view_));
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), GTK_WIDGET(view_), TRUE);
  found_processes(before);
}

void VideoView::load() {
  // The engine starts the view's web process (again, after one ended) as
  // the load is asked for: what appears meanwhile is this view's.
  const auto before = pids_of(engine_processes());
  recovery_.load_requested(Clock::now());
  webkit_web_view_load_uri(view_, uri_.c_str());
  found_processes(before);
}

void VideoView::found_processes(const std::set<pid_t>& before) {
  for (const auto pid : pids_of(engine_processes())) {
    if (!before.contains(pid)) processes_.insert(pid);
  }
  mute_own();
}

void VideoView::mute_own() {
  output_.mute_only(std::set<int>(processes_.begin(), processes_.end()));
}

// What the view's web processes wrote since the last tick: the engine's
// warnings, which a page can provoke by the thousand, counted by line.
void VideoView::note_output() {
  const auto lines = output_.take_count();
  if (lines > 0) note(Kind::kEngineOutput, core::noise_line(Kind::kEngineOutput, origin()), lines);
}

// Ends the view and its context, with everything the page kept there, and
// starts a new one, which the reload then loads.
void VideoView::renew_context() {
  end_view();
  disconnect(context_handlers_);
  context_.reset();
  build_view();
  update_visibility();
}

void VideoView::watch_processes() {
  if (view_ == nullptr || recovery_.reload_pending() || !recovery_.page_in()) return;
  const auto now = Clock::now();
  std::chrono::milliseconds cpu{0};
  long long network_kib = 0;
  std::set<pid_t> alive;
  for (const auto& p : engine_processes()) {
    if (p.network()) network_kib += p.rss_kib;
    if (!processes_.contains(p.pid) || p.network()) continue;
    alive.insert(p.pid);
    cpu += p.cpu;
  }
  if (alive != processes_) {
    cpu_.restart();  // one ended: the sum starts over
    processes_ = std::move(alive);
    mute_own();
  }
  // What the page keeps (Blobs, IndexedDB, Cache API, local storage) lives
  // in memory of the engine's network process, which WebKitGTK shares
  // between contexts: the panel's requests go through it too. When that
  // process grows past the bound while the page is in, the page's context is
  // dropped with all it stored there.
  if (storage_.over(network_kib)) {
    auto step = recovery_.overused(core::LoadRecovery::Overuse::kStorage, now);
    // Ending the web process would keep what the page stored: the context goes.
    step.end_process = false;
    renew_context();
    carry_out(step);
    return;
  }
  if (cpu_.over(cpu, now)) carry_out(recovery_.overused(core::LoadRecovery::Overuse::kCpu, now));
}

void VideoView::note(Kind kind, std::string first, std::uint64_t events) {
  if (auto line = noise_.noted(kind, std::move(first), origin(), Clock::now(), events)) {
    core::log_line(*line);
  }
}

void VideoView::note(Kind kind) { note(kind, core::noise_line(kind, origin())); }

void VideoView::update_visibility() {
  if (view_ == nullptr) return;
  const bool shown = area_.visible && area_.width >= 1 && area_.height >= 1;
  gtk_widget_set_visible(GTK_WIDGET(view_), shown ? TRUE : FALSE);
  if (shown) gtk_widget_queue_resize(GTK_WIDGET(view_));
}

gboolean VideoView::on_child_position(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation,
                                      gpointer self) {
  auto* video = static_cast<VideoView*>(self);
  if (child != GTK_WIDGET(video->view_)) return FALSE;
  const auto& a = video->area_;
  const auto left = std::lround(a.x);
  const auto top = std::lround(a.y);
  allocation->x = static_cast<int>(left);
  allocation->y = static_cast<int>(top);
  allocation->width = static_cast<int>(std::max(1L, std::lround(a.x + a.width) - left));
  allocation->height = static_cast<int>(std::max(1L, std::lround(a.y + a.height) - top));
  return TRUE;
}

std::string VideoView::origin() const { return core::origin_for_log(uri_); }

void VideoView::carry_out(const core::LoadRecovery::Step& step) {
  if (view_ == nullptr) return;
  for (const auto& line : step.lines) core::log_line(line.text);
  if (step.stop_loading) webkit_web_view_stop_loading(view_);
  if (step.end_process) webkit_web_view_terminate_web_process(view_);
  if (step.ping) ping_web_process(view_, kPingWorld, pings_.get(), recovery_, *step.ping);
  if (step.reload_in) {
    reload_timer_ = glib::Timeout(*step.reload_in, [this] {
      reload_timer_ = glib::Timeout();
      recovery_.reload_due();
      load();
    });
  }
}

gboolean VideoView::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                     WebKitPolicyDecisionType type, gpointer self) {
  auto* video = static_cast<VideoView*>(self);
  const auto refuse = [&](Kind kind, std::string_view what, std::string_view uri) {
    video->note(kind, "refused " + std::string(what) + ' ' + core::origin_for_log(uri));
    webkit_policy_decision_ignore(decision);
    return TRUE;
  };
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const auto uri = uri_of(webkit_navigation_action_get_request(action));
      if (core::video_page_may_load(uri)) return FALSE;
      return refuse(Kind::kLoad, "a navigation in the video page to", uri);
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      return refuse(Kind::kWindow, "a new window from the video page for",
                    uri_of(webkit_navigation_action_get_request(action)));
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const auto uri = uri_of(webkit_response_policy_decision_get_request(response));
      if (webkit_response_policy_decision_is_main_frame_main_resource(response) != FALSE &&
          video->recovery_.page_in()) {
        // The page may change what its frames hold, never what the view holds.
        return refuse(Kind::kLoad, "to navigate the video page away to", uri);
      }
      if (!core::video_page_may_load(uri)) {
        return refuse(Kind::kLoad, "to load in the video page", uri);
      }
      if (is_download(response)) {
        video->note(Kind::kDownload);
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void VideoView::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* video = static_cast<VideoView*>(self);
  if (event == WEBKIT_LOAD_STARTED) video->recovery_.started(Clock::now());
  if (event == WEBKIT_LOAD_COMMITTED) video->recovery_.committed();
}

gboolean VideoView::on_load_failed(WebKitWebView*, WebKitLoadEvent, const char*, GError* error,
                                   gpointer self) {
  auto* video = static_cast<VideoView*>(self);
  if (error == nullptr) return FALSE;
  using Failure = core::LoadRecovery::Failure;
  const auto failure =
      error->domain == WEBKIT_POLICY_ERROR ? Failure::kRefused
      : g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) != FALSE
          ? Failure::kCancelled
          : Failure::kOther;
  const auto step = video->recovery_.failed(
      failure, std::string(g_quark_to_string(error->domain)) + ' ' + std::to_string(error->code),
      Clock::now());
  if (step.lines.empty()) return FALSE;
  video->carry_out(step);
  return TRUE;
}

void VideoView::on_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                              gpointer self) {
  auto* video = static_cast<VideoView*>(self);
  video->carry_out(video->recovery_.process_ended(process_end(reason), Clock::now()));
}

// Answered at once without showing anything: a modal dialog would freeze the
// page, and its text is the page's, never logged. confirm() answers false
// and prompt() null; leaving the page is always allowed, so no page can hold
// off a reload.
gboolean VideoView::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  static_cast<VideoView*>(self)->note(dialog_kind(type));
  return TRUE;
}

gboolean VideoView::on_print(WebKitWebView*, WebKitPrintOperation*, gpointer self) {
  static_cast<VideoView*>(self)->note(Kind::kPrint);
  return TRUE;
}

GtkWidget* VideoView::on_create(WebKitWebView*, WebKitNavigationAction*, gpointer self) {
  static_cast<VideoView*>(self)->note(Kind::kWindow);
  return nullptr;
}

// No prompt: the engine's own would appear in the video region and take the
// operator's keys, and what was typed would go to the page's server.
gboolean VideoView::on_authenticate(WebKitWebView*, WebKitAuthenticationRequest* request,
                                    gpointer self) {
  webkit_authentication_request_cancel(request);
  static_cast<VideoView*>(self)->note(Kind::kAuthentication);
  return TRUE;
}

gboolean VideoView::on_permission(WebKitWebView*, WebKitPermissionRequest* request, gpointer self) {
  webkit_permission_request_deny(request);
  static_cast<VideoView*>(self)->note(Kind::kPermission);
  return TRUE;
}

// Whatever starts a download in the page's context (an attachment, a link
// with `download`), nothing reaches the disk.
void VideoView::on_download(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  webkit_download_cancel(download);
  static_cast<VideoView*>(self)->note(Kind::kDownload);
}

}  // namespace quorvo::gtk
