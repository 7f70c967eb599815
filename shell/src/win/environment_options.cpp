/*
 * Implements, as COM objects, the options a WebView2 environment reads at its creation: browser
 * arguments, language, single sign-on and, when asked for, one custom scheme. The engine pulls the
 * values through the getters; the setters answer E_NOTIMPL, so the values stay as built. The
 * options object owns one reference to its scheme registration and hands further ones to the
 * caller. Texts and arrays go out in CoTaskMemAlloc memory, which the caller frees.
 */
#include "win/environment_options.hpp"

#include <objbase.h>

#include <cwchar>
#include <string>

#include "win/com_object.hpp"

namespace quorvo::win {
namespace {

// A text property handed out the COM way: a copy the caller frees.
HRESULT copy_out(const std::wstring& value, LPWSTR* out) {
  if (out == nullptr) return E_POINTER;
  // Room for the terminator too: "app" takes 4 wide characters, 8 bytes on Windows.
  const auto bytes = (value.size() + 1) * sizeof(wchar_t);
  *out = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
  if (*out == nullptr) return E_OUTOFMEMORY;
  std::wmemcpy(*out, value.c_str(), value.size() + 1);
  return S_OK;
}

class SchemeRegistration final
    : public ComObject<Implements<ICoreWebView2CustomSchemeRegistration,
                                  IID_ICoreWebView2CustomSchemeRegistration>> {
 public:
  HRESULT STDMETHODCALLTYPE get_SchemeName(LPWSTR* name) override {
    return copy_out(kAppScheme, name);
  }
  HRESULT STDMETHODCALLTYPE get_TreatAsSecure(BOOL* value) override {
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_TreatAsSecure(BOOL /*value*/) override { return E_NOTIMPL; }
  // No other origin may reach the scheme's documents.
  HRESULT STDMETHODCALLTYPE GetAllowedOrigins(UINT32* count, LPWSTR** origins) override {
    *count = 0;
    *origins = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetAllowedOrigins(UINT32 /*count*/, LPCWSTR* /*origins*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_HasAuthorityComponent(BOOL* value) override {
    *value = TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_HasAuthorityComponent(BOOL /*value*/) override { return E_NOTIMPL; }

 private:
  // Private, so the object cannot live on the stack or be deleted from outside; its life ends
  // through its reference count.
  ~SchemeRegistration() override = default;
};

class EnvironmentOptions final
    : public ComObject<
          Implements<ICoreWebView2EnvironmentOptions, IID_ICoreWebView2EnvironmentOptions>,
          Implements<ICoreWebView2EnvironmentOptions4, IID_ICoreWebView2EnvironmentOptions4>> {
 public:
  // Without app_scheme no registration is created and scheme_ stays null, which
  // GetCustomSchemeRegistrations reports as an empty list.
  explicit EnvironmentOptions(EngineOptions engine)
      : engine_(engine), scheme_(engine.app_scheme ? new SchemeRegistration : nullptr) {}

  HRESULT STDMETHODCALLTYPE get_AdditionalBrowserArguments(LPWSTR* value) override {
    return copy_out(engine_.arguments, value);
  }
  HRESULT STDMETHODCALLTYPE put_AdditionalBrowserArguments(LPCWSTR /*value*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_Language(LPWSTR* value) override {
    return copy_out(L"pt-BR", value);
  }
  HRESULT STDMETHODCALLTYPE put_Language(LPCWSTR /*value*/) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_TargetCompatibleBrowserVersion(LPWSTR* value) override {
    // Even an empty text is an allocated string holding just the terminator, so the caller frees
    // it like the others.
    return copy_out(L"", value);
  }
  HRESULT STDMETHODCALLTYPE put_TargetCompatibleBrowserVersion(LPCWSTR /*value*/) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE get_AllowSingleSignOnUsingOSPrimaryAccount(BOOL* value) override {
    *value = FALSE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_AllowSingleSignOnUsingOSPrimaryAccount(BOOL /*value*/) override {
    return E_NOTIMPL;
  }

  // The engine takes its own references to what it is given.
  HRESULT STDMETHODCALLTYPE GetCustomSchemeRegistrations(
      UINT32* count, ICoreWebView2CustomSchemeRegistration*** registrations) override {
    *count = 0;
    *registrations = nullptr;
    // The outputs are already zero and null here, so this return and the out-of-memory one both
    // leave a valid empty list.
    if (scheme_ == nullptr) return S_OK;
    auto** list = static_cast<ICoreWebView2CustomSchemeRegistration**>(
        CoTaskMemAlloc(sizeof(ICoreWebView2CustomSchemeRegistration*)));
    if (list == nullptr) return E_OUTOFMEMORY;
    // The array's entry carries its own reference, which the receiver releases; the one held by
    // scheme_ stays for the destructor.
    scheme_->AddRef();
    list[0] = scheme_;
    *registrations = list;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetCustomSchemeRegistrations(
      UINT32 /*count*/, ICoreWebView2CustomSchemeRegistration** /*registrations*/) override {
    return E_NOTIMPL;
  }

 private:
  ~EnvironmentOptions() override {
    if (scheme_ != nullptr) scheme_->Release();
  }

  // Copies the struct but not the text: the arguments pointer must stay valid as long as this
  // object, as the header's string constants do.
  EngineOptions engine_;
  ICoreWebView2CustomSchemeRegistration* scheme_;
};

}  // namespace

// The cast picks the base for this interface, since the class has more than one; the caller must
// Release the result.
ICoreWebView2EnvironmentOptions* make_environment_options(EngineOptions engine) {
  return static_cast<ICoreWebView2EnvironmentOptions*>(new EnvironmentOptions(engine));
}

}  // namespace quorvo::win
