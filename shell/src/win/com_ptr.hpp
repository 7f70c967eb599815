// COM pointers: MinGW-w64's ComPtr, and asking an object for another of its
// interfaces by the SDK's identifiers (ComPtr::As needs __uuidof, which the
// WebView2 header does not declare for MinGW).
#pragma once

#include <objbase.h>
#include <wrl/client.h>

#include <string>

namespace quorvo::win {

using Microsoft::WRL::ComPtr;

template <typename T, typename From>
ComPtr<T> query(const ComPtr<From>& from, const IID& iid) {
  ComPtr<T> out;
  if (from) from->QueryInterface(iid, reinterpret_cast<void**>(out.GetAddressOf()));
  return out;
}

// A text the engine hands out, freed when done.
class CoText {
 public:
  CoText() = default;
  ~CoText() { CoTaskMemFree(text_); }
  CoText(const CoText&) = delete;
  CoText& operator=(const CoText&) = delete;
  LPWSTR* out() { return &text_; }
  std::wstring get() const { return text_ != nullptr ? std::wstring(text_) : std::wstring(); }

 private:
  LPWSTR text_ = nullptr;
};

}  // namespace quorvo::win
