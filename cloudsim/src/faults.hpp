// Fault rules injected through the control interface, and how a rule turns a
// normal answer into the faulty reply the panel has to survive.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"
#include "json_util.hpp"

namespace quorvo::cloudsim {

enum class FaultMode {
  kLatency,
  kStatus,
  kNotJson,
  kEmpty,
  kNull,
  kDrop,
  kNoSuccess,
  kSuccessFalse,
  kNoDataMembers
};

// The check follows the JSON member's noexcept moves into the library.
struct FaultRule {                      // NOLINT(bugprone-exception-escape)
  std::optional<std::string> endpoint;  // "api.php" or "sincronizar.php"; none matches both
  std::optional<std::string> action;
  std::optional<std::string> type;
  FaultMode mode = FaultMode::kStatus;
  int latency_ms = 0;
  int status = 500;
  json body;                 // answer of the status mode; null: the default error
  std::optional<int> times;  // none: forever
};

// A rule as the control interface receives it, or why it is not one.
core::Result<FaultRule> parse_fault(const json& j);
json fault_to_json(const FaultRule& r);

// What the matching rules ask of one request.
struct FaultPlan {
  int latency_ms = 0;              // sum of matching latency rules
  std::optional<FaultRule> fault;  // first matching rule of another mode
};

class FaultSet {
 public:
  void add(FaultRule r) { rules_.push_back(std::move(r)); }
  void clear() { rules_.clear(); }
  bool empty() const { return rules_.empty(); }
  // Finds the rules matching one request and counts one use of each.
  FaultPlan take(const std::string& endpoint, const std::string* action, const std::string* type);
  json to_json() const;

 private:
  std::vector<FaultRule> rules_;
};

// An HTTP reply before it reaches the socket.
struct HttpReply {
  int status = 200;
  std::string body;
  // An answer cached per change of the data, sent from the shared text
  // instead of `body`.
  std::shared_ptr<const std::string> shared_body;
  // With a parameter the HTTP library leaves the body uncompressed: it would
  // otherwise Brotli-compress every answer at top quality for browsers, which
  // cost milliseconds of CPU per poll.
  std::string content_type = "application/json; charset=utf-8";
  bool drop = false;   // close the connection without answering
  int latency_ms = 0;  // wait this long first
  std::string action;  // for the request line of the server log

  const std::string& text() const { return shared_body ? *shared_body : body; }
};

// The reply for `normal` under `rule` (no rule: the normal answer).
HttpReply apply_fault(const std::optional<FaultRule>& rule, const json& normal);

const char* fault_mode_name(FaultMode m);

}  // namespace quorvo::cloudsim
