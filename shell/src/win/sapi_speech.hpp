// Speech through the Windows speech API (SAPI), for a PC whose engine has no
// Brazilian Portuguese voice: the phrase is spoken by the installed voice of
// its language (pt-BR: language 416), asynchronously, its end reported on
// the main loop. The voice is looked for among SAPI's own voices, then among
// the voices Windows installs for its own speech (OneCore: Settings, Time &
// language, Speech), which SAPI speaks with too. Without such a voice a
// phrase fails at once, and the document speaks with its own voice.
#pragma once

// clang-format off: <windows.h> first, the other system headers build on it.
#include <windows.h>
// clang-format on

#include <sapi.h>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/platform.hpp"
#include "win/com_ptr.hpp"

namespace quorvo::win {

// The web rate (1.0 normal) as SAPI's -10..10, where 10 is three times as
// fast and -10 a third as fast; a rate that is not a positive number is 1.0.
long sapi_rate(double web_rate);

// Where voices are looked for, in order: SAPI's own category, then OneCore's.
inline constexpr std::array<const wchar_t*, 2> kVoiceCategories = {
    SPCAT_VOICES, L"HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Speech_OneCore\\Voices"};

// Whether a voice token's Language attribute, one LANGID in hex or a list of
// them ("416", "416;816"), names `language`.
bool speaks(std::wstring_view attribute, LANGID language);

// The first voice of `language` (a language tag; a bare "pt" is pt-BR) in the
// first category that has one; nothing when none has. COM must be set up.
ComPtr<ISpObjectToken> find_voice(const std::string& language);
// A voice's token id (where the voice is kept in the registry).
std::wstring voice_id(const ComPtr<ISpObjectToken>& voice);

class SapiSpeech final : public core::Synthesizer {
 public:
  SapiSpeech() = default;
  ~SapiSpeech() override;
  SapiSpeech(const SapiSpeech&) = delete;
  SapiSpeech& operator=(const SapiSpeech&) = delete;

 protected:
  void speak_impl(const core::Phrase& phrase, SpeakDone done) override;
  void stop_impl() override;

 private:
  bool ready();
  bool choose_voice(const std::string& language);
  void finish(core::Status status);
  static void __stdcall notified(WPARAM, LPARAM self);
  void drain_events();

  ComPtr<ISpVoice> voice_;
  bool failed_ = false;
  std::string voice_language_;
  ULONG stream_ = 0;
  SpeakDone pending_;
};

}  // namespace quorvo::win
