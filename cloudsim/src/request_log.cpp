/*
 * Stores each request with its body turned into masked text, dropping the oldest entries past the
 * limits, and parses the text back when the log is read.
 */
#include "request_log.hpp"

#include <algorithm>

namespace quorvo::cloudsim {

void RequestLog::add(LoggedRequest r) {
  std::string body = dump_json(mask_secrets(r.body));
  r.body = nullptr;
  r.bytes = std::max(r.bytes, body.size());
  bytes_ += r.bytes;
  entries_.push_back({std::move(r), std::move(body)});
  // The newest entry stays even when it alone exceeds the byte budget; capacity has no such
  // exception.
  while (entries_.size() > capacity_ || (bytes_ > byte_budget_ && entries_.size() > 1)) {
    bytes_ -= entries_.front().meta.bytes;
    entries_.pop_front();
  }
}

json RequestLog::to_json() const {
  json out = json::array();
  for (const auto& [e, body] : entries_) {
    json item{{"t", e.t},
              {"caminho", e.path},
              {"corpo", json::parse(body, nullptr, false)},
              {"acao", e.action},
              {"status", e.status}};
    if (!e.fault.empty()) item["falha"] = e.fault;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quorvo::cloudsim
