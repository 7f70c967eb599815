// The services a platform backend gives the shell's command layer. Small on
// purpose: a Windows backend implements the same few calls.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/link_policy.hpp"
#include "core/result.hpp"

namespace quorvo::core {

// The operator's password, kept by the system's protected store. Calls are
// asynchronous; callbacks run on the main loop. Implementations never log
// the password.
class PasswordStore {
 public:
  virtual ~PasswordStore() = default;
  using ReadDone = std::function<void(Result<std::optional<std::string>>)>;
  using Done = std::function<void(Status)>;

  virtual void read(ReadDone done) = 0;
  virtual void store(const std::string& password, Done done) = 0;
  virtual void erase(Done done) = 0;
};

// A phrase for the system's speech engine.
struct Phrase {
  std::string text;
  std::string language;  // BCP 47 tag as the document gives it, e.g. "pt-BR"
  double rate;           // web rate: 1.0 is normal speed
};

// Speaks call announcements. Call speak() and stop() from the main loop's
// thread.
class Synthesizer {
 public:
  virtual ~Synthesizer() = default;
  using SpeakDone = std::function<void(Status)>;

  // Speaks `phrase`. `done` runs on the main loop exactly once: with success
  // when the phrase was spoken to the end, or with the failure ("interrompida"
  // when a later speak() or stop() cut it short).
  void speak(const Phrase& phrase, SpeakDone done) {
    if (!done) done = [](const Status&) {};
    speak_impl(phrase, std::move(done));
  }

  // Ends the current phrase, if any; its `done` gets "interrompida".
  void stop() { stop_impl(); }

 protected:
  virtual void speak_impl(const Phrase& phrase, SpeakDone done) = 0;
  virtual void stop_impl() = 0;
};

// Opens an address with the system's default handler. The scheme rule is
// applied here, once, for every backend.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;

  Status open(std::string_view uri) {
    if (!link_may_open(uri)) return failure("endereço recusado");
    return open_impl(uri);
  }

 protected:
  virtual Status open_impl(std::string_view uri) = 0;
};

struct MonitorInfo {
  std::string id;    // stable between runs as long as the monitors stay the same
  std::string name;  // for people: model and geometry
};

class MonitorList {
 public:
  virtual ~MonitorList() = default;
  virtual std::vector<MonitorInfo> list() const = 0;
};

// Keeps the screen from blanking, powering down or locking while the panel is
// shown: a waiting-room TV gets no keyboard or mouse input for hours. A
// backend takes every means its system offers and gives them all back when
// destroyed.
class DisplayKeepAwake {
 public:
  virtual ~DisplayKeepAwake() = default;
  // What took effect, in words for the log; empty when nothing could.
  virtual std::vector<std::string> in_effect() const = 0;
};

// The shell side that keeps the document running: the document reports that
// its refresh timer runs, and hands over its call statuses (attendance id ->
// status, no names) for a reload the shell makes for recovery.
class DocumentKeeper {
 public:
  virtual ~DocumentKeeper() = default;
  using CallStatuses = std::map<std::string, std::string>;

  virtual void timer_alive() = 0;
  virtual Status keep_call_statuses(const CallStatuses& statuses) = 0;
  // The statuses kept, when the current document was loaded for recovery.
  virtual std::optional<CallStatuses> resume_call_statuses() = 0;
};

}  // namespace quorvo::core
