// Answers that depend on the scenario's data alone, written out once per
// change of it. A big city's day is some 20 MB of JSON that every panel asks
// for every 2 s; writing it for each request, under the service's one lock,
// made requests queue for seconds. Requests share the written text and none
// copies it.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "actions.hpp"

namespace quorvo::cloudsim {

using SharedBody = std::shared_ptr<const std::string>;

// The key of a request whose answer is cacheable (the attendance and unit
// reads, which read the scenario only), else none.
std::optional<std::string> cacheable_request(Endpoint e, const json& request);

class AnswerCache {
 public:
  // The scenario changed: every held answer is stale.
  void invalidate() { bodies_.clear(); }
  // The held answer for `key`, written by `write` when none is held.
  template <typename Write>
  SharedBody get(const std::string& key, Write&& write) {
    auto it = bodies_.find(key);
    if (it == bodies_.end())
      it = bodies_.emplace(key, std::make_shared<const std::string>(write())).first;
    return it->second;
  }

 private:
  std::map<std::string, SharedBody> bodies_;
};

}  // namespace quorvo::cloudsim
