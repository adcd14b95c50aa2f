// A side camera whose result comes after the main camera has given up on it: that result must
// never be taken for the next shot. Free-running cameras, so a loaded machine drops no frame: the
// side camera is held back by the test, not by the machine.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "VarnokV2.h"
#include "analysis/shot_run.h"
#include "camera/varnok_call_log.h"
#include "support/rendered_session.h"

namespace {

namespace fs = std::filesystem;

// Far more than the main camera's wait; a bound for a sensor that would never give up.
constexpr int kLongestHoldBack = 5000;

bool InStore(const CMainCamera& camera, const uint8_t* buffer) {
  const FrameBuffers& b = camera.m_buffers;
  const auto frame = static_cast<size_t>(b.imageSize);
  return b.shotStore && buffer >= b.shotStore.get() &&
         buffer < b.shotStore.get() + frame * kShotStoreFrames;
}

float SpeedInName(const std::string& name) {
  const size_t at = name.find("(S ");
  return at == std::string::npos ? -1.0f : std::strtof(name.c_str() + at + 3, nullptr);
}

bool MainCameraGaveUp(const fs::path& data) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    if (entry.path().filename().string().find("(TopMain)") == std::string::npos) continue;
    std::ifstream log(entry.path() / "log.txt");
    std::stringstream text;
    text << log.rdbuf();
    if (text.str().find("-> No HAngle Cam2 <-") != std::string::npos) return true;
  }
  return false;
}

TEST(LateSideResult, IsNeverTakenForTheNextShot) {
  RenderedSession session(
      "fps free 500 together\ncameras 2\nseed 12\n"
      "at 1.0 place iron\nat 4.0 shot speed=40 hla=1 vla=20 backspin=6000 path=3\n"
      "at 6.0 place iron\nat 9.0 shot speed=48 hla=-1 vla=17 backspin=5500 path=-2\nend 11\n");
  const CMainCamera& side = session.core().sideCamera();
  const fs::path data = session.directory() / "data";
  // The side camera's first shot: once it has read its shot frames, its thread goes on reading
  // its camera (those frames are lost to it) until the main camera's wait of 202 frames has run
  // out; only then does its run go on to hand its result over.
  std::atomic<int> shotReads{0};
  std::atomic<bool> heldBack{false};
  varnok_log::ReadHook hook;
  hook.after = [&](int32_t id, uint8_t* buffer, int32_t) {
    if (!InStore(side, buffer) || ++shotReads < kShotFrames - 1 || heldBack.exchange(true)) {
      return;
    }
    std::vector<uint8_t> lost(static_cast<size_t>(side.m_buffers.imageSize));
    for (int frame = 0; frame < kLongestHoldBack && !MainCameraGaveUp(data); ++frame) {
      if (VarnokGetVideoData(id, lost.data(), side.m_buffers.imageSize, 60000) != 0) break;
    }
  };
  varnok_log::SetReadHook(hook);
  const bool finished = session.Run(4, 120.0);
  varnok_log::ClearReadHook();
  ASSERT_TRUE(finished);

  const auto records = session.Records();
  ASSERT_EQ(records.size(), 4u);
  // Shot 1: the main camera gave up; the side camera finished its own run afterwards.
  const ShotDirectory& main1 = records[0].main ? records[0] : records[1];
  const ShotDirectory& side1 = records[0].main ? records[1] : records[0];
  EXPECT_TRUE(main1.Has("-> No HAngle Cam2 <-")) << main1.name;
  EXPECT_TRUE(side1.Delivered()) << side1.name << ": no late result to take";
  // Shot 2: the main camera took the side camera's result of shot 2.
  const ShotDirectory& main2 = records[2].main ? records[2] : records[3];
  const ShotDirectory& side2 = records[2].main ? records[3] : records[2];
  ASSERT_TRUE(main2.Delivered()) << main2.name;
  const std::string key = ", speedTopSide : ";
  const size_t at = main2.log.find(key);
  ASSERT_NE(at, std::string::npos) << main2.log;
  EXPECT_NEAR(std::strtof(main2.log.c_str() + at + key.size(), nullptr), SpeedInName(side2.name),
              0.006);
  EXPECT_NE(SpeedInName(side1.name), SpeedInName(side2.name));
}

}  // namespace
