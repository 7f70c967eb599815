// IUnknown for the shell's own COM objects: reference counting, and
// QueryInterface answering for the interfaces the object implements, each
// named with its identifier (`Implements<ICoreWebView2Foo, IID_ICoreWebView2Foo>`).
// Made with new holding one reference; the last Release deletes it.
#pragma once

#include <windows.h>

#include <atomic>

namespace quorvo::win {

template <typename Interface_, const IID& kIid>
struct Implements {
  using Interface = Interface_;
  static const IID& iid() { return kIid; }
};

template <typename... Parts>
class ComObject : public Parts::Interface... {
 public:
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!(answer<Parts>(iid, out) || ...)) {
      // IUnknown is answered by the first interface, always the same pointer.
      if (!IsEqualIID(iid, IID_IUnknown)) return E_NOINTERFACE;
      *out = static_cast<typename Front<Parts...>::Interface*>(this);
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;

 private:
  template <typename First, typename...>
  struct Front {
    using Interface = typename First::Interface;
  };
  template <typename Part>
  bool answer(REFIID iid, void** out) {
    if (!IsEqualIID(iid, Part::iid())) return false;
    *out = static_cast<typename Part::Interface*>(this);
    return true;
  }

  std::atomic<ULONG> references_{1};
};

}  // namespace quorvo::win
