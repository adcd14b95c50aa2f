// A camera stops delivering frames while shots are being analysed: the camera error is logged,
// the sensor restarts itself through the updater, nothing that was recorded or delivered before
// is lost or touched, and every analysis run that the restart cuts short leaves its record
// complete and named after how it ended.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>
#include <string>

#include "support/program_bay.h"

namespace {

using test_support::kMainShot;
using test_support::kShotResult;

// One shot delivered, then a second whose frames the main camera fails to deliver: the ball
// leaves at 12.0 and the analysis reads its frames for about 60 ms from the trigger, so reads from
// 12.02 on fail inside it.
constexpr const char* kFailingSession =
    "fps free together\nseed 12\n"
    "at 1.0 place iron\n"
    "at 4.0 shot speed=45 hla=-2.0 vla=18 backspin=6000 hand=right path=1.0\n"
    "at 9.0 place rough\n"
    "at 12.0 shot speed=35 hla=1.0 vla=20 backspin=5000 hand=right\n"
    "at 12.02 fail main read 1.0\n"
    "end 14\n";
// What the restarted sensor plays. Its shot comes late enough that its records never share a
// second, and so a name, with the records of the shot that the restart cut short.
constexpr const char* kAfterRestart =
    "fps free together\nseed 13\n"
    "at 1.0 place iron\n"
    "at 10.0 shot speed=40 hla=1.0 vla=20 backspin=6000 hand=right\n"
    "end 12\n";

// Both cameras stop at the same frame of an idle bay.
constexpr const char* kBothFailing =
    "fps free together\nseed 5\n"
    "at 2.0 fail main read 1.0\n"
    "at 2.0 fail side read 1.0\n"
    "end 4\n";

// A record named after how its run ended: no shot, refused for its frame rate, or delivered.
const std::regex kFinalName(
    R"(.*\((TopMain|TopSide)\)(---|\(fps\)---|\(S -?[0-9.]+\)\(H -?[0-9.]+\)\(V -?[0-9.]+\)))");
// The track logs this once the shot's frames are in memory and the pre-shot dumps are queued.
constexpr const char* kFramesRead = "-> exp : ";
// A 320 x 320 frame dump: the pixels and four fillers of 30 bytes.
constexpr size_t kDumpBytes = 320 * 320 + 4 * 30;

// What the sensor says when its bounded wait for the runs in progress ran out.
const std::regex kGivenUp(R"(-> (\d+) analysis run\(s\) unfinished at the restart <-)");

class RecordBay : public test_support::ProgramBay {
 protected:
  // No record keeps the name its run gave it first, and a run that had its frames wrote what
  // it held back for after the delivery: shot.ini and whole frame dumps. Only a run that the
  // restart stopped waiting for (a machine too busy to let it finish in time; the sensor says
  // how many) may be left where it was.
  void ExpectEveryRecordComplete() const {
    size_t givenUp = 0;
    for (const std::string& line : Matching("sensor.err", "unfinished at the restart")) {
      std::smatch m;
      if (std::regex_search(line, m, kGivenUp)) givenUp += std::stoul(m[1]);
    }
    size_t leftWhereTheyWere = 0;
    for (const std::string& record : Records("")) {
      SCOPED_TRACE(record);
      if (!std::regex_match(record, kFinalName)) {
        ++leftWhereTheyWere;
        continue;
      }
      const test_support::RecordFiles files = ReadRecord(record);
      for (const auto& [name, bytes] : files) {
        if (name.ends_with(".bmp")) {
          EXPECT_EQ(bytes.size(), kDumpBytes) << name;
        }
      }
      const auto log = files.find("log.txt");
      ASSERT_NE(log, files.end());
      if (log->second.find(kFramesRead) == std::string::npos) continue;
      const auto ini = files.find("shot.ini");
      EXPECT_TRUE(ini != files.end() && ini->second.find("[clubType]") != std::string::npos)
          << "shot.ini";
      for (const char* dump : {"image_prev.bmp", "image_prev_a.bmp", "image_prev_b.bmp",
                               "image_prev_c.bmp", "image_0.bmp"}) {
        EXPECT_EQ(files.count(dump), 1u) << dump;
      }
    }
    EXPECT_LE(leftWhereTheyWere, givenUp) << "records keep their first names:\n" << Transcript();
  }
};

using FrameReadFault = RecordBay;

TEST_F(FrameReadFault, TheShotEndsAsNoShotTheUpdaterRestartsTheSensorAndEarlierRecordsStay) {
  InstallUpdater();
  WriteScript(kFailingSession);
  StartListeningClient({"--timeout", "100"});
  accuracy::ChildProcess& sensor = StartSensor();

  // Both cameras' records of the first shot are complete once named after their outcome.
  ASSERT_TRUE(WaitFor(
      [&] { return !Records("(TopMain)(S ").empty() && !Records("(TopSide)(S ").empty(); }, 60))
      << Transcript();
  const auto earlier = ReadRecords();
  WriteScript(kAfterRestart);

  ASSERT_TRUE(WaitFor([&] { return Count("client.jsonl", kShotResult) >= 2; }, 60)) << Transcript();
  // The camera error ends the first sensor at once, with a normal exit.
  ASSERT_TRUE(sensor.WaitFor(10));
  EXPECT_EQ(sensor.Status(), 0);
  ASSERT_TRUE(SendClose()) << Transcript();
  const auto restarted = RestartedSensors();
  ASSERT_EQ(restarted.size(), 1u) << Transcript();
  EXPECT_TRUE(WaitFor([&] { return !Running(restarted[0]); }, 60));

  const std::string cameraLog = test_support::ReadBytes(File("camera.txt"));
  EXPECT_NE(cameraLog.find("-> SensorType (0) : (m_cameraIndex-0) (CMainCamera::CameraError-"),
            std::string::npos)
      << cameraLog;
  EXPECT_NE(cameraLog.find("started with \"|APP_RESET_FOR_CAMERA_ERROR\""), std::string::npos)
      << cameraLog;

  // The failed shot is named as no shot, although the camera error ended the process; the only
  // main-camera records are the two delivered shots and that one.
  EXPECT_EQ(Records("(TopMain)---").size(), 1u) << Transcript();
  EXPECT_EQ(Records("(TopMain)(S ").size(), 2u) << Transcript();
  EXPECT_EQ(Records("(TopMain)").size(), 3u) << Transcript();
  ExpectRecordsKept(earlier);
  ExpectEveryRecordComplete();

  // Each delivered shot reached the client once, the failed one never.
  const auto shots = Matching("client.jsonl", kShotResult);
  const auto measured = Matching("sensor.jsonl", kMainShot);
  ASSERT_EQ(shots.size(), 2u) << Transcript();
  ASSERT_EQ(measured.size(), 2u) << Transcript();
  for (size_t i = 0; i < shots.size(); ++i) {
    EXPECT_EQ(test_support::ShotValues(shots[i]), test_support::ShotValues(measured[i]));
  }
}

TEST_F(FrameReadFault, BothCamerasFailingTogetherRestartTheSensorOnce) {
  InstallUpdater();
  WriteScript(kBothFailing);
  // The client outlives both sensors also on a busy machine.
  StartListeningClient({"--timeout", "150"});
  accuracy::ChildProcess& sensor = StartSensor();
  // The cameras have read the script once they stream; the bay is still idle then.
  ASSERT_TRUE(WaitFor([&] { return Count("sensor.err", "-> CameraProperty : ") >= 2; }, 120))
      << Transcript();
  WriteScript(kAfterRestart);
  ASSERT_TRUE(sensor.WaitFor(60)) << Transcript();
  ASSERT_TRUE(WaitFor([&] { return Count("client.jsonl", kShotResult) >= 1; }, 60)) << Transcript();
  ASSERT_TRUE(SendClose()) << Transcript();

  // A second updater would have started a second sensor, and every shot would come twice.
  EXPECT_EQ(Count("camera.txt", "started with \"|APP_RESET_FOR_CAMERA_ERROR\""), 1u)
      << Transcript();
  const auto restarted = RestartedSensors();
  ASSERT_EQ(restarted.size(), 1u) << Transcript();
  EXPECT_TRUE(WaitFor([&] { return !Running(restarted[0]); }, 60));
  EXPECT_EQ(Count("client.jsonl", kShotResult), 1u) << Transcript();
}

// One iron shot; the fault comes at a fixed frame of it. The free-running cameras keep step frame
// by frame, so which stage each camera's run has reached when the fault comes depends only on
// the frames: each camera's trigger frame is 1.502 and its 29 shot frames end at 1.560.
constexpr const char* kShotBeforeFault =
    "fps free together\nseed 12\n"
    "at 0.5 place iron\n"
    "at 1.5 shot speed=45 hla=-2.0 vla=18 backspin=6000 hand=right path=1.0\n";
constexpr const char* kIdleBay = "fps free together\nseed 13\nend 2\n";

struct CutShortCase {
  const char* name;
  const char* fault;
  const char* errorLine;  // the failing camera's line in camera.txt
  // How each camera's record must end; nullptr where either ending is right because the other
  // camera's thread decides how far the run got.
  const char* mainEnding;
  const char* sideEnding;
  bool mainHadItsFrames;
};

void PrintTo(const CutShortCase& c, std::ostream* os) {
  *os << c.name;
}

const CutShortCase kCutShortCases[] = {
    // 1.562 is the first frame after the shot frames: the main camera reads it while it waits
    // for the side camera's result, after its track has queued its dumps.
    {"main_read_fails_while_it_waits_for_the_side_camera", "at 1.561 fail main read 1.0\n",
     "-> SensorType (0) : ", "(TopMain)---", nullptr, true},
    // The side camera's first read after its own delivered run fails while the main camera's
    // run goes on from its wait to its last file.
    {"side_read_fails_while_the_main_cameras_run_goes_on", "at 1.561 fail side read 1.0\n",
     "-> SensorType (1) : ", nullptr, "(TopSide)(S ", true},
    // The side camera fails inside its shot frames; the main camera, a frame or two ahead, is
    // held in a read of its own shot frames.
    {"side_read_fails_while_the_main_camera_reads_its_shot_frames", "at 1.52 fail side read 1.0\n",
     "-> SensorType (1) : ", "(TopMain)---", "(TopSide)---", false},
};

class RunCutShort : public RecordBay, public ::testing::WithParamInterface<CutShortCase> {};

TEST_P(RunCutShort, LeavesItsRecordCompleteAndNamedAfterHowItEnded) {
  const CutShortCase& c = GetParam();
  InstallUpdater();
  WriteScript(std::string(kShotBeforeFault) + c.fault + "end 3\n");
  StartListeningClient({"--timeout", "150"});
  accuracy::ChildProcess& sensor = StartSensor();
  // The cameras have read the script once they stream; the restarted sensor plays an idle bay.
  ASSERT_TRUE(WaitFor([&] { return Count("sensor.err", "-> CameraProperty : ") >= 2; }, 120))
      << Transcript();
  WriteScript(kIdleBay);
  ASSERT_TRUE(sensor.WaitFor(120)) << Transcript();
  EXPECT_EQ(sensor.Status(), 0);
  ASSERT_TRUE(WaitFor([&] { return RestartedSensors().size() == 1; }, 60)) << Transcript();
  ASSERT_TRUE(SendClose()) << Transcript();
  const pid_t restarted = RestartedSensors()[0];
  EXPECT_TRUE(WaitFor([&] { return !Running(restarted); }, 60));

  EXPECT_EQ(Count("camera.txt", c.errorLine), 1u) << Transcript();
  EXPECT_EQ(Count("camera.txt", "started with \"|APP_RESET_FOR_CAMERA_ERROR\""), 1u);

  // Each camera ran one analysis, and its record tells how the run ended.
  const auto mainRecords = Records("(TopMain)");
  const auto sideRecords = Records("(TopSide)");
  ASSERT_EQ(mainRecords.size(), 1u) << Transcript();
  ASSERT_EQ(sideRecords.size(), 1u) << Transcript();
  if (c.mainEnding != nullptr) {
    EXPECT_TRUE(mainRecords[0].ends_with(c.mainEnding)) << mainRecords[0];
  }
  if (c.sideEnding != nullptr) {
    EXPECT_NE(sideRecords[0].find(c.sideEnding), std::string::npos) << sideRecords[0];
  }
  const std::string mainLog = ReadRecord(mainRecords[0])["log.txt"];
  EXPECT_EQ(mainLog.find(kFramesRead) != std::string::npos, c.mainHadItsFrames) << mainLog;
  ExpectEveryRecordComplete();

  // The client has the shot exactly when the main camera's record says it was delivered.
  if (!std::regex_match(mainRecords[0], kFinalName)) return;
  const bool delivered = mainRecords[0].find("(TopMain)(S ") != std::string::npos;
  EXPECT_EQ(Count("client.jsonl", kShotResult), delivered ? 1u : 0u) << Transcript();
  if (!delivered) {
    EXPECT_EQ(mainLog.find("-> result - "), std::string::npos) << mainLog;
  }
}

INSTANTIATE_TEST_SUITE_P(CameraError, RunCutShort, ::testing::ValuesIn(kCutShortCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
