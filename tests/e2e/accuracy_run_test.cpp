// kestrix-accuracy as people run it: the real tool starting the real sensor and golf client on a
// demo session, and refusing what it cannot run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;

using test_support::ToolRun;

ToolRun RunTool(const std::string& arguments, const std::string& errFile) {
  return test_support::RunTool(KESTRIX_ACCURACY, arguments, errFile);
}

TEST(AccuracyRun, AFreeRunningIronShotIsDeliveredOnceWithItsFlightPath) {
  test_support::TempDir dir;
  const fs::path run = dir.path() / "run";
  const ToolRun tool = RunTool("--free --json --script shot_iron.txt --keep '" + run.string() + "'",
                               dir.File("accuracy.err"));
  const std::string err = test_support::ReadBytes(dir.File("accuracy.err"));
  const std::string log = test_support::ReadBytes((run / "sensor.log").string());
  const std::string why =
      err + "\nsensor.log ends:\n" + log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
  EXPECT_EQ(tool.status, 0) << tool.out << why;

  const auto report = nlohmann::json::parse(tool.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << tool.out << why;
  ASSERT_EQ(report["shots"].size(), 1u) << tool.out;
  const auto& shot = report["shots"][0];
  EXPECT_EQ(shot["kind"], "shot");
  EXPECT_EQ(shot["area"], "iron");
  EXPECT_EQ(shot["t"], 4.0);
  EXPECT_EQ(shot["speed"], 45.0);
  EXPECT_EQ(shot["deliveries"], 1) << tool.out << why;
  ASSERT_TRUE(shot["measured"].is_object()) << tool.out << why;
  EXPECT_TRUE(shot["measured"]["speed"].is_number());
  // Every club but the putter gets a flight path.
  EXPECT_GT(shot["measured"]["points"].get<int>(), 0) << tool.out;
  EXPECT_TRUE(report["unattributed"].empty());
  EXPECT_EQ(report["summary"]["full"]["speed"]["count"], 1);
  EXPECT_EQ(report["ok"], true);

  // The kept run: what the programs wrote, and the script as played.
  EXPECT_EQ(report["run_dir"], run.string());
  for (const char* name : {"sensor.jsonl", "sensor.log", "client.jsonl", "client.err"}) {
    EXPECT_TRUE(fs::exists(run / name)) << name;
  }
  EXPECT_NE(test_support::ReadBytes((run / "client.jsonl").string()).find("\"code\":7101"),
            std::string::npos);
  EXPECT_NE(test_support::ReadBytes((run / "shot_iron.txt").string()).find("fps free "),
            std::string::npos);
}

// Every demo session, free-running: each shot delivered once (7101, and for every club but the
// putter a flight path), the swing never, and each shot record named as its outcome says.
struct DemoCase {
  const char* script;
  int shots;
  int mainDelivered;  // records of the main camera named after delivered values
  bool putt;
  const char* mainLine;  // a line some main-camera record must hold, or none
};

void PrintTo(const DemoCase& c, std::ostream* os) {
  *os << c.script;
}

class DemoSession : public ::testing::TestWithParam<DemoCase> {};

TEST_P(DemoSession, EveryShotIsDeliveredOnceAndNamedByItsOutcome) {
  const DemoCase& c = GetParam();
  test_support::TempDir dir;
  const fs::path run = dir.path() / "run";
  const ToolRun tool =
      RunTool(std::string("--free --json --script ") + c.script + " --keep '" + run.string() + "'",
              dir.File("accuracy.err"));
  EXPECT_EQ(tool.status, 0) << tool.out << test_support::ReadBytes(dir.File("accuracy.err"));
  const auto report = nlohmann::json::parse(tool.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << tool.out;
  int shots = 0;
  for (const auto& shot : report["shots"]) {
    const bool isShot = shot["kind"] == "shot";
    shots += isShot ? 1 : 0;
    EXPECT_EQ(shot["deliveries"], isShot ? 1 : 0) << shot.dump();
    if (isShot && !c.putt) {
      EXPECT_GT(shot["measured"]["points"].get<int>(), 0) << shot.dump();
    }
    if (isShot && c.putt) {
      EXPECT_FALSE(shot["measured"].contains("points")) << shot.dump();
    }
  }
  EXPECT_EQ(shots, c.shots);

  int mainDelivered = 0;
  bool lineFound = c.mainLine == nullptr;
  for (const auto& entry : fs::directory_iterator(run / "data")) {
    const std::string name = entry.path().filename().string();
    if (name.find("(TopMain)") == std::string::npos) continue;
    const bool delivered = name.find("(TopMain)(S ") != std::string::npos;
    EXPECT_TRUE(delivered || name.find("(TopMain)---") != std::string::npos) << name;
    mainDelivered += delivered ? 1 : 0;
    const std::string log = test_support::ReadBytes((entry.path() / "log.txt").string());
    if (c.mainLine != nullptr && log.find(c.mainLine) != std::string::npos) lineFound = true;
  }
  EXPECT_EQ(mainDelivered, c.mainDelivered);
  EXPECT_TRUE(lineFound) << c.mainLine;
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, DemoSession,
    ::testing::Values(DemoCase{"shot_driver.txt", 1, 1, false, nullptr},
                      DemoCase{"shot_iron.txt", 1, 1, false, nullptr},
                      DemoCase{"shot_rough.txt", 1, 1, false, nullptr},
                      DemoCase{"shot_bunker.txt", 1, 1, false, nullptr},
                      DemoCase{"putt_left.txt", 1, 1, true, nullptr},
                      DemoCase{"putt_right.txt", 1, 0, true,
                               "-> Putting - Right Hands Use Cam2 - HAngleTopSide : 1000.000000"},
                      DemoCase{"empty_swing.txt", 1, 1, false, "-> Empty Swing <-"}),
    [](const auto& info) {
      std::string name = info.param.script;
      return name.substr(0, name.find('.'));
    });

struct RefusalCase {
  const char* name;
  const char* arguments;
  const char* message;  // part of what the tool says on standard error
};

// Names the case in test listings, which would otherwise show its bytes.
void PrintTo(const RefusalCase& c, std::ostream* os) {
  *os << c.name;
}

class AccuracyRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(AccuracyRefusal, ExitsWithTwoAndSaysWhy) {
  test_support::TempDir dir;
  fs::create_directories(dir.path() / "empty");
  test_support::WriteBytes(dir.File("endless.txt"), "fps 468\nat 1.0 place tee\n");
  test_support::WriteBytes(dir.File("ended_before.txt"), "fps 468\nat 1.0 place tee\nend -1000\n");
  std::string arguments = GetParam().arguments;
  for (size_t at; (at = arguments.find("DIR")) != std::string::npos;) {
    arguments.replace(at, 3, dir.path().string());
  }
  const ToolRun tool = RunTool(arguments, dir.File("accuracy.err"));
  const std::string err = test_support::ReadBytes(dir.File("accuracy.err"));
  EXPECT_EQ(tool.status, 2) << err;
  EXPECT_TRUE(tool.out.empty()) << tool.out;
  EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AccuracyRefusal,
    ::testing::Values(
        RefusalCase{"NoScript", "--free", "--script is required"},
        RefusalCase{"UnknownOption", "--script shot_iron.txt --fast", "--fast"},
        RefusalCase{"ScriptNowhere", "--script no_such_session.txt", "no script"},
        RefusalCase{"ScriptWithoutEnd", "--script DIR/endless.txt", "no 'end' line"},
        // The cameras would refuse the line; the tool names it rather than run without them.
        RefusalCase{"NegativeEnd", "--script DIR/ended_before.txt --free",
                    "ended_before.txt line 3: end takes a time above 0"},
        RefusalCase{"KeptDirectoryInUse", "--script shot_iron.txt --keep DIR", "not empty"},
        RefusalCase{"ProgramsMissing", "--script shot_iron.txt --bin DIR/empty", "cannot run"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The installer's angle-speed table applies from the next shot on: the same free-running iron
// shot (about 18 degrees, the 16 ~ 20 band) read again with that band raised from +6 to +16 %
// comes out 1.16 / 1.06 times as fast, through the console sensor whose table dialog writes it.
TEST(AccuracyRun, TheAngleSpeedTableChangesTheShotsSpeedByItsPercentage) {
  test_support::TempDir dir;
  const auto speedWith = [&](const char* band) {
    const fs::path demo = dir.path() / (std::string("demo") + band);
    fs::copy(KESTRIX_DEMO_DIR, demo, fs::copy_options::recursive);
    test_support::WriteBytes((demo / "vangle_adj.ini").string(),
                             std::string("[vangle]\r\n16~=") + band + "\r\n");
    const ToolRun tool = RunTool("--free --json --script shot_iron.txt --demo '" + demo.string() +
                                     "' --sensor '" KESTRIX_SENSOR "'",
                                 dir.File("accuracy.err"));
    const auto report = nlohmann::json::parse(tool.out, nullptr, false);
    EXPECT_EQ(tool.status, 0) << tool.out << test_support::ReadBytes(dir.File("accuracy.err"));
    if (!report.is_object() || report["shots"].empty()) return 0.0;
    return report["shots"][0]["measured"]["speed"].get<double>();
  };
  const double factory = speedWith("6");
  const double raised = speedWith("16");
  ASSERT_GT(factory, 0.0);
  EXPECT_NEAR(raised / factory, 1.16 / 1.06, 0.002) << factory << " -> " << raised;
}

}  // namespace
