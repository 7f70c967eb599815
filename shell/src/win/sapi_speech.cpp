// clang-format off: the SAPI identifiers are defined here, once.
#include <initguid.h>
#include <windows.h>
// clang-format on

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "win/sapi_speech.hpp"
#include "win/wide_text.hpp"

namespace quorvo::win {
namespace {

// The language attribute SAPI's voice tokens carry: the LCID in hex
// ("416" for pt-BR); a bare "pt" is Brazilian Portuguese here.
std::optional<std::wstring> language_attribute(const std::string& tag) {
  std::string name = tag.empty() || tag == "pt" ? std::string("pt-BR") : tag;
  std::replace(name.begin(), name.end(), '_', '-');
  const LCID lcid = LocaleNameToLCID(widen(name).c_str(), 0);
  if (lcid == 0) return std::nullopt;
  wchar_t text[32];
  std::swprintf(text, 32, L"Language=%x", static_cast<unsigned>(LANGIDFROMLCID(lcid)));
  return std::wstring(text);
}

}  // namespace

ComPtr<ISpObjectToken> find_voice(const std::string& language) {
  const auto attribute = language_attribute(language);
  if (!attribute) return {};
  for (const wchar_t* id : kVoiceCategories) {
    ComPtr<ISpObjectTokenCategory> category;
    ComPtr<IEnumSpObjectTokens> tokens;
    ComPtr<ISpObjectToken> token;
    // A category missing from this PC's registry is passed over.
    if (SUCCEEDED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                   __uuidof(ISpObjectTokenCategory),
                                   reinterpret_cast<void**>(category.GetAddressOf()))) &&
        SUCCEEDED(category->SetId(id, FALSE)) &&
        SUCCEEDED(category->EnumTokens(attribute->c_str(), nullptr, tokens.GetAddressOf())) &&
        tokens && tokens->Next(1, token.GetAddressOf(), nullptr) == S_OK && token)
      return token;
  }
  return {};
}

std::wstring voice_id(const ComPtr<ISpObjectToken>& voice) {
  LPWSTR id = nullptr;
  if (!voice || FAILED(voice->GetId(&id)) || id == nullptr) return {};
  std::wstring text(id);
  CoTaskMemFree(id);
  return text;
}

long sapi_rate(double web_rate) {
  if (!(web_rate > 0) || !std::isfinite(web_rate)) web_rate = 1.0;
  const double steps = 10.0 * std::log(web_rate) / std::log(3.0);
  return std::clamp(std::lround(steps), -10L, 10L);
}

SapiSpeech::~SapiSpeech() {
  if (voice_) {
    voice_->SetNotifySink(nullptr);
    voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
  }
}

bool SapiSpeech::ready() {
  if (voice_) return true;
  if (failed_) return false;
  if (FAILED(CoCreateInstance(CLSID_SpVoice, nullptr, CLSCTX_ALL, __uuidof(ISpVoice),
                              reinterpret_cast<void**>(voice_.GetAddressOf()))) ||
      !voice_) {
    failed_ = true;
    return false;
  }
  // The callback comes through this thread's message queue: on the main loop.
  const ULONGLONG events = (1ULL << SPEI_END_INPUT_STREAM) | SPFEI_FLAGCHECK;
  if (FAILED(voice_->SetInterest(events, events)) ||
      FAILED(voice_->SetNotifyCallbackFunction(&SapiSpeech::notified, 0,
                                               reinterpret_cast<LPARAM>(this)))) {
    voice_.Reset();
    failed_ = true;
    return false;
  }
  return true;
}

bool SapiSpeech::choose_voice(const std::string& language) {
  if (language == voice_language_) return true;
  const auto voice = find_voice(language);
  if (!voice || FAILED(voice_->SetVoice(voice.Get()))) return false;
  voice_language_ = language;
  return true;
}

void SapiSpeech::speak_impl(const core::Phrase& phrase, SpeakDone done) {
  finish(core::failure("interrompida"));
  if (!ready() || !choose_voice(phrase.language)) {
    done(core::failure("fala indisponível"));
    return;
  }
  voice_->SetRate(sapi_rate(phrase.rate));
  pending_ = std::move(done);
  ULONG stream = 0;
  const auto text = widen(phrase.text);
  if (FAILED(voice_->Speak(text.c_str(), SPF_ASYNC | SPF_PURGEBEFORESPEAK | SPF_IS_NOT_XML,
                           &stream))) {
    finish(core::failure("fala indisponível"));
    return;
  }
  stream_ = stream;
}

void SapiSpeech::stop_impl() {
  if (voice_) voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
  finish(core::failure("interrompida"));
}

void SapiSpeech::finish(core::Status status) {
  if (!pending_) return;
  auto done = std::move(pending_);
  pending_ = nullptr;
  stream_ = 0;
  done(status);
}

void __stdcall SapiSpeech::notified(WPARAM, LPARAM self) {
  reinterpret_cast<SapiSpeech*>(self)->drain_events();
}

void SapiSpeech::drain_events() {
  if (!voice_) return;
  SPEVENT event{};
  ULONG fetched = 0;
  while (voice_->GetEvents(1, &event, &fetched) == S_OK && fetched == 1) {
    const bool ended = event.eEventId == SPEI_END_INPUT_STREAM && event.ulStreamNum == stream_;
    // The events of SAPI's own types own their parameter.
    if (event.elParamType == SPET_LPARAM_IS_STRING || event.elParamType == SPET_LPARAM_IS_POINTER)
      CoTaskMemFree(reinterpret_cast<void*>(event.lParam));
    else if (event.elParamType == SPET_LPARAM_IS_TOKEN ||
             event.elParamType == SPET_LPARAM_IS_OBJECT)
      reinterpret_cast<IUnknown*>(event.lParam)->Release();
    if (ended) finish(core::success());
  }
}

}  // namespace quorvo::win
