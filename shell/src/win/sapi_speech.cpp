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

// The LANGID of a language tag; a bare "pt" is Brazilian Portuguese here.
std::optional<LANGID> language_id(const std::string& tag) {
  std::string name = tag.empty() || tag == "pt" ? std::string("pt-BR") : tag;
  // LocaleNameToLCID takes names with a hyphen, so "pt_BR" is turned into "pt-BR" first.
  std::replace(name.begin(), name.end(), '_', '-');
  const LCID lcid = LocaleNameToLCID(widen(name).c_str(), 0);
  if (lcid == 0) return std::nullopt;
  return LANGIDFROMLCID(lcid);
}

// The Language attribute of a voice token, or nothing.
std::wstring language_of(ISpObjectToken* token) {
  ComPtr<ISpDataKey> attributes;
  LPWSTR value = nullptr;
  if (FAILED(token->OpenKey(L"Attributes", attributes.GetAddressOf())) || !attributes ||
      FAILED(attributes->GetStringValue(L"Language", &value)) || value == nullptr)
    return {};
  std::wstring text(value);
  CoTaskMemFree(value);
  return text;
}

}  // namespace

// With "416;816" and 0x0816, the first item parses to 0x0416 and is dropped with its semicolon,
// then "816" matches.
bool speaks(std::wstring_view attribute, LANGID language) {
  while (!attribute.empty()) {
    const auto end = attribute.find(L';');
    const std::wstring item(attribute.substr(0, end));
    wchar_t* parsed = nullptr;
    const unsigned long value = std::wcstoul(item.c_str(), &parsed, 16);
    // The whole item must be hex: "416x" stops early and is refused, and an empty item would
    // otherwise parse as 0.
    if (!item.empty() && parsed == item.c_str() + item.size() && value == language) return true;
    if (end == std::wstring_view::npos) break;
    attribute.remove_prefix(end + 1);
  }
  return false;
}

// Each token's attributes are read here rather than asked of SAPI's own
// search, so the choice is the same wherever SAPI runs.
ComPtr<ISpObjectToken> find_voice(const std::string& language) {
  const auto wanted = language_id(language);
  if (!wanted) return {};
  for (const wchar_t* id : kVoiceCategories) {
    ComPtr<ISpObjectTokenCategory> category;
    ComPtr<IEnumSpObjectTokens> tokens;
    // A category missing from this PC's registry is passed over.
    if (FAILED(CoCreateInstance(CLSID_SpObjectTokenCategory, nullptr, CLSCTX_ALL,
                                __uuidof(ISpObjectTokenCategory),
                                reinterpret_cast<void**>(category.GetAddressOf()))) ||
        FAILED(category->SetId(id, FALSE)) ||
        FAILED(category->EnumTokens(nullptr, nullptr, tokens.GetAddressOf())) || !tokens)
      continue;
    for (;;) {
      ComPtr<ISpObjectToken> token;
      // S_FALSE marks the end of the list; an error also ends this category, and the next one is
      // tried.
      if (tokens->Next(1, token.GetAddressOf(), nullptr) != S_OK || !token) break;
      if (speaks(language_of(token.Get()), *wanted)) return token;
    }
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
  // Written as a negation so that NaN, for which the comparison is false, also becomes 1.0.
  if (!(web_rate > 0) || !std::isfinite(web_rate)) web_rate = 1.0;
  // The steps are ten times the base-3 logarithm: 3.0 gives 10, 1.5 gives 3.69 and so 4, and 9.0
  // gives 20, clamped to 10.
  const double steps = 10.0 * std::log(web_rate) / std::log(3.0);
  return std::clamp(std::lround(steps), -10L, 10L);
}

SapiSpeech::~SapiSpeech() {
  if (voice_) {
    // The notification carries a raw pointer to this object, so it is switched off before the
    // purge can raise more events.
    voice_->SetNotifySink(nullptr);
    voice_->Speak(nullptr, SPF_PURGEBEFORESPEAK, nullptr);
  }
}

// The voice is made on first use; a failure is remembered, so later phrases fail at once instead
// of trying COM again.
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
    // A voice that cannot report its end would leave phrases pending, so it is dropped: a set
    // voice_ has its callback in place.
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
  // Recorded only once SetVoice has succeeded, so after a failure the tag still matches the voice
  // in use.
  voice_language_ = language;
  return true;
}

void SapiSpeech::speak_impl(const core::Phrase& phrase, SpeakDone done) {
  // The earlier phrase's callback is answered before pending_ is replaced, or it would be lost.
  finish(core::failure("interrompida"));
  if (!ready() || !choose_voice(phrase.language)) {
    done(core::failure("fala indisponível"));
    return;
  }
  voice_->SetRate(sapi_rate(phrase.rate));
  pending_ = std::move(done);
  ULONG stream = 0;
  const auto text = widen(phrase.text);
  // SPF_IS_NOT_XML has a "<" in the phrase taken as text instead of markup.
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

// pending_ is emptied before the call, so each callback runs once and may itself start another
// phrase without that one being lost.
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
  // One notification can stand for several queued events, so the queue is read until it is empty.
  while (voice_->GetEvents(1, &event, &fetched) == S_OK && fetched == 1) {
    // The purge of an earlier phrase can leave its end event behind; the stream number keeps it
    // from ending the current one.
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
