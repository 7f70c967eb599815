// The document's call statuses (attendance id -> the status last seen),
// kept by the shell so that a document it reloads for recovery (its web
// process ended or hung) does not announce again the calls that were already
// announced. Only ids and statuses: never a patient's name. Memory only.
//
// A document loaded any other way (the program's start, the document's own
// reload) gets nothing back and starts with an empty cache, as always.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace quorvo::core {

using CallStatuses = std::map<std::string, std::string>;

class CallStatusHandoff {
 public:
  // Bounds on what one document may hand over: a panel that runs for months
  // meets many attendances; the oldest are forgotten first.
  static constexpr std::size_t kMaxEntries = 20000;
  static constexpr std::size_t kMaxTextSize = 200;

  // Merges statuses the document reports. An entry with an empty or too
  // long id, or a too long status, is left out, and the answer says so.
  Status keep(const CallStatuses& statuses);

  // The shell is about to reload the document for recovery.
  void recovery_load_started();
  // A document was committed in the web view.
  void document_committed();
  // Everything kept, once, for the document of a recovery load; nothing
  // for any other document.
  std::optional<CallStatuses> resume();

  std::size_t size() const { return statuses_.size(); }

 private:
  CallStatuses statuses_;
  std::deque<std::string> order_;  // ids in the order they were first kept
  bool recovery_pending_ = false;
  bool recovery_document_ = false;
};

}  // namespace quorvo::core
