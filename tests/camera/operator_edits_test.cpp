// Operator edits on a capturing camera whose capture thread is busy: the test plays that thread,
// so it decides exactly when the camera takes what was asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "camera/camera_modes.h"
#include "camera/operator_edits.h"
#include "platform/profile.h"
#include "support/temp_dir.h"
#include "varnok_call_log.h"

namespace {

constexpr size_t kSpeedAdjustment = 5;  // m_speedAdjForMulti in the adjustment list
constexpr size_t kSpinPlusAdjustment = 8;

class OperatorEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera.m_whiteNum.Init(SENSOR_MAIN);
    camera.SetSettingsLocation(dir.path().string().c_str(), "setting_top.ini");
    camera.m_capture.m_cameraIndex = 1;
    camera.m_capture.m_capture = 1;
    varnok_log::Clear();
  }
  // The capture thread's step before its watch.
  void CaptureStep() {
    ApplyRequestedCameraMode(camera);
    ApplyRequestedEdits(camera);
  }
  std::string Setting(const char* section, const char* key) const {
    char value[64] = {};
    platform::GetPrivateProfileStringA(section, key, "?", value, sizeof value,
                                       dir.File("setting_top.ini").c_str());
    return value;
  }
  // An edit of one field, built as the console builds it: on the values it last asked for.
  bool Ask(const auto& change) {
    OperatorEdits edits = CurrentEdits(camera);
    change(edits);
    return RequestEdits(camera, edits);
  }
  static void SetSpeed(OperatorEdits& e, float value) {
    e.setAdjustments = true;
    e.adjustments[kSpeedAdjustment] = value;
  }
  static void SetSpinPlus(OperatorEdits& e, float value) {
    e.setAdjustments = true;
    e.adjustments[kSpinPlusAdjustment] = value;
  }

  test_support::TempDir dir;
  CMainCamera camera;
};

// Quick edits of different fields while the thread is busy: none is dropped, the camera takes
// the newest as a whole, once, and tells the library the window place once.
TEST_F(OperatorEditsTest, EditsAskedWhileTheThreadIsBusyAllLandWhenItTakesThem) {
  const CRectT area{40, 50, 60, 70, 0};
  EXPECT_FALSE(Ask([&](OperatorEdits& e) { e.driverArea = area; })) << "nobody took it";
  EXPECT_FALSE(Ask([](OperatorEdits& e) { SetSpeed(e, 12.5f); }));
  EXPECT_FALSE(Ask([](OperatorEdits& e) {
    e.cameraPosition.y += 2;
    e.moveWindow = true;
  }));
  EXPECT_FALSE(Ask([](OperatorEdits& e) { SetSpinPlus(e, 7.0f); }));
  EXPECT_EQ(camera.m_areas.driverArea, CRectT{}) << "the camera waits for its thread";
  EXPECT_FALSE(CameraHoldsRequests(camera));
  const OperatorEdits asked = CurrentEdits(camera);
  EXPECT_EQ(asked.driverArea, area) << "the next edit starts from what was asked";

  CaptureStep();
  EXPECT_TRUE(CameraHoldsRequests(camera));
  EXPECT_EQ(camera.m_areas.driverArea, area);
  EXPECT_EQ(camera.cameraPosition.y, 2);
  EXPECT_FLOAT_EQ(camera.m_speedAdjForMulti, 12.5f);
  EXPECT_FLOAT_EQ(camera.m_sideSpinAdjForPlus, 7.0f);
  EXPECT_EQ(varnok_log::CallsNamed("SetStartPos").size(), 1u);

  // Taken once: a later step puts nothing back over what changed since.
  camera.m_areas.driverArea = CRectT{1, 2, 3, 4, 0};
  CaptureStep();
  EXPECT_EQ(camera.m_areas.driverArea, (CRectT{1, 2, 3, 4, 0}));
  EXPECT_EQ(varnok_log::CallsNamed("SetStartPos").size(), 1u);
}

// The file is written from the camera's values, once the camera holds the edit, and only once.
TEST_F(OperatorEditsTest, TheFileWaitsForTheCameraAndIsWrittenOnce) {
  camera.m_speedAdjForMulti = 3.0f;
  camera.WriteSettings();
  Ask([](OperatorEdits& e) { SetSpeed(e, 12.5f); });
  EXPECT_FALSE(SaveSettingsOnceTaken(camera));
  EXPECT_FALSE(SaveWaitingSettings(camera));
  EXPECT_EQ(Setting("SpeedAdj", "speed").substr(0, 1), "3") << "not the value before the edit";
  Ask([](OperatorEdits& e) { SetSpinPlus(e, 7.0f); });

  CaptureStep();
  EXPECT_TRUE(SaveWaitingSettings(camera));
  EXPECT_EQ(Setting("SpeedAdj", "speed").substr(0, 4), "12.5");
  EXPECT_EQ(Setting("SideSpinAdj", "spin_plus").substr(0, 1), "7");
  std::filesystem::remove(dir.File("setting_top.ini"));
  EXPECT_TRUE(SaveWaitingSettings(camera));
  EXPECT_FALSE(std::filesystem::exists(dir.File("setting_top.ini"))) << "written twice";
}

// A camera that is not capturing changes at once; one whose thread ended before it took an edit
// gets it in the stop, whose settings file holds it.
TEST_F(OperatorEditsTest, WithoutARunningThreadTheEditLandsAtOnceOrInTheStop) {
  camera.m_capture.m_capture = 0;
  EXPECT_TRUE(Ask([](OperatorEdits& e) { SetSpeed(e, 4.0f); }));
  EXPECT_FLOAT_EQ(camera.m_speedAdjForMulti, 4.0f);
  EXPECT_TRUE(CameraHoldsRequests(camera));

  camera.m_capture.m_capture = 1;
  Ask([](OperatorEdits& e) { SetSpeed(e, 12.5f); });
  EXPECT_FALSE(SaveSettingsOnceTaken(camera));
  camera.Stop();
  EXPECT_FLOAT_EQ(camera.m_speedAdjForMulti, 12.5f);
  EXPECT_EQ(Setting("SpeedAdj", "speed").substr(0, 4), "12.5");
  EXPECT_FALSE(SaveWaiting(camera)) << "the stop's write was the waiting one";
  EXPECT_TRUE(CameraHoldsRequests(camera));
}

// A mode switch re-reads the settings: points and areas not saved are gone after it, even when
// the edit that moved them was still on its way; what waits to be saved survives it.
TEST_F(OperatorEditsTest, AModeSwitchDropsUnsavedPlacesAndKeepsWhatWaitsToBeSaved) {
  const CRectT saved{10, 20, 30, 40, 0};
  const CRectT dragged{90, 80, 70, 60, 0};
  camera.m_areas.driverArea = saved;
  camera.WriteSettings();
  const struct {
    const char* name;
    bool saveAfterDrag;
    CRectT expected;
  } cases[] = {
      {"dragged only", false, saved},
      {"dragged and saved", true, dragged},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    camera.m_areas.driverArea = saved;
    camera.WriteSettings();
    Ask([&](OperatorEdits& e) { e.driverArea = dragged; });
    if (c.saveAfterDrag) SaveSettingsOnceTaken(camera);
    ForgetUnsavedEdits(camera);
    RequestCameraMode(camera, CameraMode::Game);
    EXPECT_FALSE(CurrentEdits(camera).setPlaces) << "the areas are being re-read";
    CaptureStep();
    SaveWaitingSettings(camera);
    EXPECT_TRUE(CameraHoldsRequests(camera));
    EXPECT_EQ(camera.m_areas.driverArea, c.expected);
    EXPECT_EQ(Setting("driverArea", "x"), std::to_string(c.expected.m_x));
    EXPECT_TRUE(CurrentEdits(camera).setPlaces);
  }
}

}  // namespace
