// The services a platform backend gives the shell's command layer. Small on
// purpose: a Windows backend implements the same few calls. Each interface
// has public calls over protected `_impl` ones, so a rule every backend must
// keep lives once, in the public call (as LinkOpener's scheme rule does).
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

  void read(ReadDone done) { read_impl(std::move(done)); }
  void store(const std::string& password, Done done) { store_impl(password, std::move(done)); }
  void erase(Done done) { erase_impl(std::move(done)); }

 protected:
  virtual void read_impl(ReadDone done) = 0;
  virtual void store_impl(const std::string& password, Done done) = 0;
  virtual void erase_impl(Done done) = 0;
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
  std::vector<MonitorInfo> list() const { return list_impl(); }

 protected:
  virtual std::vector<MonitorInfo> list_impl() const = 0;
};

// Keeps the screen from blanking, powering down or locking while the panel is
// shown: a waiting-room TV gets no keyboard or mouse input for hours. A
// backend takes every means its system offers and gives them all back when
// destroyed.
class DisplayKeepAwake {
 public:
  virtual ~DisplayKeepAwake() = default;
  // What took effect, in words for the log; empty when nothing could.
  std::vector<std::string> in_effect() const { return in_effect_impl(); }

 protected:
  virtual std::vector<std::string> in_effect_impl() const = 0;
};

// The shell side that keeps the document running: the document reports that
// its refresh timer runs, and hands over its call statuses (attendance id ->
// status, no names) for a reload the shell makes for recovery.
class DocumentKeeper {
 public:
  virtual ~DocumentKeeper() = default;
  using CallStatuses = std::map<std::string, std::string>;

  void timer_alive() { timer_alive_impl(); }
  Status keep_call_statuses(const CallStatuses& statuses) {
    return keep_call_statuses_impl(statuses);
  }
  // The statuses kept, when the current document was loaded for recovery.
  std::optional<CallStatuses> resume_call_statuses() { return resume_call_statuses_impl(); }

 protected:
  virtual void timer_alive_impl() = 0;
  virtual Status keep_call_statuses_impl(const CallStatuses& statuses) = 0;
  virtual std::optional<CallStatuses> resume_call_statuses_impl() = 0;
};

}  // namespace quorvo::core
