/*
 * Finds renderer processes through WebView2's process lists, ends them, measures their CPU time,
 * and turns the reason of a failure into the recovery's terms. end_renderer_of is asynchronous:
 * the engine lists processes with their frames, terminate picks renderers whose main frame has the
 * wanted source, and end_process ends them by id. The lists and the reason need newer WebView2
 * interfaces; without them nothing is ended, the set is empty, or the end counts as a crash.
 */
#include "win/render_process_end.hpp"

#include "win/com_handler.hpp"

namespace quorvo::win {
namespace {

using ProcessInfosListed = Handler<ICoreWebView2GetProcessExtendedInfosCompletedHandler,
                                   IID_ICoreWebView2GetProcessExtendedInfosCompletedHandler,
                                   HRESULT, ICoreWebView2ProcessExtendedInfoCollection*>;

// One renderer can serve several frames, so all are walked until a main frame with the prefix is
// found. Any read that fails counts as no match, which leaves the process running.
bool serves_main_frame(ICoreWebView2ProcessExtendedInfo* info, const std::wstring& prefix) {
  ComPtr<ICoreWebView2FrameInfoCollection> frames;
  ComPtr<ICoreWebView2FrameInfoCollectionIterator> it;
  if (FAILED(info->get_AssociatedFrameInfos(frames.GetAddressOf())) || !frames ||
      FAILED(frames->GetIterator(it.GetAddressOf())) || !it)
    return false;
  BOOL more = FALSE;
  for (it->get_HasCurrent(&more); more != FALSE; it->MoveNext(&more)) {
    ComPtr<ICoreWebView2FrameInfo> frame;
    // continue still runs MoveNext, so an unreadable frame is passed over and does not stop the
    // walk.
    if (FAILED(it->GetCurrent(frame.GetAddressOf())) || !frame) continue;
    auto frame2 = query<ICoreWebView2FrameInfo2>(frame, IID_ICoreWebView2FrameInfo2);
    COREWEBVIEW2_FRAME_KIND kind = COREWEBVIEW2_FRAME_KIND_UNKNOWN;
    if (!frame2 || FAILED(frame2->get_FrameKind(&kind)) ||
        kind != COREWEBVIEW2_FRAME_KIND_MAIN_FRAME)
      continue;
    CoText source;
    if (SUCCEEDED(frame->get_Source(source.out())) && source.get().starts_with(prefix)) return true;
  }
  return false;
}

void terminate(UINT32 index, ICoreWebView2ProcessExtendedInfoCollection* list,
               const std::wstring& prefix) {
  ComPtr<ICoreWebView2ProcessExtendedInfo> info;
  ComPtr<ICoreWebView2ProcessInfo> process;
  COREWEBVIEW2_PROCESS_KIND kind{};
  INT32 id = 0;
  // The conditions run in order and stop at the first failure, so each pointer is checked before
  // the next call uses it, and frames are walked only for renderers.
  if (FAILED(list->GetValueAtIndex(index, info.GetAddressOf())) || !info ||
      FAILED(info->get_ProcessInfo(process.GetAddressOf())) || !process ||
      FAILED(process->get_Kind(&kind)) || kind != COREWEBVIEW2_PROCESS_KIND_RENDERER ||
      FAILED(process->get_ProcessId(&id)) || !serves_main_frame(info.Get(), prefix))
    return;
  end_process(static_cast<DWORD>(id));
}

}  // namespace

void end_renderer_of(const ComPtr<ICoreWebView2Environment>& environment,
                     std::wstring source_prefix) {
  auto listing = query<ICoreWebView2Environment13>(environment, IID_ICoreWebView2Environment13);
  if (!listing) return;
  // The prefix is moved into the handler because the list arrives after this function has
  // returned.
  auto* listed = ProcessInfosListed::make(
      [prefix = std::move(source_prefix)](HRESULT result,
                                          ICoreWebView2ProcessExtendedInfoCollection* list) {
        UINT32 count = 0;
        if (FAILED(result) || list == nullptr || FAILED(list->get_Count(&count))) return S_OK;
        // The loop does not stop at a match: each renderer that serves such a main frame is ended.
        for (UINT32 i = 0; i < count; ++i) terminate(i, list, prefix);
        return S_OK;
      });
  listing->GetProcessExtendedInfos(listed);
  listed->Release();
}

// Answers at once, unlike end_renderer_of, but without frames: the set covers the renderers of the
// whole environment. An empty set can also mean that the list could not be read.
std::set<DWORD> renderers_of(const ComPtr<ICoreWebView2Environment>& environment) {
  std::set<DWORD> ids;
  auto listing = query<ICoreWebView2Environment8>(environment, IID_ICoreWebView2Environment8);
  ComPtr<ICoreWebView2ProcessInfoCollection> list;
  UINT32 count = 0;
  if (!listing || FAILED(listing->GetProcessInfos(list.GetAddressOf())) || !list ||
      FAILED(list->get_Count(&count)))
    return ids;
  for (UINT32 i = 0; i < count; ++i) {
    ComPtr<ICoreWebView2ProcessInfo> process;
    COREWEBVIEW2_PROCESS_KIND kind{};
    INT32 id = 0;
    if (SUCCEEDED(list->GetValueAtIndex(i, process.GetAddressOf())) && process &&
        SUCCEEDED(process->get_Kind(&kind)) && kind == COREWEBVIEW2_PROCESS_KIND_RENDERER &&
        SUCCEEDED(process->get_ProcessId(&id)))
      ids.insert(static_cast<DWORD>(id));
  }
  return ids;
}

// Zero stands both for a process that has used no time and for one that cannot be opened or read,
// so a caller cannot tell them apart.
std::chrono::milliseconds cpu_time_of(DWORD process) {
  HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) return {};
  FILETIME created{};
  FILETIME exited{};
  FILETIME kernel{};
  FILETIME user{};
  const BOOL read = GetProcessTimes(handle, &created, &exited, &kernel, &user);
  CloseHandle(handle);
  if (read == FALSE) return {};
  // FILETIME counts 100 ns.
  const auto ticks = [](const FILETIME& t) {
    // Widened before the shift, since the high half is a 32-bit value: high 1 and low 0 give
    // 4294967296.
    return (static_cast<unsigned long long>(t.dwHighDateTime) << 32U) | t.dwLowDateTime;
  };
  // 10000 ticks make a millisecond: 150000 kernel and 50000 user ticks give 20 ms. Adding before
  // dividing keeps parts of a millisecond that two divisions would lose.
  return std::chrono::milliseconds((ticks(kernel) + ticks(user)) / 10000);
}

// If the process is already gone or may not be opened, nothing happens and the caller is not told.
void end_process(DWORD process) {
  if (HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, process)) {
    TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
}

core::LoadRecovery::ProcessEnd process_end_of(ICoreWebView2ProcessFailedEventArgs* args) {
  using ProcessEnd = core::LoadRecovery::ProcessEnd;
  ComPtr<ICoreWebView2ProcessFailedEventArgs> held(args);
  auto with_reason =
      query<ICoreWebView2ProcessFailedEventArgs2>(held, IID_ICoreWebView2ProcessFailedEventArgs2);
  // The starting value stands when the runtime has no reason to give, and leads to kCrashed
  // through the default case.
  COREWEBVIEW2_PROCESS_FAILED_REASON reason = COREWEBVIEW2_PROCESS_FAILED_REASON_UNEXPECTED;
  if (with_reason) with_reason->get_Reason(&reason);
  switch (reason) {
    case COREWEBVIEW2_PROCESS_FAILED_REASON_OUT_OF_MEMORY:
      return ProcessEnd::kExceededMemory;
    case COREWEBVIEW2_PROCESS_FAILED_REASON_TERMINATED:
      return ProcessEnd::kTerminated;
    default:
      return ProcessEnd::kCrashed;
  }
}

}  // namespace quorvo::win
