/*
 * Compares each reading with a base that follows smaller readings down and moves up once the bound
 * is passed.
 */
#include "core/storage_watch.hpp"

namespace quorvo::core {

bool StorageWatch::over(long long kib) {
  if (!base_kib_ || kib < *base_kib_) base_kib_ = kib;
  if (kib - *base_kib_ <= bound_kib_) return false;
  base_kib_ = kib;
  return true;
}

}  // namespace quorvo::core
