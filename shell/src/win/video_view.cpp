#include "win/video_view.hpp"

#include <cmath>
#include <system_error>

#include "core/folder_size.hpp"
#include "core/frame_policy.hpp"
#include "core/shell_log.hpp"
#include "win/environment_options.hpp"
#include "win/page_walls.hpp"
#include "win/render_process_end.hpp"
#include "win/webview2_handlers.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

using Clock = core::LoadRecovery::Clock;
using Failure = core::LoadRecovery::Failure;
using Overuse = core::LoadRecovery::Overuse;

constexpr UINT kTickMs = 1000;
// The data folder is walked every this many ticks: a few hundred files for a
// player, and at most the bound's worth of disk blocks for a page that
// fills it.
constexpr unsigned kStorageEveryTicks = 2;

}  // namespace

VideoView::VideoView()
    : recovery_({true, ""}, core::kVideoPageRules), cpu_(core::video_cpu_bound()) {}

VideoView::~VideoView() { stop_impl(); }

void VideoView::bind(HWND parent, std::filesystem::path data_folder) {
  parent_ = parent;
  data_folder_ = std::move(data_folder);
  if (!uri_.empty()) begin();
}

bool VideoView::on_timer(UINT_PTR id) {
  if (id == kTickTimer) {
    const auto now = Clock::now();
    carry_out(recovery_.tick(now));
    watch_processes();
    for (const auto& line : noise_.due(now)) core::log_line(line);
    return true;
  }
  if (id != kReloadTimer) return false;
  KillTimer(parent_, kReloadTimer);
  recovery_.reload_due();
  load();
  return true;
}

void VideoView::show_impl(const std::string& uri, bool muted) {
  if (!uri_.empty() && uri == uri_) {
    mute_impl(muted);
    return;
  }
  stop_impl();
  uri_ = uri;
  muted_ = muted;
  recovery_.set_origin(core::origin_for_log(uri_));
  if (parent_ != nullptr) begin();
}

void VideoView::begin() {
  SetTimer(parent_, kTickTimer, kTickMs, nullptr);
  load();
}

// The view, once there is one, goes to the page; until then, it does as soon
// as it is made. The arrival bound counts from here either way.
void VideoView::load() {
  if (uri_.empty()) return;
  recovery_.load_requested(Clock::now());
  if (!view_) {
    create();
    return;
  }
  view_->Navigate(widen(uri_).c_str());
}

// What an earlier run of the program left in the folder goes first: the
// environment is the only one to use it, and nothing of the page is kept
// from one run to the next.
void VideoView::start_engine() {
  std::error_code ignored;
  std::filesystem::remove_all(data_folder_, ignored);
  ICoreWebView2EnvironmentOptions* options =
      make_environment_options({kVideoEngineArguments, false});
  auto* created =
      EnvironmentCreated::make([this](HRESULT result, ICoreWebView2Environment* environment) {
        creating_ = false;
        if (FAILED(result) || environment == nullptr) {
          creation_failed(result);
          return S_OK;
        }
        environment_ = environment;
        if (!uri_.empty()) create();
        return S_OK;
      });
  creating_ = true;
  const HRESULT result =
      CreateCoreWebView2EnvironmentWithOptions(nullptr, data_folder_.c_str(), options, created);
  created->Release();
  options->Release();
  if (FAILED(result)) {
    creating_ = false;
    creation_failed(result);
  }
}

void VideoView::create() {
  if (creating_ || controller_ || parent_ == nullptr) return;
  if (!environment_) {
    start_engine();
    return;
  }
  creating_ = true;
  auto* created =
      ControllerCreated::make([this](HRESULT result, ICoreWebView2Controller* controller) {
        creating_ = false;
        if (FAILED(result) || controller == nullptr) {
          creation_failed(result);
          return S_OK;
        }
        if (uri_.empty()) {  // stopped meanwhile
          controller->Close();
          return S_OK;
        }
        controller_ = controller;
        controller_->get_CoreWebView2(view_.GetAddressOf());
        configure();
        apply();
        view_->Navigate(widen(uri_).c_str());
        return S_OK;
      });
  const HRESULT result = environment_->CreateCoreWebView2Controller(parent_, created);
  created->Release();
  if (FAILED(result)) {
    creating_ = false;
    creation_failed(result);
  }
}

// An engine that cannot be started or a view that cannot be made is a page
// that did not load: tried again, with backoff.
void VideoView::creation_failed(HRESULT result) {
  if (uri_.empty()) return;
  carry_out(recovery_.failed(Failure::kOther, "WebView2: " + error_text(result), Clock::now()));
}

// A page may repeat what the walls refuse without end: counted, one line a minute.
void VideoView::note(core::PageNoise::Kind kind) {
  const auto origin = core::origin_for_log(uri_);
  if (auto line = noise_.noted(kind, core::noise_line(kind, origin), origin, Clock::now())) {
    core::log_line(*line);
  }
}

void VideoView::configure() {
  lock_settings(view_);
  ComPtr<ICoreWebView2Settings> settings;
  // A page that did not arrive leaves the region empty, not the engine's error text.
  if (SUCCEEDED(view_->get_Settings(settings.GetAddressOf())))
    settings->put_IsBuiltInErrorPageEnabled(FALSE);
  // The page may change what its frames hold, never what the view holds.
  raise_walls(
      view_,
      [this](std::string_view uri) {
        return !recovery_.page_in() && core::video_page_may_load(uri);
      },
      [this](core::PageNoise::Kind kind) { note(kind); });
  on<ContentLoading>([&](auto* h, auto* t) { return view_->add_ContentLoading(h, t); },
                     [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                       // Reported once the new document is committed: started
                       // and committed at once, as for the panel.
                       recovery_.started(Clock::now());
                       recovery_.committed();
                       return S_OK;
                     });
  on<NavigationCompleted>(
      [&](auto* h, auto* t) { return view_->add_NavigationCompleted(h, t); },
      [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        BOOL success = TRUE;
        if (FAILED(args->get_IsSuccess(&success)) || success != FALSE) return S_OK;
        COREWEBVIEW2_WEB_ERROR_STATUS error = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
        args->get_WebErrorStatus(&error);
        // The walls' refusals and the shell's own stops are reported as cancelled.
        const auto kind = error == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                              ? Failure::kCancelled
                              : Failure::kOther;
        carry_out(
            recovery_.failed(kind, "WebView2 web error " + std::to_string(error), Clock::now()));
        return S_OK;
      });
  on<ProcessFailed>([&](auto* h, auto* t) { return view_->add_ProcessFailed(h, t); },
                    [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                      COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                      args->get_ProcessFailedKind(&kind);
                      if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED) {
                        carry_out(recovery_.process_ended(process_end_of(args), Clock::now()));
                      } else if (kind == COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED) {
                        // The environment is the video page's alone: a new one is made
                        // for the reload, and the panel goes on.
                        core::log_line("the video page's engine process exited");
                        const auto step = recovery_.process_ended(
                            core::LoadRecovery::ProcessEnd::kCrashed, Clock::now());
                        drop_engine();
                        carry_out(step);
                      }
                      // An unresponsive renderer is left to the pings, with the Linux bound.
                      return S_OK;
                    });
}

void VideoView::place_impl(const core::VideoArea& area) {
  area_ = area;
  apply();
}

void VideoView::mute_impl(bool muted) {
  muted_ = muted;
  apply();
}

void VideoView::stop_impl() {
  if (parent_ != nullptr) {
    KillTimer(parent_, kTickTimer);
    KillTimer(parent_, kReloadTimer);
  }
  recovery_.stop();
  uri_.clear();
  if (controller_) controller_->Close();
  controller_.Reset();
  view_.Reset();
  cpu_.restart();
  storage_.restart();
  renderers_.clear();
}

void VideoView::drop_engine() {
  if (controller_) controller_->Close();
  controller_.Reset();
  view_.Reset();
  environment_.Reset();
  renderers_.clear();
  cpu_.restart();
}

void VideoView::apply() {
  if (!controller_ || !view_) return;
  // CSS pixels of an unzoomed panel, scaled to the window's pixels.
  const double scale = GetDpiForWindow(parent_) / 96.0;
  const RECT bounds{static_cast<LONG>(std::lround(area_.x * scale)),
                    static_cast<LONG>(std::lround(area_.y * scale)),
                    static_cast<LONG>(std::lround((area_.x + area_.width) * scale)),
                    static_cast<LONG>(std::lround((area_.y + area_.height) * scale))};
  controller_->put_Bounds(bounds);
  controller_->put_IsVisible(area_.visible ? TRUE : FALSE);
  if (auto view8 = query<ICoreWebView2_8>(view_, IID_ICoreWebView2_8))
    view8->put_IsMuted(muted_ ? TRUE : FALSE);
}

// The same steps, in the same order, as the Linux video view carries out.
void VideoView::carry_out(const core::LoadRecovery::Step& step) {
  if (uri_.empty()) return;
  for (const auto& line : step.lines) core::log_line(line.text);
  if (step.stop_loading && view_) view_->Stop();
  if (step.end_process) {
    // Every renderer of this environment is the video page's.
    for (const DWORD id : renderers_of(environment_)) end_process(id);
  }
  if (step.ping && view_) ping(*step.ping);
  if (step.reload_in)
    SetTimer(parent_, kReloadTimer, static_cast<UINT>(step.reload_in->count()), nullptr);
}

// A script run in the page answers once its renderer is free again.
void VideoView::ping(std::uint64_t number) {
  auto* done = ExecuteScriptDone::make([this, number](HRESULT result, LPCWSTR) {
    if (SUCCEEDED(result) && !uri_.empty()) recovery_.ping_answered(number);
    return S_OK;
  });
  view_->ExecuteScript(L"0", done);
  done->Release();
}

void VideoView::watch_processes() {
  if (!view_ || recovery_.reload_pending() || !recovery_.page_in()) return;
  const auto now = Clock::now();
  auto renderers = renderers_of(environment_);
  std::chrono::milliseconds cpu{0};
  for (const DWORD id : renderers) cpu += cpu_time_of(id);
  if (renderers != renderers_) cpu_.restart();  // one came or went: the sum starts over
  renderers_ = std::move(renderers);
  if (++ticks_ % kStorageEveryTicks == 0 && storage_.over(core::folder_kib(data_folder_))) {
    // Ending the renderers stops the page writing; what it wrote is then
    // cleared, and the page loaded again.
    carry_out(recovery_.overused(Overuse::kStorage, now));
    clear_stored_data();
    return;
  }
  if (cpu_.over(cpu, now)) carry_out(recovery_.overused(Overuse::kCpu, now));
}

// Everything the page stored in its profile: local storage, IndexedDB, the
// Cache API, cookies, the HTTP cache. Asynchronous; an engine too old to
// clear leaves it to the next start of the program, which removes the folder.
void VideoView::clear_stored_data() {
  auto view13 = query<ICoreWebView2_13>(view_, IID_ICoreWebView2_13);
  ComPtr<ICoreWebView2Profile> profile;
  if (!view13 || FAILED(view13->get_Profile(profile.GetAddressOf())) || !profile) return;
  auto profile2 = query<ICoreWebView2Profile2>(profile, IID_ICoreWebView2Profile2);
  if (!profile2) return;
  auto* cleared = BrowsingDataCleared::make([](HRESULT) { return S_OK; });
  profile2->ClearBrowsingDataAll(cleared);
  cleared->Release();
}

}  // namespace quorvo::win
