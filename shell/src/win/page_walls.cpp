/*
 * Limits what a page shown in a WebView2 view can do. raise_walls registers handlers that refuse
 * navigations, new windows, script dialogs, permissions, downloads and password prompts, and adds
 * a script to new documents; lock_settings turns off the engine's own conveniences. Each refusal
 * goes through one Refusal object, which either counts it by kind or logs it. The two functions
 * belong together: the dialog handler is raised only while the engine's default dialogs are off.
 */
#include "win/page_walls.hpp"

#include <string>

#include "core/frame_policy.hpp"
#include "core/shell_log.hpp"
#include "win/webview2_handlers.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

// Serves the different event argument types that have get_Uri. A missing object or failed call
// gives an empty text, and the navigation rules then judge that empty text.
template <typename Args>
std::string uri_of(Args* args) {
  CoText uri;
  if (args == nullptr || FAILED(args->get_Uri(uri.out()))) return {};
  return narrow(uri.get());
}

using Kind = core::PageNoise::Kind;

// One refusal: counted by the view that counts them, else one line.
struct Refusal {
  // May be empty, in which case refusals are logged; with a counter set, nothing is logged here.
  Counted counted;
  void operator()(Kind kind, std::string_view what, std::string_view uri) const {
    if (counted) {
      counted(kind);
    } else {
      // Passes the address through origin_for_log rather than writing it as received.
      core::log_line(std::string(what) + ' ' + core::origin_for_log(uri));
    }
  }
};

Kind dialog_kind(ICoreWebView2ScriptDialogOpeningEventArgs* args) {
  // The starting value also serves when the kind cannot be read: such a dialog counts as an alert.
  COREWEBVIEW2_SCRIPT_DIALOG_KIND kind = COREWEBVIEW2_SCRIPT_DIALOG_KIND_ALERT;
  if (args != nullptr) args->get_Kind(&kind);
  switch (kind) {
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_CONFIRM:
      return Kind::kConfirm;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_PROMPT:
      return Kind::kPrompt;
    case COREWEBVIEW2_SCRIPT_DIALOG_KIND_BEFOREUNLOAD:
      return Kind::kLeaveConfirm;
    default:
      return Kind::kAlert;
  }
}

// The address of the page in the view, for events whose arguments have no get_Uri of their own.
std::string page_of(ICoreWebView2* sender) {
  CoText uri;
  if (sender == nullptr || FAILED(sender->get_Source(uri.out()))) return {};
  return narrow(uri.get());
}

}  // namespace

// To be called before the first navigation, since the handlers and the script act only on what
// happens afterwards. top_may_load must hold a function, as it is called without a check; counted
// may be empty.
void raise_walls(const ComPtr<ICoreWebView2>& view, TopRule top_may_load, Counted counted) {
  // Every handler keeps its own copy, because they run long after this function has returned.
  // Whatever counted refers to must live as long as the handlers.
  const Refusal refused{std::move(counted)};
  on<NavigationStarting>([&](auto* h, auto* t) { return view->add_NavigationStarting(h, t); },
                         [refused, rule = std::move(top_may_load)](
                             ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                           const auto uri = uri_of(args);
                           // The rule decides for the top document alone; frames have their own
                           // event and fixed rules below.
                           if (!rule(uri)) {
                             refused(Kind::kLoad, "refused navigation to", uri);
                             args->put_Cancel(TRUE);
                           }
                           return S_OK;
                         });
  // Frames: http(s) pages (and the empty frames players build), never the app's scheme.
  on<NavigationStarting>([&](auto* h, auto* t) { return view->add_FrameNavigationStarting(h, t); },
                         [refused](ICoreWebView2*, ICoreWebView2NavigationStartingEventArgs* args) {
                           const auto uri = uri_of(args);
                           if (!core::video_page_may_load(uri) || !core::subframe_may_load(uri)) {
                             refused(Kind::kLoad, "refused frame navigation to", uri);
                             args->put_Cancel(TRUE);
                           }
                           return S_OK;
                         });
  on<NewWindowRequested>([&](auto* h, auto* t) { return view->add_NewWindowRequested(h, t); },
                         [refused](ICoreWebView2*, ICoreWebView2NewWindowRequestedEventArgs* args) {
                           refused(Kind::kWindow, "refused a new window for", uri_of(args));
                           args->put_Handled(TRUE);  // handled without a window: none opens
                           return S_OK;
                         });
  // The engine's own dialogs are off (lock_settings): a dialog not accepted
  // here is dismissed at once and the script goes on.
  on<ScriptDialogOpening>(
      [&](auto* h, auto* t) { return view->add_ScriptDialogOpening(h, t); },
      [refused](ICoreWebView2*, ICoreWebView2ScriptDialogOpeningEventArgs* args) {
        refused(dialog_kind(args), "suppressed a script dialog in the page at", uri_of(args));
        return S_OK;
      });
  on<PermissionRequested>(
      [&](auto* h, auto* t) { return view->add_PermissionRequested(h, t); },
      [refused](ICoreWebView2*, ICoreWebView2PermissionRequestedEventArgs* args) {
        refused(Kind::kPermission, "refused a permission to", uri_of(args));
        // Answered here, so the engine shows no permission prompt of its own.
        args->put_State(COREWEBVIEW2_PERMISSION_STATE_DENY);
        return S_OK;
      });
  // The download event belongs to a later interface; where the object does not offer it, query
  // gives null and no handler is registered.
  if (auto view4 = query<ICoreWebView2_4>(view, IID_ICoreWebView2_4)) {
    on<DownloadStarting>(
        [&](auto* h, auto* t) { return view4->add_DownloadStarting(h, t); },
        [refused](ICoreWebView2* sender, ICoreWebView2DownloadStartingEventArgs* args) {
          refused(Kind::kDownload, "refused a download in", page_of(sender));
          // Cancel stops the download itself, while Handled keeps the engine's download window
          // from showing.
          args->put_Cancel(TRUE);
          args->put_Handled(TRUE);
          return S_OK;
        });
  }
  if (auto view10 = query<ICoreWebView2_10>(view, IID_ICoreWebView2_10)) {
    on<BasicAuthenticationRequested>(
        [&](auto* h, auto* t) { return view10->add_BasicAuthenticationRequested(h, t); },
        [refused](ICoreWebView2*, ICoreWebView2BasicAuthenticationRequestedEventArgs* args) {
          refused(Kind::kAuthentication, "refused a password prompt for", uri_of(args));
          // Cancelling ends the request without credentials and without a sign-in dialog.
          args->put_Cancel(TRUE);
          return S_OK;
        });
  }
  // Runs in each document created from now on, before the page's own scripts. No completion
  // handler is given, so the outcome is not waited for.
  view->AddScriptToExecuteOnDocumentCreated(kNoPrintScript, nullptr);
}

// Settings take effect with the next navigation, so this too comes before the first page is
// loaded.
void lock_settings(const ComPtr<ICoreWebView2>& view) {
  ComPtr<ICoreWebView2Settings> settings;
  if (FAILED(view->get_Settings(settings.GetAddressOf()))) return;
  settings->put_AreDevToolsEnabled(FALSE);
  settings->put_AreDefaultContextMenusEnabled(FALSE);
  settings->put_IsZoomControlEnabled(FALSE);
  // With TRUE here the engine would show its own dialogs and not raise ScriptDialogOpening, so the
  // handler in raise_walls would never run.
  settings->put_AreDefaultScriptDialogsEnabled(FALSE);
  settings->put_IsStatusBarEnabled(FALSE);
  // Pages then cannot reach native objects through the engine's host object bridge.
  settings->put_AreHostObjectsAllowed(FALSE);
  if (auto s3 = query<ICoreWebView2Settings3>(settings, IID_ICoreWebView2Settings3))
    s3->put_AreBrowserAcceleratorKeysEnabled(FALSE);
  // The settings from here on sit in later interfaces, each asked for separately: one that is not
  // offered skips its own settings and leaves the others in force.
  if (auto s4 = query<ICoreWebView2Settings4>(settings, IID_ICoreWebView2Settings4)) {
    s4->put_IsPasswordAutosaveEnabled(FALSE);
    s4->put_IsGeneralAutofillEnabled(FALSE);
  }
  if (auto s5 = query<ICoreWebView2Settings5>(settings, IID_ICoreWebView2Settings5))
    s5->put_IsPinchZoomEnabled(FALSE);
  if (auto s6 = query<ICoreWebView2Settings6>(settings, IID_ICoreWebView2Settings6))
    s6->put_IsSwipeNavigationEnabled(FALSE);
}

}  // namespace quorvo::win
