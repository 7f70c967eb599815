// The status answer: the document's report as the shell takes it, the
// snapshot, its problems, exit code and text for a person.
#include <gtest/gtest.h>

#include <chrono>

#include "core/panel_status.hpp"

namespace quorvo::core {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using std::chrono::seconds;

// Takes a document report through parse_panel_report and a StatusBoard to a JSON snapshot, then
// checks that snapshot directly and through problems_of, status_exit_code and format_status.
// report_args builds a healthy report and snapshot_of carries it to the snapshot, so a case needs
// to change just the field it is about. Times are counted back from one fixed instant, which is
// also handed to the board, so ages and dates come out exact.
constexpr std::int64_t kNowMs = 1765850400000;  // 2025-12-16T02:00:00Z
const WallClock::time_point kNow{milliseconds(kNowMs)};

// The age is given in seconds but the report carries milliseconds: an age of 2 gives kNowMs -
// 2000, shown as 01:59:58. The last error is fixed at 95 s back, which is 01:58:25.
json report_args(std::int64_t refresh_age_s) {
  return {{"ambiente", "prod"},
          {"cliente", "demo"},
          {"painel", "recepcao-centro"},
          {"sincronizacao", "ok"},
          {"ultimaAtualizacao", kNowMs - refresh_age_s * 1000},
          {"ultimoErro", {{"tipo", "transporte"}, {"em", kNowMs - 95000}}},
          {"fila", 12},
          {"ultimaChamada", kNowMs - 30000},
          {"somIndisponivel", false}};
}

// The lambda holds its own copy of awake, so the board can ask for it at any time. An unexpected
// refusal is recorded without ending the test; nothing is kept then, and the snapshot is that of a
// board with no report.
json snapshot_of(const json& args, std::vector<std::string> awake = {"X screen saver suspended"}) {
  StatusBoard board("0.20.0", kNow - seconds(3600), [awake] { return awake; });
  auto report = parse_panel_report(args);
  EXPECT_TRUE(report.ok()) << report.error().message;
  if (report) board.keep(report.value());
  return board.snapshot(kNow);
}

TEST(PanelStatus, SnapshotCarriesEveryField) {
  const auto s = snapshot_of(report_args(2));
  EXPECT_EQ(s["running"], true);
  EXPECT_EQ(s["version"], "0.20.0");
  EXPECT_EQ(s["running_since"], "2025-12-16T01:00:00Z");
  EXPECT_EQ(s["environment"], "prod");
  EXPECT_EQ(s["tenant"], "demo");
  EXPECT_EQ(s["panel"], "recepcao-centro");
  EXPECT_EQ(s["sync"], "ok");
  EXPECT_EQ(s["last_refresh"], "2025-12-16T01:59:58Z");
  EXPECT_EQ(s["last_refresh_age_s"], 2);
  EXPECT_EQ(s["last_error"],
            (json{{"kind", "transporte"}, {"at", "2025-12-16T01:58:25Z"}, {"age_s", 95}}));
  EXPECT_EQ(s["queue_length"], 12);
  EXPECT_EQ(s["last_call"], "2025-12-16T01:59:30Z");
  EXPECT_EQ(s["display_awake"], json::array({"X screen saver suspended"}));
  // The sense is turned round on the way: the report says whether sound is unavailable, the
  // snapshot whether there is sound.
  EXPECT_EQ(s["sound"], true);
  EXPECT_EQ(s["state"], "ok");
  EXPECT_EQ(s["problems"], json::array());
}

TEST(PanelStatus, ExitCodeFollowsTheMonitoringConvention) {
  auto no_sound = report_args(2);
  no_sound["somIndisponivel"] = true;
  auto no_sound_field = report_args(2);
  // Leaving the field out is not the same as reporting true: silence about sound must not count as
  // a problem.
  no_sound_field.erase("somIndisponivel");
  struct Case {
    const char* name;
    json snapshot;
    int code;
    // Part of the first problem's text, or nullptr where no problem may be listed.
    const char* problem;
  };
  // The limit for a refresh lies between 60 s, still well, and 61 s, degraded. An empty list of
  // display holds is a problem in itself. The last two rows never came from a board: an object
  // that says it is not running and a bare string must both read as not running, without an
  // exception.
  const Case cases[] = {
      {"well", snapshot_of(report_args(2)), kStatusWell, nullptr},
      {"refreshed a minute ago", snapshot_of(report_args(60)), kStatusWell, nullptr},
      {"stale refresh", snapshot_of(report_args(61)), kStatusDegraded, "over a minute"},
      {"no sound", snapshot_of(no_sound), kStatusDegraded, "no sound"},
      {"sound not reported", snapshot_of(no_sound_field), kStatusWell, nullptr},
      {"display not held", snapshot_of(report_args(2), {}), kStatusDegraded, "display"},
      {"no report yet", StatusBoard("0.20.0", kNow, {}).snapshot(kNow), kStatusDegraded, "yet"},
      {"not running", json{{"running", false}}, kStatusNotRunning, "not running"},
      {"garbage", json("x"), kStatusNotRunning, "not running"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(status_exit_code(c.snapshot), c.code) << c.name;
    const auto problems = problems_of(c.snapshot);
    if (c.problem == nullptr) {
      EXPECT_TRUE(problems.empty()) << c.name;
    } else {
      // This one has to stop the test, because front() on an empty list is undefined.
      ASSERT_FALSE(problems.empty()) << c.name;
      EXPECT_NE(problems.front().find(c.problem), std::string::npos) << c.name;
    }
  }
}

TEST(PanelStatus, OnlyKnownMembersOfTheReportAreKept) {
  auto args = report_args(2);
  args["nome_paciente"] = "MARIA APARECIDA";
  args["ultimoErro"]["corpo"] = "MARIA APARECIDA";
  // Both outputs are searched, since a member could slip into the JSON without being shown in the
  // text, or the other way round.
  const auto text = snapshot_of(args).dump() + format_status(snapshot_of(args));
  EXPECT_EQ(text.find("MARIA"), std::string::npos) << text;
}

TEST(PanelStatus, RefusesBadReports) {
  // Besides wrong types, this covers a negative queue, a name of 201 characters, and free text
  // where a short code is expected, also inside ultimoErro.
  const json bad[] = {
      json::array(),
      {{"fila", "doze"}},
      {{"fila", -1}},
      {{"cliente", 7}},
      {{"cliente", std::string(201, 'a')}},
      {{"ambiente", "Prod Env"}},
      {{"sincronizacao", "MARIA APARECIDA"}},
      {{"ultimoErro", {{"tipo", "MARIA APARECIDA"}}}},
      {{"ultimoErro", "transporte"}},
      {{"somIndisponivel", "sim"}},
  };
  for (const auto& args : bad) {
    const auto r = parse_panel_report(args);
    EXPECT_FALSE(r.ok()) << args.dump();
    if (!r.ok()) {
      // The message must not repeat the refused text, which could carry personal data into a log.
      EXPECT_EQ(r.error().message.find("MARIA"), std::string::npos);
    }
  }
}

TEST(PanelStatus, TextForAPersonNamesEachField) {
  // At 75 s the refresh is past the minute, so with the sound gone two problems share the state
  // line, joined by a comma.
  auto args = report_args(75);
  args["somIndisponivel"] = true;
  const auto text = format_status(snapshot_of(args));
  for (const char* expected :
       {"state:          degraded: no successful refresh for over a minute, no sound",
        "environment:    prod", "panel:          demo / recepcao-centro", "(75 s ago)",
        "last error:     transporte at", "queue:          12 waiting",
        "display awake:  X screen saver suspended", "sound:          unavailable"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  EXPECT_EQ(format_status(json{{"running", false}, {"data_dir", "/d"}}),
            "not running on data folder /d\n");
}

}  // namespace
}  // namespace quorvo::core
