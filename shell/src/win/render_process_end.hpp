// Ending a view's renderer processes, as the Linux shell ends a web process
// that stopped answering or overuses the machine, and how the engine reports
// one that ended. WebView2 has no call to end a renderer: the process is
// found among the engine's processes and terminated; the engine then reports
// it as exited (ProcessFailed) and the view is reloaded.
#pragma once

#include <WebView2.h>

#include <chrono>
#include <set>
#include <string>

#include "core/load_recovery.hpp"
#include "win/com_ptr.hpp"

namespace quorvo::win {

// The renderer whose main frame shows a document under `source_prefix`
// (e.g. L"app://panel/"). Asynchronous; nothing happens where the engine is
// too old to list its processes' frames (the reload scheduled with the
// ending still comes).
void end_renderer_of(const ComPtr<ICoreWebView2Environment>& environment,
                     std::wstring source_prefix);

// The renderer processes of an environment that serves one view alone (the
// video page's): their ids, as the engine lists them now; none where the
// engine is too old to list them.
std::set<DWORD> renderers_of(const ComPtr<ICoreWebView2Environment>& environment);
// The processor time (user and kernel) a process has used; zero for one
// that is gone.
std::chrono::milliseconds cpu_time_of(DWORD process);
void end_process(DWORD process);

// How the engine says a renderer ended, in the recovery's terms.
core::LoadRecovery::ProcessEnd process_end_of(ICoreWebView2ProcessFailedEventArgs* args);

}  // namespace quorvo::win
