// The shell's wall around the panel, behind the document's own frame rules:
// the top frame holds only the start document, frames never hold the app's
// documents, and no page can raise a dialog, print or open a window on the
// TV. Each refusal leaves one line on standard error naming what was refused
// and the origin involved, never a page's text.
#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace quorvo::gtk {

// Connects the view's decide-policy, script-dialog, print and create
// signals. `start_address` is the document the top frame may hold.
void guard_page(WebKitWebView* view, std::string start_address);

// The script-dialog, print and create signals alone: dialogs are answered at
// once without showing anything, printing and new windows are refused.
void refuse_dialogs_and_windows(WebKitWebView* view);

}  // namespace quorvo::gtk
