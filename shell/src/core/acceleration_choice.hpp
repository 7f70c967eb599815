// Whether WebKit should composite with the GPU. Without a hardware GL driver
// (no render node, or Mesa's software rasterisers) accelerated compositing
// costs several times the CPU and memory of software painting; with one it
// takes the animations off the CPU. QUORVO_HARDWARE_ACCELERATION forces
// either way ("always" / "never").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quorvo::core {

// What the start-up probe found out about the machine's GL.
struct GlFacts {
  bool render_node = false;             // a /dev/dri/renderD* exists
  std::optional<std::string> renderer;  // GL_RENDERER, when a context could be made
};

struct AccelerationChoice {
  bool hardware = false;
  std::string reason;  // for the start-up log line
};

// True for renderers that draw on the CPU (llvmpipe, softpipe, swrast).
bool is_software_renderer(std::string_view renderer);

// forced: the value of QUORVO_HARDWARE_ACCELERATION, when set.
AccelerationChoice choose_acceleration(std::optional<std::string_view> forced,
                                       const GlFacts& facts);

}  // namespace quorvo::core
