// A WebView2 callback object around a C++ function. The SDK's own helpers
// need Microsoft's WRL, which MinGW-w64 lacks; every WebView2 handler is an
// IUnknown with one Invoke, so one template serves them all.
#pragma once

#include <functional>
#include <utility>

#include "win/com_object.hpp"

namespace quorvo::win {

template <typename Interface, const IID& kIid, typename... Args>
class Handler final : public ComObject<Implements<Interface, kIid>> {
 public:
  using Function = std::function<HRESULT(Args...)>;

  // A new handler holding one reference, which the caller hands on (the
  // add_… and Create… calls take their own).
  static Interface* make(Function function) { return new Handler(std::move(function)); }

  HRESULT STDMETHODCALLTYPE Invoke(Args... args) override { return function_(args...); }

 private:
  explicit Handler(Function function) : function_(std::move(function)) {}
  ~Handler() override = default;

  Function function_;
};

}  // namespace quorvo::win
