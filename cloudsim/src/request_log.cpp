#include "request_log.hpp"

namespace quorvo::cloudsim {

void RequestLog::add(LoggedRequest r) {
  r.corpo = mask_secrets(r.corpo);
  bytes_ += r.bytes;
  entries_.push_back(std::move(r));
  while (entries_.size() > capacity_ || (bytes_ > byte_budget_ && entries_.size() > 1)) {
    bytes_ -= entries_.front().bytes;
    entries_.pop_front();
  }
}

json RequestLog::to_json() const {
  json out = json::array();
  for (const auto& e : entries_) {
    json item{{"t", e.t},
              {"caminho", e.caminho},
              {"corpo", e.corpo},
              {"acao", e.acao},
              {"status", e.status}};
    if (!e.falha.empty()) item["falha"] = e.falha;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quorvo::cloudsim
