// Ends the renderer process that holds a view's top document, as the Linux
// shell ends a web process that stopped answering: WebView2 has no call to
// end a renderer, so the process is found among the engine's processes by
// the frame it serves and terminated; the engine then reports it as exited
// (ProcessFailed) and the view is reloaded.
#pragma once

#include <WebView2.h>

#include <string>

#include "win/com_ptr.hpp"

namespace quorvo::win {

// The renderer whose main frame shows a document under `source_prefix`
// (e.g. L"app://panel/"). Asynchronous; nothing happens where the engine is
// too old to list its processes' frames (the reload scheduled with the
// ending still comes).
void end_renderer_of(const ComPtr<ICoreWebView2Environment>& environment,
                     std::wstring source_prefix);

}  // namespace quorvo::win
