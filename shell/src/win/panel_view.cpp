/*
 * Runs the panel's web view from engine start to close. start_engine creates the environment, and
 * attach, which needs it, creates the controller; configure then installs the handlers and chains
 * the scripts, and the first navigation comes last. Requests under the document home are answered
 * from the carried set, and JSON messages go through router_ and back. Load events, process ends
 * and timer ticks feed recovery_, whose steps carry_out performs. Callbacks arrive late by nature,
 * so closing_, view_ and document_number_ tell many of them whether they may still act.
 */
#include "win/panel_view.hpp"

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <shlwapi.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "core/embedded.hpp"
#include "core/frame_policy.hpp"
#include "core/options.hpp"
#include "core/shell_log.hpp"
#include "win/environment_options.hpp"
#include "win/page_walls.hpp"
#include "win/render_process_end.hpp"
#include "win/webview2_handlers.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

// Ids of timers on the main window. on_timer offers each id to video_ first, so an id that video_
// claims does not reach the panel.
constexpr UINT_PTR kReloadTimer = 1;
constexpr UINT_PTR kTickTimer = 2;

using Clock = core::LoadRecovery::Clock;

// The shell's scripts, in order, before the document's own: the channel
// WebView2 needs under the bridge, the bridge, the link opener (then the
// preset, when the policy gives one).
constexpr std::array<const char*, 3> kScripts = {"webview2-channel.js", "bridge.js",
                                                 "link-opener.js"};

// The engine runs added scripts in every frame, so the window.top test keeps the mark off framed
// documents; the ?. passes over a document that has no root element yet.
constexpr const wchar_t* kRecoveryMark =
    L"if (window === window.top) "
    L"document.documentElement?.setAttribute('data-quorvo-recuperacao', '');";

// Gives an empty text both for a name that is not carried and for a file that cannot be decoded;
// configure logs either case and goes on.
std::wstring carried_script(const char* name) {
  const auto* file = core::find_embedded(generated::shell_resources(), name);
  if (file == nullptr) return {};
  auto text = core::decode_embedded(*file);
  return text ? widen(text.value()) : std::wstring();
}

// "/lib/x.js" of "app://panel/lib/x.js?v=1#top"; nothing for another host.
std::optional<std::string> request_path(const std::string& uri) {
  const std::string home = core::kDocumentHome;  // "app://panel/"
  if (!uri.starts_with(home)) return std::nullopt;
  auto path = uri.substr(home.size() - 1);
  const auto end = path.find_first_of("?#");
  if (end != std::string::npos) path.resize(end);
  return path;
}

}  // namespace

// close() returns at once when it has already run, so closing the view before destroying it is
// fine.
PanelView::~PanelView() { close(); }

core::Status PanelView::start_engine(std::function<void()> ready, Failed failed) {
  ICoreWebView2EnvironmentOptions* options = make_environment_options();
  auto* created =
      EnvironmentCreated::make([this, ready = std::move(ready), failed](
                                   HRESULT result, ICoreWebView2Environment* environment) {
        if (FAILED(result) || environment == nullptr) {
          failed("WebView2: " + error_text(result));
          return S_OK;
        }
        // Stored before ready() runs, because ready may lead straight to attach, which creates the
        // controller from it.
        environment_ = environment;
        ready();
        return S_OK;
      });
  const HRESULT result = CreateCoreWebView2EnvironmentWithOptions(
      nullptr, setup_.data_folder.c_str(), options, created);
  // The local references end here; WebView2 holds its own on the handler until the callback has
  // run.
  created->Release();
  options->Release();
  if (FAILED(result)) {
    // The loader gives this code when no WebView2 runtime is found, so the user gets a message
    // that says what to install.
    if (result == HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND))
      return core::failure("o runtime do Microsoft Edge WebView2 não está instalado: " +
                           error_text(result));
    return core::failure("WebView2: " + error_text(result));
  }
  // Success means only that creation has begun; whether the engine started is told later through
  // ready or failed.
  return core::success();
}

// Call it once start_engine's ready has run, since environment_ is empty before that. The
// controller also comes asynchronously, so the view does not exist yet when this returns.
void PanelView::attach(MainWindow& window, core::Services services, Failed failed) {
  window_ = &window;
  // Filled before the router, which is built from the stored services and not from the parameter.
  services_.emplace(services);
  router_ = std::make_unique<core::CommandRouter>(*services_);
  // The video page's engine keeps its data apart from the panel's.
  video_.bind(window.handle(), setup_.data_folder / "video");
  auto* created =
      ControllerCreated::make([this, failed](HRESULT result, ICoreWebView2Controller* controller) {
        if (FAILED(result) || controller == nullptr) {
          failed("WebView2: " + error_text(result));
          return S_OK;
        }
        controller_ = controller;
        controller_->get_CoreWebView2(view_.GetAddressOf());
        configure(failed);
        return S_OK;
      });
  const HRESULT result = environment_->CreateCoreWebView2Controller(window.handle(), created);
  created->Release();
  if (FAILED(result)) failed("WebView2: " + error_text(result));
}

// The order matters: walls, document server, bridge and event handlers are all in place before
// add_scripts starts the chain that ends in the first navigation, so the first document already
// meets them.
void PanelView::configure(Failed /*failed*/) {
  // Opaque black, alpha first, shows until a page paints. A runtime without this interface keeps
  // its own default.
  if (auto controller2 = query<ICoreWebView2Controller2>(controller_, IID_ICoreWebView2Controller2))
    controller2->put_DefaultBackgroundColor(COREWEBVIEW2_COLOR{255, 0, 0, 0});
  RECT client{};
  GetClientRect(window_->handle(), &client);
  // resize() drops sizes that arrive before the controller exists, so the bounds are taken from
  // the window as it is now.
  resize(client);
  controller_->put_IsVisible(TRUE);
  controller_->MoveFocus(COREWEBVIEW2_MOVE_FOCUS_REASON_PROGRAMMATIC);

  lock_settings(view_);
  raise_walls(view_, [](std::string_view uri) {
    return core::top_frame_may_load(uri, core::kDocumentIndex);
  });
  serve_documents();
  open_bridge();
  watch_processes();
  on<NavigationCompleted>(
      [&](auto* h, auto* t) { return view_->add_NavigationCompleted(h, t); },
      [this](ICoreWebView2*, ICoreWebView2NavigationCompletedEventArgs* args) {
        // The mark has reached the recovery document; later loads go unmarked.
        if (!recovery_script_id_.empty()) {
          view_->RemoveScriptToExecuteOnDocumentCreated(recovery_script_id_.c_str());
          recovery_script_id_.clear();
        }
        // Starts as TRUE so that a result which cannot be read is not counted as a failed load.
        BOOL success = TRUE;
        if (SUCCEEDED(args->get_IsSuccess(&success)) && success == FALSE) {
          COREWEBVIEW2_WEB_ERROR_STATUS error = COREWEBVIEW2_WEB_ERROR_STATUS_UNKNOWN;
          args->get_WebErrorStatus(&error);
          // A cancelled navigation, such as one replaced by a newer one, is passed as its own
          // kind, so recovery_ can tell it from a load that really broke.
          const auto kind = error == COREWEBVIEW2_WEB_ERROR_STATUS_OPERATION_CANCELED
                                ? core::LoadRecovery::Failure::kCancelled
                                : core::LoadRecovery::Failure::kOther;
          carry_out(
              recovery_.failed(kind, "WebView2 web error " + std::to_string(error), Clock::now()));
        }
        return S_OK;
      });
  on<ContentLoading>([&](auto* h, auto* t) { return view_->add_ContentLoading(h, t); },
                     [this](ICoreWebView2*, ICoreWebView2ContentLoadingEventArgs*) {
                       // ContentLoading comes before the document's scripts run, so its own
                       // requests carry the new number. A request taken under 1 and answered after
                       // the step to 2 fails the comparison in open_bridge and is not posted to
                       // the wrong document.
                       ++document_number_;
                       // The new document says again what the video region shows.
                       video_.stop();
                       // WebView2 reports a new top document once it is
                       // committed: started and committed at once.
                       recovery_.started(Clock::now());
                       recovery_.committed();
                       // The counterpart of recovery_load_started() in reload_for_recovery:
                       // statuses_ hears there that a recovery load begins and here that a
                       // document has arrived.
                       statuses_.document_committed();
                       return S_OK;
                     });
  scripts_.clear();
  for (const char* name : kScripts) {
    auto script = carried_script(name);
    // A missing script is logged but still added as an empty text, so the chain goes on and the
    // document loads.
    if (script.empty()) core::log_line(std::string("missing shell script ") + name);
    scripts_.push_back(std::move(script));
  }
  if (setup_.preset_script) scripts_.push_back(widen(*setup_.preset_script));
  // The tick is set to one second or to the ping interval, whichever is shorter: a ping_every of
  // 5000 ms gives 1000, one of 400 ms gives 400. A longer tick than the interval would make pings
  // late.
  const auto every = std::min(recovery_.rules().bounds.ping_every, core::LoadRecovery::ms(1000));
  SetTimer(window_->handle(), kTickTimer, static_cast<UINT>(every.count()), nullptr);
  // Noted before the scripts are added, so the time the chain takes counts as part of the load.
  recovery_.load_requested(Clock::now());
  add_scripts(0);
}

// One after the other, each once the last is in place, then the document.
void PanelView::add_scripts(std::size_t index) {
  // The end of the chain: with three carried scripts and no preset, indexes 0 to 2 add a script
  // and index 3 navigates. Navigating sooner could let the document start without a script that is
  // still being added.
  if (index == scripts_.size()) {
    view_->Navigate(widen(core::kDocumentIndex).c_str());
    return;
  }
  const auto& script = scripts_.at(index);
  // The result is not looked at, so a script the engine refuses does not keep the next ones or the
  // document from loading.
  auto* added = ScriptAdded::make([this, index](HRESULT, LPCWSTR) {
    add_scripts(index + 1);
    return S_OK;
  });
  view_->AddScriptToExecuteOnDocumentCreated(script.c_str(), added);
  added->Release();
}

void PanelView::serve_documents() {
  // Only URIs that match this pattern raise the handler below; the context covers scripts, styles,
  // images and fetches as well as the document.
  const std::wstring filter = widen(core::kDocumentHome) + L"*";
  view_->AddWebResourceRequestedFilter(filter.c_str(), COREWEBVIEW2_WEB_RESOURCE_CONTEXT_ALL);
  on<WebResourceRequested>(
      [&](auto* h, auto* t) { return view_->add_WebResourceRequested(h, t); },
      [this](ICoreWebView2*, ICoreWebView2WebResourceRequestedEventArgs* args) {
        ComPtr<ICoreWebView2WebResourceRequest> request;
        CoText uri;
        // Returning without a response leaves the request to the engine.
        if (FAILED(args->get_Request(request.GetAddressOf())) ||
            FAILED(request->get_Uri(uri.out())))
          return S_OK;
        const auto path = request_path(narrow(uri.get()));
        // A URI outside the home and a path the set does not hold both become a failure and get
        // the same 404. setup_.documents is a plain pointer, so its owner must keep the set alive
        // while the view serves requests.
        auto document = path ? setup_.documents->fetch(*path)
                             : core::Result<core::Document>(core::failure("outside the set"));
        ComPtr<ICoreWebView2WebResourceResponse> response;
        if (!document) {
          environment_->CreateWebResourceResponse(
              nullptr, 404, L"Not Found", L"Content-Type: text/plain", response.GetAddressOf());
        } else {
          const auto& bytes = document.value().bytes;
          ComPtr<IStream> stream;
          // SHCreateMemStream copies the bytes, so the stream outlives the local document. Attach
          // takes over the reference it returns; adding another would leak the stream.
          stream.Attach(SHCreateMemStream(reinterpret_cast<const BYTE*>(bytes.data()),
                                          static_cast<UINT>(bytes.size())));
          const auto headers = L"Content-Type: " + widen(document.value().content_type);
          environment_->CreateWebResourceResponse(stream.Get(), 200, L"OK", headers.c_str(),
                                                  response.GetAddressOf());
        }
        args->put_Response(response.Get());
        return S_OK;
      });
}

// The document's requests arrive as {id, cmd, args} from the top frame's
// channel script (webview2-channel.js) and are answered {id, ok, valor, erro}.
// Only the carried document may talk to the shell: frames have no channel,
// and a message from any other source is dropped.
void PanelView::open_bridge() {
  on<WebMessageReceived>(
      [&](auto* h, auto* t) { return view_->add_WebMessageReceived(h, t); },
      [this](ICoreWebView2*, ICoreWebView2WebMessageReceivedEventArgs* args) {
        CoText source;
        CoText json_text;
        if (FAILED(args->get_Source(source.out())) ||
            !core::top_frame_may_load(narrow(source.get()), core::kDocumentIndex) ||
            FAILED(args->get_WebMessageAsJson(json_text.out())))
          return S_OK;
        // With exceptions off, broken JSON gives a discarded value, which is not an object and so
        // is dropped by the next test.
        auto message = nlohmann::json::parse(narrow(json_text.get()), nullptr, false);
        // Without an id the page could not match an answer to its request, so none is sent.
        if (!message.is_object() || !message.contains("id")) return S_OK;
        const auto id = message["id"];
        // A missing cmd becomes null and missing args become {}, so the router gets both keys and
        // judges the command itself.
        nlohmann::json request = {{"cmd", message.value("cmd", nlohmann::json())},
                                  {"args", message.value("args", nlohmann::json::object())}};
        const auto number = document_number_;
        // The answer may come after this handler has returned, so the id and the document number
        // are captured by value.
        router_->handle(request, [this, id, number](core::Result<nlohmann::json> answer) {
          // view_ is empty after close(), and a changed number means the asking document is gone.
          if (!view_ || number != document_number_) return;
          nlohmann::json reply = {{"id", id}, {"ok", answer.ok()}};
          // Both keys are present in each reply, one of them null: a success with id 7 gives
          // {"id":7,"ok":true,"valor":...,"erro":null}, a failure has a null valor and the message
          // in erro.
          reply["valor"] = answer ? answer.value() : nlohmann::json();
          reply["erro"] = answer ? nlohmann::json() : nlohmann::json(answer.error().message);
          view_->PostWebMessageAsJson(widen(reply.dump()).c_str());
        });
        return S_OK;
      });
}

// The same rules, backoff and log lines as the Linux shell's document guard
// (core::LoadRecovery).
void PanelView::watch_processes() {
  on<ProcessFailed>([&](auto* h, auto* t) { return view_->add_ProcessFailed(h, t); },
                    [this](ICoreWebView2*, ICoreWebView2ProcessFailedEventArgs* args) {
                      // Processes that end while the view closes are expected and must not start a
                      // recovery.
                      if (closing_) return S_OK;
                      COREWEBVIEW2_PROCESS_FAILED_KIND kind{};
                      args->get_ProcessFailedKind(&kind);
                      switch (kind) {
                        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_EXITED:
                          // A renderer that the recovery itself had ended is reported here too, so
                          // the step after it is chosen in the same way as after a crash.
                          carry_out(recovery_.process_ended(process_end_of(args), Clock::now()));
                          break;
                        case COREWEBVIEW2_PROCESS_FAILED_KIND_RENDER_PROCESS_UNRESPONSIVE:
                          // The engine's own hang report; the recovery's pings decide, with
                          // the same bound as on Linux, when the process is ended.
                          break;
                        case COREWEBVIEW2_PROCESS_FAILED_KIND_BROWSER_PROCESS_EXITED:
                          // Every view of this engine is gone: the program ends with a
                          // failure status and is started again by its autostart.
                          core::log_line("the engine's browser process exited");
                          if (window_ != nullptr) window_->close();
                          break;
                        default:
                          // Frames' renderers, the GPU and utility processes: the engine
                          // starts them again by itself.
                          break;
                      }
                      return S_OK;
                    });
}

// Performs what recovery_ decided after a failed load, an ended process or a tick. A step may ask
// for several things at once; after close() it is dropped whole, its log lines included.
void PanelView::carry_out(const core::LoadRecovery::Step& step) {
  if (closing_ || !view_ || window_ == nullptr) return;
  for (const auto& line : step.lines) core::log_line(line.text);
  if (step.stop_loading) view_->Stop();
  // Ends the renderer by the document it shows, since the view offers no process id for it; the
  // end then arrives as a ProcessFailed event.
  if (step.end_process) end_renderer_of(environment_, widen(core::kDocumentHome));
  if (step.ping) ping(*step.ping);
  // Setting a timer whose id is already running replaces it, so a newer delay takes the place of a
  // pending one and just one reload follows.
  if (step.reload_in)
    SetTimer(window_->handle(), kReloadTimer, static_cast<UINT>(step.reload_in->count()), nullptr);
}

// A script run in the document answers once its renderer is free again.
void PanelView::ping(std::uint64_t number) {
  // Only completion counts, not the script's value. The number goes back with the answer so that
  // recovery_ can tell which ping it belongs to.
  auto* done = ExecuteScriptDone::make([this, number](HRESULT result, LPCWSTR) {
    if (SUCCEEDED(result) && !closing_) recovery_.ping_answered(number);
    return S_OK;
  });
  view_->ExecuteScript(L"0", done);
  done->Release();
}

void PanelView::on_timer(UINT_PTR id) {
  if (window_ == nullptr || video_.on_timer(id)) return;
  if (id == kTickTimer) {
    if (!closing_) carry_out(recovery_.tick(Clock::now()));
    return;
  }
  if (id != kReloadTimer) return;
  // A window timer repeats until it is killed; without this the document would be loaded again
  // after each further delay.
  KillTimer(window_->handle(), kReloadTimer);
  recovery_.reload_due();
  reload_for_recovery();
}

// Adds the mark, then navigates from the callback so that the mark is in place first. The scripts
// from configure stay registered in the view and run again without being added. If the mark cannot
// be added, the document still loads, unmarked.
void PanelView::reload_for_recovery() {
  if (!view_ || closing_) return;
  recovery_.load_requested(Clock::now());
  statuses_.recovery_load_started();
  auto* added = ScriptAdded::make([this](HRESULT result, LPCWSTR id) {
    // The id is lent for the callback only; the assignment copies it, and NavigationCompleted uses
    // it to take the mark away again.
    if (SUCCEEDED(result) && id != nullptr) recovery_script_id_ = id;
    view_->Navigate(widen(core::kDocumentIndex).c_str());
    return S_OK;
  });
  view_->AddScriptToExecuteOnDocumentCreated(kRecoveryMark, added);
  added->Release();
}

// Does nothing before the controller exists or after close().
void PanelView::resize(RECT client) {
  if (controller_) controller_->put_Bounds(client);
}

core::VideoSurface& PanelView::video() { return video_; }

void PanelView::close() {
  if (closing_) return;
  // Set before anything is torn down, so that events and timers raised by the steps below find it
  // and do nothing.
  closing_ = true;
  recovery_.stop();
  if (window_ != nullptr && window_->handle() != nullptr) {
    KillTimer(window_->handle(), kTickTimer);
    KillTimer(window_->handle(), kReloadTimer);
  }
  video_.stop();
  // Close() shuts the view down even if something else still holds a reference, which Reset()
  // alone would not do.
  if (controller_) controller_->Close();
  controller_.Reset();
  view_.Reset();
}

}  // namespace quorvo::win
