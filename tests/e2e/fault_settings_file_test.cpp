// A camera settings file that is missing or cannot be read: both sensor programs keep running
// with that camera on default settings, say so once at start, naming the file, and at shutdown
// tell a file they cannot write once, not once per key. What stands in the file's place is left
// as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "support/program_bay.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kSession = "fps free together\nseed 5\nat 1.0 place iron\nend 10\n";
constexpr const char* kProfileLine = "-> profile file ";
// Every time a camera's settings are saved in a run on these cameras: the side camera's at start,
// and each camera's at shutdown.
constexpr size_t kMostSavesOfOneFile = 2;

enum class InTheWay { kNothing, kFolder };

struct SettingsCase {
  const char* name;
  const char* file;
  const char* camera;
  InTheWay inTheWay;
  bool console;
};

void PrintTo(const SettingsCase& c, std::ostream* os) {
  *os << c.name;
}

class UnreadableSettings : public test_support::ProgramBay,
                           public ::testing::WithParamInterface<SettingsCase> {};

TEST_P(UnreadableSettings, TheCameraRunsOnDefaultsAndTheInstallerIsToldOnce) {
  const SettingsCase& c = GetParam();
  if (c.console) sensorProgram = KESTRIX_SENSOR;
  WriteScript(kSession);
  const fs::path settings = dir.path() / c.file;
  fs::remove(settings);
  if (c.inTheWay == InTheWay::kFolder) fs::create_directory(settings);
  const std::string told = std::string("-> settings file ") + settings.string() + " is " +
                           (c.inTheWay == InTheWay::kFolder ? "a folder, not a file" : "missing") +
                           ": the " + c.camera + " camera runs on default settings";

  StartListeningClient({"--timeout", "60"});
  accuracy::ChildProcess& sensor = StartSensor();
  ASSERT_TRUE(WaitFor([&] { return Count("sensor.err", told) >= 1 || !sensor.Running(); }, 60))
      << SensorLogTail();
  ASSERT_TRUE(sensor.Running()) << SensorLogTail();
  ASSERT_TRUE(SendClose()) << Transcript();
  ASSERT_TRUE(sensor.WaitFor(30)) << Transcript();
  EXPECT_EQ(sensor.Status(), 0) << Transcript();

  EXPECT_EQ(Count("sensor.err", told), 1u) << SensorLogTail();
  size_t fileLines = 0;
  for (const std::string& line : Matching("sensor.err", kProfileLine)) {
    if (line.find(settings.string() + " <-") != std::string::npos) ++fileLines;
  }
  if (c.inTheWay == InTheWay::kFolder) {
    EXPECT_TRUE(fs::is_directory(settings));
    EXPECT_GE(fileLines, 1u) << SensorLogTail();
    EXPECT_LE(fileLines, kMostSavesOfOneFile) << SensorLogTail();
  } else {
    // A missing file is made by the first save, with the defaults the camera ran on.
    EXPECT_TRUE(fs::is_regular_file(settings));
    EXPECT_EQ(fileLines, 0u) << SensorLogTail();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableSettings,
    ::testing::Values(
        SettingsCase{"MainMissing", "setting_top.ini", "main", InTheWay::kNothing, false},
        SettingsCase{"MainFolder", "setting_top.ini", "main", InTheWay::kFolder, false},
        SettingsCase{"SideFolder", "setting_top_side.ini", "side", InTheWay::kFolder, false},
        SettingsCase{"ConsoleMainFolder", "setting_top.ini", "main", InTheWay::kFolder, true},
        SettingsCase{"ConsoleSideMissing", "setting_top_side.ini", "side", InTheWay::kNothing,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
