// A large municipality's day of attendances, made up on request: enough
// records to load the panel the way a big city's cloud would, the same for
// the same arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "json_util.hpp"

namespace quorvo::cloudsim {

struct CityDay {
  std::size_t attendances = 0;
  // The tenant's own units come first, then made-up ones up to this many.
  std::size_t units = 1;
  std::uint64_t seed = 1;
  std::int64_t now_ms = 0;  // the day's records started before this moment
};

// Canonical records: waiting, finished and given-up attendances across the
// last twelve hours, never a call status (a call would start an announcement
// for every record at the panel's first refresh).
json city_day(const CityDay& day, const std::vector<std::string>& tenant_units);

}  // namespace quorvo::cloudsim
