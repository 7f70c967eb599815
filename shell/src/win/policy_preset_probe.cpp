// Prints what the program reads from the policy keys, as one JSON object
// ({"preset": {...}, "problems": [...]}), for the registry test under Wine.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "win/policy_preset_reader.hpp"

int main() {
  const auto reading = quorvo::win::read_policy_preset();
  const nlohmann::json out{{"preset", quorvo::core::preset_json(reading.preset)},
                           {"problems", reading.problems}};
  std::puts(out.dump(-1, ' ', true).c_str());
  return 0;
}
