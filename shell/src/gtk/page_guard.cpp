/*
 * Decides through the view's signals what the panel may load, and turns down dialogs, printing and
 * new windows. Navigations are checked twice: when they start, by address alone, and when the
 * response arrives, where the top frame and other frames have separate rules. The rules themselves
 * are in core/frame_policy; the handlers here extract the address, apply the verdict and log
 * refusals by origin. The start address is a string attached to the view, so it lives as long as
 * the handler that reads it.
 */
#include "gtk/page_guard.hpp"

#include <string>
#include <string_view>

#include "core/frame_policy.hpp"
#include "core/shell_log.hpp"

namespace quorvo::gtk {
namespace {

std::string_view text_of(const char* text) { return text != nullptr ? text : ""; }

// The view returned points into the request and must not outlive it. A missing request or address
// gives an empty text, which the policy then judges like any other.
std::string_view uri_of(WebKitURIRequest* request) {
  return text_of(request != nullptr ? webkit_uri_request_get_uri(request) : nullptr);
}

std::string_view navigation_uri(WebKitPolicyDecision* decision) {
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  return uri_of(action != nullptr ? webkit_navigation_action_get_request(action) : nullptr);
}

gboolean refuse(WebKitPolicyDecision* decision, std::string_view what, std::string_view uri) {
  core::log_line("refused " + std::string(what) + ' ' + core::origin_for_log(uri));
  // Ignoring drops the load; TRUE then keeps other handlers and WebKit's default from deciding
  // again.
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView* /*view*/, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  const auto& start = *static_cast<const std::string*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      const auto uri = navigation_uri(decision);
      // FALSE leaves the decision to WebKit's default, which lets it proceed. The frame is not
      // considered at this stage; the response case below tells them apart.
      if (core::navigation_may_start(uri, start)) return FALSE;
      return refuse(decision, "a navigation to", uri);
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION: {
      // The link opener hands allowed links to the system; nothing opens here.
      const auto uri = navigation_uri(decision);
      return refuse(decision, "a new window for", uri);
    }
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const auto uri = uri_of(webkit_response_policy_decision_get_request(response));
      // Whatever is not the top frame's own document is held to the frame rule.
      if (webkit_response_policy_decision_is_main_frame_main_resource(response) != FALSE) {
        if (core::top_frame_may_load(uri, start)) return FALSE;
        return refuse(decision, "to navigate the panel away to", uri);
      }
      if (core::subframe_may_load(uri)) return FALSE;
      return refuse(decision, "to load in a frame", uri);
    }
    default:
      return FALSE;
  }
}

const char* dialog_name(WebKitScriptDialogType type) {
  switch (type) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      return "an alert";
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      return "a confirm";
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      return "a prompt";
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      return "a leave-page confirm";
  }
  // Reached for a type not listed above. The switch has no default, so compilers can warn when the
  // enum gains one.
  return "a dialog";
}

// Answered at once without showing anything: a modal dialog would freeze the
// document on an unattended TV. The message is not logged: it is page text.
gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer /*data*/) {
  const auto type = webkit_script_dialog_get_dialog_type(dialog);
  // confirm() answers false and prompt() null; leaving the page is always
  // allowed, so no page can hold off a reload.
  if (type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  core::log_line("suppressed " + std::string(dialog_name(type)) + " dialog in the page at " +
                 core::origin_for_log(text_of(webkit_web_view_get_uri(view))));
  // TRUE keeps WebKit from showing its own dialog; an answer not set above stays at its default.
  return TRUE;
}

gboolean on_print(WebKitWebView* view, WebKitPrintOperation* /*operation*/, gpointer /*data*/) {
  core::log_line("refused to print the page at " +
                 core::origin_for_log(text_of(webkit_web_view_get_uri(view))));
  // TRUE marks the request as handled, so no print dialog appears.
  return TRUE;
}

GtkWidget* on_create(WebKitWebView* /*view*/, WebKitNavigationAction* action, gpointer /*data*/) {
  core::log_line("refused a new window for " +
                 core::origin_for_log(uri_of(webkit_navigation_action_get_request(action))));
  // Without a view to return, the page's window.open gives null.
  return nullptr;
}

}  // namespace

// Call it once for a view: a second call would replace the attached string and free the one that
// the first decide-policy handler still reads.
void guard_page(WebKitWebView* view, std::string start_address) {
  // Freed with the view.
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory)
  auto* start = new std::string(std::move(start_address));
  g_object_set_data_full(G_OBJECT(view), "quorvo-start-address", start, [](gpointer p) {
    delete static_cast<std::string*>(p);  // NOLINT(cppcoreguidelines-owning-memory)
  });
  g_signal_connect(view, "decide-policy", G_CALLBACK(&on_decide_policy), start);
  refuse_dialogs_and_windows(view);
}

// Needs no start address, so it also suits a view whose navigations follow other rules.
void refuse_dialogs_and_windows(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(&on_script_dialog), nullptr);
  g_signal_connect(view, "print", G_CALLBACK(&on_print), nullptr);
  g_signal_connect(view, "create", G_CALLBACK(&on_create), nullptr);
}

}  // namespace quorvo::gtk
