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
  std::string caminho;
  json corpo;         // parsed body, null when absent or not JSON
  json acao;          // the request's acao when it had a text one, else null
  int status = 200;   // HTTP status answered (0: connection dropped)
  std::string falha;  // fault mode applied, empty when none
};

class RequestLog {
 public:
  explicit RequestLog(std::size_t capacity = 10'000) : capacity_(capacity) {}
  void add(LoggedRequest r);
  void clear() { entries_.clear(); }
  std::size_t size() const { return entries_.size(); }
  json to_json() const;  // oldest first

 private:
  std::size_t capacity_;
  std::deque<LoggedRequest> entries_;
};

}  // namespace quorvo::cloudsim
