#include "request_log.hpp"

#include <algorithm>

namespace quorvo::cloudsim {

void RequestLog::add(LoggedRequest r) {
  std::string corpo = dump_json(mask_secrets(r.corpo));
  r.corpo = nullptr;
  r.bytes = std::max(r.bytes, corpo.size());
  bytes_ += r.bytes;
  entries_.push_back({std::move(r), std::move(corpo)});
  while (entries_.size() > capacity_ || (bytes_ > byte_budget_ && entries_.size() > 1)) {
    bytes_ -= entries_.front().meta.bytes;
    entries_.pop_front();
  }
}

json RequestLog::to_json() const {
  json out = json::array();
  for (const auto& [e, corpo] : entries_) {
    json item{{"t", e.t},
              {"caminho", e.caminho},
              {"corpo", json::parse(corpo, nullptr, false)},
              {"acao", e.acao},
              {"status", e.status}};
    if (!e.falha.empty()) item["falha"] = e.falha;
    out.push_back(std::move(item));
  }
  return out;
}

}  // namespace quorvo::cloudsim
