// A WebView2 callback object around a C++ function. The SDK's own helpers
// need Microsoft's WRL, which MinGW-w64 lacks; every WebView2 handler is an
// IUnknown with one two-argument Invoke, so one template serves them all.
#pragma once

#include <windows.h>

#include <atomic>
#include <functional>
#include <utility>

namespace quorvo::win {

template <typename Interface, const IID& kIid, typename A, typename B>
class Handler final : public Interface {
 public:
  using Function = std::function<HRESULT(A, B)>;

  // A new handler holding one reference, which the caller hands on (the
  // add_… and Create… calls take their own).
  static Interface* make(Function function) { return new Handler(std::move(function)); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIid)) {
      *out = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return function_(a, b); }

 private:
  explicit Handler(Function function) : function_(std::move(function)) {}
  ~Handler() = default;

  std::atomic<ULONG> references_{1};
  Function function_;
};

}  // namespace quorvo::win
