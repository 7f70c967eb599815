#include "win/render_process_end.hpp"

#include "win/com_handler.hpp"

namespace quorvo::win {
namespace {

using ProcessInfosListed = Handler<ICoreWebView2GetProcessExtendedInfosCompletedHandler,
                                   IID_ICoreWebView2GetProcessExtendedInfosCompletedHandler,
                                   HRESULT, ICoreWebView2ProcessExtendedInfoCollection*>;

bool serves_main_frame(ICoreWebView2ProcessExtendedInfo* info, const std::wstring& prefix) {
  ComPtr<ICoreWebView2FrameInfoCollection> frames;
  ComPtr<ICoreWebView2FrameInfoCollectionIterator> it;
  if (FAILED(info->get_AssociatedFrameInfos(frames.GetAddressOf())) || !frames ||
      FAILED(frames->GetIterator(it.GetAddressOf())) || !it)
    return false;
  BOOL more = FALSE;
  for (it->get_HasCurrent(&more); more != FALSE; it->MoveNext(&more)) {
    ComPtr<ICoreWebView2FrameInfo> frame;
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
  if (FAILED(list->GetValueAtIndex(index, info.GetAddressOf())) || !info ||
      FAILED(info->get_ProcessInfo(process.GetAddressOf())) || !process ||
      FAILED(process->get_Kind(&kind)) || kind != COREWEBVIEW2_PROCESS_KIND_RENDERER ||
      FAILED(process->get_ProcessId(&id)) || !serves_main_frame(info.Get(), prefix))
    return;
  if (HANDLE handle = OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(id))) {
    TerminateProcess(handle, 1);
    CloseHandle(handle);
  }
}

}  // namespace

void end_renderer_of(const ComPtr<ICoreWebView2Environment>& environment,
                     std::wstring source_prefix) {
  auto listing = query<ICoreWebView2Environment13>(environment, IID_ICoreWebView2Environment13);
  if (!listing) return;
  auto* listed = ProcessInfosListed::make(
      [prefix = std::move(source_prefix)](HRESULT result,
                                          ICoreWebView2ProcessExtendedInfoCollection* list) {
        UINT32 count = 0;
        if (FAILED(result) || list == nullptr || FAILED(list->get_Count(&count))) return S_OK;
        for (UINT32 i = 0; i < count; ++i) terminate(i, list, prefix);
        return S_OK;
      });
  listing->GetProcessExtendedInfos(listed);
  listed->Release();
}

}  // namespace quorvo::win
