// The bounded log of requests to the service endpoints, read by tests through
// the control interface. Secrets are masked before anything is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "json_util.hpp"

namespace quorvo::cloudsim {

struct LoggedRequest {
  std::int64_t t = 0;
  std::string path;
  json body;              // parsed body, null when absent or not JSON; kept as masked text
  json action;            // the request's `acao` when it was a text, else null
  int status = 200;       // HTTP status answered (0: connection dropped)
  std::string fault;      // fault mode applied, empty when none
  std::size_t bytes = 0;  // size of the body received; the log counts what it keeps if more
};

class RequestLog {
 public:
  // Keeps at most `capacity` entries whose bodies add up to at most `byte_budget`.
  explicit RequestLog(std::size_t capacity = 10'000, std::size_t byte_budget = 16U << 20U)
      : capacity_(capacity), byte_budget_(byte_budget) {}
  void add(LoggedRequest r);
  void clear() {
    entries_.clear();
    bytes_ = 0;
  }
  std::size_t size() const { return entries_.size(); }
  json to_json() const;  // oldest first

 private:
  std::size_t capacity_;
  std::size_t byte_budget_;
  std::size_t bytes_ = 0;
  // Bodies are kept as masked JSON text, not as parsed values: a body of
  // many small arrays takes ten times its text size once parsed, and the
  // budget has to bound the memory actually held.
  struct Entry {
    LoggedRequest meta;  // body left null
    std::string body;
  };
  std::deque<Entry> entries_;
};

}  // namespace quorvo::cloudsim
