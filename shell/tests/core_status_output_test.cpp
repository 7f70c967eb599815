// What `--status` prints and exits with, from the panel's answer or its
// absence: the one rule the Unix socket and the Windows pipe both use.
#include <gtest/gtest.h>

#include "core/panel_status.hpp"
#include "core/status_output.hpp"

namespace quorvo::core {
namespace {

// The answer and the held flag together choose the exit code. The flag decides only when there is
// no answer: not held means not running, held means degraded. An answer that cannot be read is
// degraded either way.
TEST(StatusOutput, FromTheAnswerOrItsAbsence) {
  const auto now = WallClock::now();
  const auto now_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  StatusBoard well("0.20.0", now, [] { return std::vector<std::string>{"inhibitor"}; });
  // The report is dated at the same moment the snapshot is taken for, so its age cannot make this
  // panel look stale.
  well.keep(parse_panel_report({{"ultimaAtualizacao", now_ms}, {"sincronizacao", "ok"}}).value());
  // This board is never given a report, which is what produces "no successful refresh yet".
  const StatusBoard starting("0.20.0", now, [] { return std::vector<std::string>{"inhibitor"}; });
  struct Case {
    const char* what;
    Result<std::string> answer;
    bool held;
    int code;
    const char* json_part;
  };
  const Case cases[] = {
      {"a well panel", well.snapshot(now).dump(), true, kStatusWell, R"("state":"ok")"},
      {"a panel with no refresh yet", starting.snapshot(now).dump(), true, kStatusDegraded,
       "no successful refresh yet"},
      {"nothing answers, nothing holds", failure("no panel listens"), false, kStatusNotRunning,
       R"("running":false)"},
      {"nothing answers, but a panel holds", failure("no answer in time"), true, kStatusDegraded,
       "not answering"},
      {"an answer that is no JSON", std::string("{\"running\":"), false, kStatusDegraded,
       "malformed answer"},
      {"JSON that is no snapshot", std::string(R"({"running":"yes","pid":"1"})"), true,
       kStatusDegraded, "malformed answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto json = status_output(c.answer, c.held, "/data", true);
    EXPECT_EQ(json.exit_code, c.code);
    EXPECT_NE(json.text.find(c.json_part), std::string::npos) << json.text;
    // The plain text must carry the same exit code as the JSON, and no brace may appear in it, so
    // a malformed answer is not echoed raw.
    const auto text = status_output(c.answer, c.held, "/data", false);
    EXPECT_EQ(text.exit_code, c.code);
    EXPECT_EQ(text.text.find('{'), std::string::npos) << text.text;
  }
}

}  // namespace
}  // namespace quorvo::core
