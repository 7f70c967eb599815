// When a page's processes hold the processor past the bound.
#include <gtest/gtest.h>

#include <vector>

#include "core/cpu_watch.hpp"

namespace quorvo::core {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

struct Load {
  const char* name;
  std::vector<int> busy_ms_per_second;  // one reading a second, repeated for 90 s
  int over_at;                          // the second the watch first says over (0: never)
};

class CpuWatchCase : public ::testing::TestWithParam<Load> {};

TEST_P(CpuWatchCase, SaysOverOnlyForASustainedLoad) {
  CpuWatch watch;  // 80 % of a core over 30 s
  milliseconds used{0};
  int first = 0;
  const auto& pattern = GetParam().busy_ms_per_second;
  for (int s = 0; s <= 90; ++s) {
    if (s > 0) used += milliseconds(pattern[static_cast<std::size_t>(s) % pattern.size()]);
    if (watch.over(used, CpuWatch::Clock::time_point{} + seconds(s)) && first == 0) first = s;
  }
  EXPECT_EQ(first, GetParam().over_at);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CpuWatchCase,
    ::testing::Values(Load{"Idle", {20}, 0}, Load{"APlayer", {350}, 0},
                      Load{"JustUnderTheBound", {800}, 0}, Load{"OneCoreBusy", {1000}, 30},
                      Load{"TwoCoresBusy", {1700}, 30},
                      // Bursts of 10 s at two cores, then 20 s idle: 67 % of a core.
                      Load{"Bursts",
                           {2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000, 2000,
                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
                            0,    0,    0,    0,    0,    0,    0,    0,    0,    0},
                           0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CpuWatch, StartsAfreshAfterSayingOverAndWhenTheProcessesChange) {
  CpuWatch watch;
  const auto at = [](int s) { return CpuWatch::Clock::time_point{} + seconds(s); };
  for (int s = 0; s < 30; ++s) EXPECT_FALSE(watch.over(seconds(s), at(s)));
  EXPECT_TRUE(watch.over(seconds(30), at(30)));
  // Another 29 s of load is not enough after the answer.
  for (int s = 31; s < 60; ++s) EXPECT_FALSE(watch.over(seconds(s), at(s)));
  // A new process (its CPU time starts again from zero) is judged on its own.
  EXPECT_FALSE(watch.over(seconds(1), at(60)));
  for (int s = 61; s < 90; ++s) EXPECT_FALSE(watch.over(seconds(s - 59), at(s)));
  EXPECT_TRUE(watch.over(seconds(31), at(90)));
}

TEST(CpuWatch, BoundForTestsIsSecondsAndAPercentOfACore) {
  const auto span_only = parse_cpu_bound("5");
  ASSERT_TRUE(span_only);
  EXPECT_EQ(span_only->span, seconds(5));
  EXPECT_DOUBLE_EQ(span_only->share, 0.8);
  const auto both = parse_cpu_bound("8,15");
  ASSERT_TRUE(both);
  EXPECT_EQ(both->span, seconds(8));
  EXPECT_DOUBLE_EQ(both->share, 0.15);
  for (const char* bad : {"0", "5s", "", "5,", "5,0", ",20", "5,20,1"}) {
    EXPECT_FALSE(parse_cpu_bound(bad)) << bad;
  }
}

}  // namespace
}  // namespace quorvo::core
