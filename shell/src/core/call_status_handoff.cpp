/*
 * Keeps a bounded set of call statuses and gives it back once after a recovery load. The calls
 * must come in order: recovery_load_started marks the next commit, document_committed moves that
 * mark to the new document, and resume uses it up.
 */
#include "core/call_status_handoff.hpp"

namespace quorvo::core {

Status CallStatusHandoff::keep(const CallStatuses& statuses) {
  bool refused = false;
  for (const auto& [id, status] : statuses) {
    if (id.empty() || id.size() > kMaxTextSize || status.size() > kMaxTextSize) {
      refused = true;
      continue;
    }
    const auto [it, added] = statuses_.insert_or_assign(id, status);
    // Queued only when new, so order_ and statuses_ hold the same ids and trimming finds its
    // oldest entry. An update keeps the id's old place.
    if (added) order_.push_back(id);
  }
  while (statuses_.size() > kMaxEntries) {
    statuses_.erase(order_.front());
    order_.pop_front();
  }
  if (refused) return failure("estado de chamada inválido");
  return success();
}

void CallStatusHandoff::recovery_load_started() { recovery_pending_ = true; }

void CallStatusHandoff::document_committed() {
  // A commit with no recovery pending also withdraws a mark that an earlier document never used.
  recovery_document_ = recovery_pending_;
  recovery_pending_ = false;
}

std::optional<CallStatuses> CallStatusHandoff::resume() {
  if (!recovery_document_) return std::nullopt;
  recovery_document_ = false;
  return statuses_;
}

}  // namespace quorvo::core
