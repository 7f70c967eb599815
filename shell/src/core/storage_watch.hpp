// Whether what a page stores has grown past a bound since it came in: the
// platform reads the size of the page's storage (the memory of the process
// that holds it, or the folder it is written to) and feeds it here. The
// smallest reading is the base, so what was there before the page (or was
// dropped since) does not count against it. Pure: readings come in as
// arguments.
#pragma once

#include <optional>

namespace quorvo::core {

class StorageWatch {
 public:
  // A player keeps next to nothing in a page's storage.
  static constexpr long long kDefaultBoundKib = 128LL * 1024;

  explicit StorageWatch(long long bound_kib = kDefaultBoundKib) : bound_kib_(bound_kib) {}

  // A reading, in KiB: true when it is more than the bound above the base.
  // The reading is then the base for what follows (the page's data is being
  // dropped, and what the holder keeps meanwhile is not the page's).
  bool over(long long kib);

  // A new page: the next reading is the base.
  void restart() { base_kib_.reset(); }

 private:
  long long bound_kib_;
  std::optional<long long> base_kib_;
};

}  // namespace quorvo::core
