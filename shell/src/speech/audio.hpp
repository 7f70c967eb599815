// Synthesised speech as raw samples, and the outcome of synthesis.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result.hpp"

namespace quorvo::speech {

// Mono, signed 16-bit, native byte order.
struct Audio {
  std::vector<std::int16_t> samples;
  int sample_rate = 22050;

  double seconds() const {
    return sample_rate > 0 ? static_cast<double>(samples.size()) / sample_rate : 0.0;
  }
};

using Synthesis = core::Result<Audio>;

}  // namespace quorvo::speech
