/*
 * Runs choose_acceleration over a table of machines, one test per row, checking the choice and
 * that a reason comes with it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/acceleration_choice.hpp"

namespace quorvo::core {
namespace {

// An empty forced means no override was given. An empty renderer means no name could be had, which
// is a different input from the name "" in the EmptyRenderer row.
struct Case {
  const char* name;
  std::optional<std::string> forced;
  bool render_node;
  std::optional<std::string> renderer;
  bool hardware;
};

class AccelerationChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(AccelerationChoiceTest, PicksThePolicy) {
  const Case& c = GetParam();
  // The view borrows the text of the case, which outlives the test body, so nothing is copied.
  std::optional<std::string_view> forced;
  if (c.forced) forced = *c.forced;
  const auto choice = choose_acceleration(forced, GlFacts{c.render_node, c.renderer});
  EXPECT_EQ(choice.hardware, c.hardware);
  EXPECT_FALSE(choice.reason.empty());
}

// AmdRadeon has LLVM in its name and still counts as hardware, so matching on that word alone
// would fail here. "always" wins even with no render node, while "sometimes" leaves the decision
// to the renderer. Row names become test names: letters and digits, without duplicates.
INSTANTIATE_TEST_SUITE_P(
    Renderers, AccelerationChoiceTest,
    ::testing::Values(
        // this machine and every virtual display: no render node at all
        Case{"NoRenderNode", std::nullopt, false, std::nullopt, false},
        Case{"NodeButNoContext", std::nullopt, true, std::nullopt, false},
        Case{"Llvmpipe", std::nullopt, true, "llvmpipe (LLVM 15.0.6, 256 bits)", false},
        Case{"Softpipe", std::nullopt, true, "softpipe", false},
        Case{"Swrast", std::nullopt, true, "Software Rasterizer (swrast)", false},
        Case{"UpperCaseLlvmpipe", std::nullopt, true, "LLVMPIPE", false},
        Case{"EmptyRenderer", std::nullopt, true, "", false},
        Case{"IntelIris", std::nullopt, true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        Case{"AmdRadeon", std::nullopt, true,
             "AMD Radeon Vega 8 Graphics (radeonsi, raven, LLVM 15.0.6, DRM 3.49)", true},
        Case{"RaspberryPi", std::nullopt, true, "V3D 4.2", true},
        Case{"ForcedOnWithoutGpu", "always", false, std::nullopt, true},
        Case{"ForcedOffWithGpu", "never", true, "Mesa Intel(R) UHD Graphics 620", false},
        Case{"UnknownForceIgnored", "sometimes", true, "llvmpipe (LLVM 15.0.6, 256 bits)", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvo::core
