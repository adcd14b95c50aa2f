/*
 * Checks that CMainCamera's settings file round-trips through ReadSettings and WriteSettings. It
 * also checks what the camera takes when the file is missing, malformed, replaced by a folder, or
 * read in ball-direction mode. Each fixture test points SetSettingsLocation at a fresh TempDir, so
 * the file does not exist until a test writes it with WriteBytes or the camera saves. Stored keys
 * are read straight from disk with platform::GetPrivateProfileStringA, so a test can see exactly
 * which sections and keys a save touched. The last test checks the meter-to-image ratio per sensor
 * type, with no file involved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "camera/main_camera.h"
#include "camera/settings_file.h"
#include "platform/profile.h"
#include "support/temp_dir.h"

namespace {

class CameraSettings : public ::testing::Test {
 protected:
  test_support::TempDir dir;
  CMainCamera cam;

  void SetUp() override {
    cam.SensorType = SENSOR_MAIN;
    cam.m_whiteNum.Init(SENSOR_MAIN);
    cam.SetSettingsLocation(dir.path().c_str(), "setting_top.ini");
  }
  // Falls back to "<missing>", so a test can tell a key that was never written from one written as
  // zero or empty.
  std::string Value(const char* section, const char* key) {
    char text[256];
    platform::GetPrivateProfileStringA(section, key, "<missing>", text, sizeof text,
                                       cam.SettingsPath().c_str());
    return text;
  }
};

TEST_F(CameraSettings, MissingFileReadsAsDefaultsWithTheRatioRecomputed) {
  ASSERT_FLOAT_EQ(cam.meterForImageRatio, 2.4f);
  cam.ReadSettings();
  EXPECT_EQ(cam.exposure, 1000);
  EXPECT_EQ(cam.gain, 300);
  EXPECT_EQ(cam.gamma, 50);
  EXPECT_EQ(cam.meter, 67);
  // After reading, the ratio is recomputed from the meter rather than stored: 67 * 2.07 / 42 =
  // 3.3021, which replaces the 2.4 the camera was built with.
  EXPECT_FLOAT_EQ(cam.meterForImageRatio, 67 * 2.07f / 42);
  EXPECT_NEAR(cam.meterForImageRatio, 3.3021, 1e-4);
  // Club areas default to 60 x 60, unlike their construction value.
  EXPECT_EQ(cam.m_areas.ironArea, MakeRect(0, 0, 60, 60));
  EXPECT_EQ(cam.m_areas.putterArea, MakeRect(0, 0, 60, 60));
  EXPECT_FLOAT_EQ(cam.m_VAngleIronAdjForPlus, 3.0f);
  EXPECT_EQ(cam.secondImgIndexForSideSpin, 2);
  EXPECT_EQ(cam.isRightHand, -1);
  EXPECT_EQ(cam.m_zigPoints[0], MakeRect(0, 0, 22, 22));
}

// Zig keys carry column then row, so x12 is column 1, row 2, slot 1 * 3 + 2 = 5. Mat keys carry a
// single index.
TEST_F(CameraSettings, PointsAreKeptInsideTheWindowButNegativeValuesPass) {
  test_support::WriteBytes(
      dir.File("setting_top.ini"),
      "[zigArea]\r\nx00=400\r\ny00=-5\r\nx12=-5\r\ny12=999\r\nx3=310\r\ny3=12\r\n");
  cam.ReadSettings();
  // An x of 400 is pulled back to 298, the 320-wide window less the 22-pixel box, while a y of -5
  // is kept as it is.
  EXPECT_EQ(cam.m_zigPoints[0], MakeRect(298, -5, 22, 22));
  EXPECT_EQ(cam.m_zigPoints[5], MakeRect(-5, 298, 22, 22));  // column 1, row 2
  EXPECT_EQ(cam.m_matPoints[3], MakeRect(298, 12, 22, 22));
}

// Both flips read as 0 whatever the file holds, and a save writes 0 even after vflip was set to 1
// in memory.
TEST_F(CameraSettings, FlipsInTheFileHaveNoEffectAndAreWrittenAsZero) {
  test_support::WriteBytes(dir.File("setting_top.ini"), "[setting]\r\nvflip=1\r\nhflip=1\r\n");
  cam.ReadSettings();
  EXPECT_EQ(cam.vflip, 0);
  EXPECT_EQ(cam.hflip, 0);
  cam.vflip = 1;
  cam.WriteSettings();
  EXPECT_EQ(Value("setting", "vflip"), "0");
  EXPECT_EQ(Value("setting", "hflip"), "0");
}

// With m_ballDirectionMode set to 1, both read and write use zigArea_adj_ball, and the plain
// zigArea section keeps its 75.
TEST_F(CameraSettings, BallDirectionModeUsesItsOwnPointSection) {
  test_support::WriteBytes(dir.File("setting_top.ini"),
                           "[zigArea]\r\nx00=75\r\n[zigArea_adj_ball]\r\nx00=140\r\n");
  cam.m_ballDirectionMode = 1;
  cam.ReadSettings();
  EXPECT_EQ(cam.m_zigPoints[0].m_x, 140);
  cam.m_zigPoints[0].m_x = 150;
  cam.WriteSettings();
  EXPECT_EQ(Value("zigArea_adj_ball", "x00"), "150");
  EXPECT_EQ(Value("zigArea", "x00"), "75");
  // x01 stays absent, so the save wrote nothing into zigArea at all.
  EXPECT_EQ(Value("zigArea", "x01"), "<missing>");
}

// Every saved field gets a value unlike its default, and a second camera reads them back, so
// nothing can pass through memory.
TEST_F(CameraSettings, WriteThenReadRestoresEveryConfiguredValue) {
  cam.exposure = 1200;
  cam.gain = 250;
  cam.gamma = 0;
  for (int k = 0; k < kZigPointCount; ++k) cam.m_zigPoints[k] = MakeRect(10 + k, 20 + k, 22, 22);
  for (int k = 0; k < kMatPointCount; ++k) cam.m_matPoints[k] = MakeRect(100 + k, 200 + k, 22, 22);
  cam.m_areas.driverArea = MakeRect(130, 240, 60, 50);
  cam.m_areas.ironArea = MakeRect(40, 150, 240, 100);
  cam.m_areas.ironArea_Rough = MakeRect(1, 2, 3, 4);
  cam.m_areas.ironArea_Bunker = MakeRect(5, 6, 7, 8);
  cam.m_areas.putterArea = MakeRect(9, 10, 11, 12);
  cam.cameraPosition = {-12, 34};
  cam.SetMeter(70);
  cam.zeroAngle = -1.25f;
  cam.leftImageWidthFromTeePosition = 101.5f;
  cam.rightImageWidthFromTeePosition = 99.25f;
  cam.shotAngleAdj = 0.5f;
  cam.m_HAngleAdjForPlus = -0.75f;
  cam.m_HAngleAdjForPlusForPutter = 0.125f;
  cam.m_VAngleDriverAdjForMulti = 1.5f;
  cam.m_VAngleIronAdjForMulti = 2.5f;
  cam.m_VAngleDriverAdjForPlus = -1.0f;
  cam.m_VAngleIronAdjForPlus = 4.0f;
  cam.m_speedAdjForMulti = 3.0f;
  cam.m_speedPuttingAdjForMulti = -2.0f;
  cam.m_sideSpinAdjForMulti = 10.0f;
  cam.m_sideSpinAdjForMulti_Slice = 20.0f;
  cam.secondImgIndexForSideSpin = 3;
  cam.m_sideSpinAdjForPlus = -30.0f;
  cam.m_backSpinAdjForMulti = 5.0f;
  cam.isRightHand = 0;
  cam.autoGain = 1;
  cam.driverReady = 2;
  cam.WriteSettings();

  CMainCamera back;
  back.SensorType = SENSOR_MAIN;
  back.m_whiteNum.Init(SENSOR_MAIN);
  back.SetSettingsLocation(dir.path().c_str(), "setting_top.ini");
  back.ReadSettings();
  EXPECT_EQ(back.exposure, 1200);
  EXPECT_EQ(back.gain, 250);
  EXPECT_EQ(back.gamma, 0);
  for (int k = 0; k < kZigPointCount; ++k) EXPECT_EQ(back.m_zigPoints[k], cam.m_zigPoints[k]);
  for (int k = 0; k < kMatPointCount; ++k) EXPECT_EQ(back.m_matPoints[k], cam.m_matPoints[k]);
  EXPECT_EQ(back.m_areas.driverArea, cam.m_areas.driverArea);
  EXPECT_EQ(back.m_areas.ironArea, cam.m_areas.ironArea);
  EXPECT_EQ(back.m_areas.ironArea_Rough, cam.m_areas.ironArea_Rough);
  EXPECT_EQ(back.m_areas.ironArea_Bunker, cam.m_areas.ironArea_Bunker);
  EXPECT_EQ(back.m_areas.putterArea, cam.m_areas.putterArea);
  EXPECT_EQ(back.cameraPosition.x, -12);
  EXPECT_EQ(back.cameraPosition.y, 34);
  EXPECT_EQ(back.meter, 70);
  EXPECT_FLOAT_EQ(back.meterForImageRatio, cam.meterForImageRatio);
  // Pointers to members let one loop compare all sixteen float fields between the two cameras.
  const float CMainCamera::*floats[] = {&CMainCamera::zeroAngle,
                                        &CMainCamera::leftImageWidthFromTeePosition,
                                        &CMainCamera::rightImageWidthFromTeePosition,
                                        &CMainCamera::shotAngleAdj,
                                        &CMainCamera::m_HAngleAdjForPlus,
                                        &CMainCamera::m_HAngleAdjForPlusForPutter,
                                        &CMainCamera::m_VAngleDriverAdjForMulti,
                                        &CMainCamera::m_VAngleIronAdjForMulti,
                                        &CMainCamera::m_VAngleDriverAdjForPlus,
                                        &CMainCamera::m_VAngleIronAdjForPlus,
                                        &CMainCamera::m_speedAdjForMulti,
                                        &CMainCamera::m_speedPuttingAdjForMulti,
                                        &CMainCamera::m_sideSpinAdjForMulti,
                                        &CMainCamera::m_sideSpinAdjForMulti_Slice,
                                        &CMainCamera::m_sideSpinAdjForPlus,
                                        &CMainCamera::m_backSpinAdjForMulti};
  for (auto member : floats) EXPECT_FLOAT_EQ(back.*member, cam.*member);
  EXPECT_EQ(back.secondImgIndexForSideSpin, 3);
  EXPECT_EQ(back.isRightHand, 0);
  EXPECT_EQ(back.autoGain, 1);
  EXPECT_EQ(back.driverReady, 2);
  // Numbers are stored as the C runtime prints them, and the derived ratio is not stored.
  EXPECT_EQ(Value("zeroAngle", "zeroAngle"), "-1.250000");
  EXPECT_EQ(Value("meterForImageRatio", "meterForImageRatio"), "<missing>");
}

// Each value is taken from its leading number: 12abc gives 12, junk gives 0 and 1.5x gives 1.5. A
// bad value does not stop later sections such as SensorSetting from loading.
TEST_F(CameraSettings, BrokenValuesReadAsTheRuntimeReadsThemAndTheRestStillLoads) {
  test_support::WriteBytes(
      dir.File("setting_top.ini"),
      "[setting]\r\ngain=12abc\r\nexposure=junk\r\n[SpeedAdj]\r\nspeed=1.5x\r\n"
      "[SensorSetting]\r\ndriverReady=3\r\n");
  cam.ReadSettings();
  EXPECT_EQ(cam.gain, 12);
  EXPECT_EQ(cam.exposure, 0);
  EXPECT_FLOAT_EQ(cam.m_speedAdjForMulti, 1.5f);
  EXPECT_EQ(cam.driverReady, 3);
}

// A missing path and a directory each get a description, while a regular file, even an empty one,
// gets std::nullopt.
TEST_F(CameraSettings, SettingsFileTroubleNamesWhatStandsInTheFilesPlace) {
  EXPECT_EQ(SettingsFileTrouble(cam.SettingsPath()), "missing");
  std::filesystem::create_directory(cam.SettingsPath());
  EXPECT_EQ(SettingsFileTrouble(cam.SettingsPath()), "a folder, not a file");
  std::filesystem::remove(cam.SettingsPath());
  test_support::WriteBytes(cam.SettingsPath(), "");
  EXPECT_EQ(SettingsFileTrouble(cam.SettingsPath()), std::nullopt);
}

// The camera runs on defaults; a save can neither replace the folder nor put a file in it.
TEST_F(CameraSettings, AFolderInTheFilesPlaceReadsAsDefaultsAndIsLeftAsItIs) {
  // The meter of 10 set beforehand becomes the default 67, so reading past a folder resets fields
  // to defaults rather than leaving them as they were.
  std::filesystem::create_directory(cam.SettingsPath());
  cam.meter = 10;
  cam.ReadSettings();
  EXPECT_EQ(cam.meter, 67);
  EXPECT_EQ(cam.m_areas.driverArea, MakeRect(0, 0, 60, 60));
  cam.WriteSettings();
  EXPECT_TRUE(std::filesystem::is_directory(cam.SettingsPath()));
  EXPECT_TRUE(std::filesystem::is_empty(cam.SettingsPath()));
}

// SENSOR_MAIN and SENSOR_SIDE both give 2.07 at a meter of 42, and ScaleFactor returns the same
// value as meterForImageRatio.
TEST(CameraScale, MeterRatioAndScaleFactorFollowTheSensorType) {
  CMainCamera cam;
  for (int32_t type : {SENSOR_MAIN, SENSOR_SIDE}) {
    cam.SensorType = type;
    cam.SetMeter(42);
    EXPECT_FLOAT_EQ(cam.meterForImageRatio, 2.07f);
    EXPECT_FLOAT_EQ(cam.ScaleFactor(), 2.07f);
  }
  // SENSOR_CHECK_VIEW has its own ratio: 2.42 at a meter of 67, where the main sensor gives
  // 3.3021.
  cam.SensorType = SENSOR_CHECK_VIEW;
  cam.SetMeter(67);
  EXPECT_FLOAT_EQ(cam.meterForImageRatio, 2.42f);
  EXPECT_FLOAT_EQ(cam.ScaleFactor(), 2.42f);
}

}  // namespace
