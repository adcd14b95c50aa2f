// The installer's editing and commands in the main window, on the simulated bay.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "camera/operator_edits.h"
#include "platform/profile.h"
#include "support/console_fixture.h"

namespace {

using test_support::ConsoleFixture;

class ConsoleEditing : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    Start("fps free\ncameras 2\n");
    ASSERT_TRUE(ShowWindow());
  }
  std::string Setting(const char* section, const char* key, const char* file = "setting_top.ini") {
    char value[64] = {};
    platform::GetPrivateProfileStringA(section, key, "?", value, sizeof value,
                                       dir.File(file).c_str());
    return value;
  }
  // The file holds what was saved once the camera took the edits before it: at once as a rule,
  // later when its capture thread is slow to come round.
  bool SettingStartsWith(const char* section, const char* key, const std::string& value,
                         const char* file = "setting_top.ini") {
    return WaitFor([&] { return Setting(section, key, file).starts_with(value); }, 60);
  }
  bool SettingIs(const char* section, const char* key, const std::string& value) {
    return WaitFor([&] { return Setting(section, key) == value; }, 60);
  }
  void Click(int id) { QTest::mouseClick(Find<QWidget>(id), Qt::LeftButton); }
  // A mode box, and the wait until the main camera has switched (its points and areas are
  // re-read on its capture thread, which a loaded machine may not reach within the window's wait).
  void ClickMode(int box) {
    Click(box);
    ASSERT_TRUE(WaitFor([this] { return CameraHoldsRequests(Main()); }, 60));
  }
  // A client point of the main camera's view.
  QPoint InView(int x, int y) const { return window->ViewOrigin(0) + QPoint(x, y); }
  bool Shown(int id) const { return Find<QWidget>(id)->isVisible(); }
};

TEST_F(ConsoleEditing, EachModeShowsItsControlsAndSetsTheCamerasFlags) {
  const struct {
    int box;
    std::vector<int> shown;
    uint8_t lightCheck, ballDirection, clubArea;
  } modes[] = {
      {1019, {1039, 1081, 1082, 1013, 1058, 1009, 1043}, 1, 0, 0},
      {1053, {1024, 1025, 1020, 1033, 1047, 1070}, 0, 1, 0},
      {1072, {1047, 1013}, 0, 0, 1},
      {1084, {}, 0, 0, 0},
  };
  const std::vector<int> editing = {1024, 1025, 1020, 1033, 1047, 1070, 1013,
                                    1039, 1081, 1082, 1058, 1009, 1043};
  for (const auto& mode : modes) {
    SCOPED_TRACE(mode.box);
    ClickMode(mode.box);
    for (int id : {1019, 1053, 1072, 1084}) {
      EXPECT_EQ(Find<QCheckBox>(id)->isChecked(), id == mode.box) << id;
    }
    for (int id : editing) {
      EXPECT_EQ(Shown(id), std::count(mode.shown.begin(), mode.shown.end(), id) == 1) << id;
    }
    EXPECT_EQ(Main().m_lightCheckMode, mode.lightCheck);
    EXPECT_EQ(Main().m_ballDirectionMode, mode.ballDirection);
    EXPECT_EQ(Main().m_clubAreaMode, mode.clubArea);
    EXPECT_EQ(Side().m_lightCheckMode, 0) << "the other camera keeps its mode";
  }
  // The light check watches the iron mat.
  ClickMode(1019);
  EXPECT_EQ(Find<QComboBox>(1017)->currentText(), "Iron");
  EXPECT_EQ(Main().m_clubType, CLUB_IRON);
  EXPECT_EQ(Side().m_clubType, CLUB_IRON);
}

// A mode box clicked again re-reads the settings: a moved point that was not saved goes back.
TEST_F(ConsoleEditing, AModeClickedAgainDropsWhatWasNotSaved) {
  ClickMode(1053);
  const OperatorEdits before = CurrentEdits(Main());
  const CRectT top = before.zigPoints[3];
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, InView(top.m_x + 2, top.m_y + 2));
  EXPECT_EQ(CurrentEdits(Main()).zigPoints[3].m_enabled, 2) << "picked";
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, InView(top.m_x - 60, top.m_y + 40));
  EXPECT_NE(CurrentEdits(Main()).zigPoints[3].m_x, top.m_x) << "moved";
  ClickMode(1053);
  EXPECT_TRUE(Find<QCheckBox>(1053)->isChecked());
  EXPECT_EQ(CurrentEdits(Main()).zigPoints[3], top);
}

// A club area dragged in the view lands in the camera; "apply" saves it. A drag up or left
// of its start leaves the size alone.
TEST_F(ConsoleEditing, AClubAreaDraggedAndAppliedLandsInTheSettingsFile) {
  ClickMode(1072);
  QTest::mousePress(window.get(), Qt::LeftButton, {}, InView(50, 60));
  QTest::mouseMove(window.get(), InView(40, 50));
  const CRectT started = CurrentEdits(Main()).driverArea;
  EXPECT_EQ(started.m_x, 50);
  EXPECT_EQ(started.m_y, 60);
  QTest::mouseMove(window.get(), InView(120, 100));
  QTest::mouseRelease(window.get(), Qt::LeftButton, {}, InView(120, 100));
  EXPECT_EQ(CurrentEdits(Main()).driverArea, (CRectT{50, 60, 70, 40, started.m_enabled}));
  Click(1013);
  ASSERT_TRUE(SettingIs("driverArea", "width", "70"));
  EXPECT_EQ(Setting("driverArea", "x"), "50");
  EXPECT_EQ(Setting("driverArea", "height"), "40");

  // "reset" in club-area mode clears the combo's area in the camera only.
  Click(1047);
  EXPECT_EQ(CurrentEdits(Main()).driverArea, CRectT{});
  EXPECT_EQ(Setting("driverArea", "width"), "70");
}

TEST_F(ConsoleEditing, TheCaptureWindowButtonsMoveAndSaveEachStep) {
  ClickMode(1053);
  const IntPoint start = Main().cameraPosition;
  for (int i = 0; i < 5; ++i) Click(1020);
  ASSERT_TRUE(SettingIs("cameraPosition", "y", std::to_string(start.y + 10)));
  EXPECT_EQ(Main().cameraPosition.y, start.y + 10);
  Click(1024);
  ASSERT_TRUE(SettingIs("cameraPosition", "x", std::to_string(start.x + 2)));
  EXPECT_EQ(Main().cameraPosition.x, start.x + 2);
  Click(1025);
  Click(1025);
  ASSERT_TRUE(SettingIs("cameraPosition", "x", std::to_string(start.x - 2)));
  EXPECT_EQ(Main().cameraPosition.x, start.x - 2);
  Click(1047);  // "reset" outside club-area mode: the window goes back to its default place
  ASSERT_TRUE(SettingIs("cameraPosition", "x", "0"));
  EXPECT_EQ(Setting("cameraPosition", "y"), "0");
}

// "save" turns the markers into the zero angle and the scale; markers on one row are refused.
TEST_F(ConsoleEditing, SaveDerivesTheDirectionFromTheMarkersAndRefusesAFlatOne) {
  ClickMode(1053);
  OperatorEdits edits = CurrentEdits(Main());
  edits.zigPoints[3] = CRectT{150, 40, 22, 22, 1};   // top
  edits.matPoints[1] = CRectT{160, 229, 22, 22, 1};  // bottom: 189 rows below, 10 to the right
  edits.zigPoints[0] = CRectT{40, 130, 22, 22, 1};   // left
  edits.matPoints[0] = CRectT{260, 130, 22, 22, 1};  // right
  RequestEdits(Main(), edits);
  Click(1070);
  EXPECT_NEAR(Main().zeroAngle, -std::atan(10.0 / 189.0) * 180 / M_PI, 1e-4);
  EXPECT_EQ(Main().meter, 42);
  EXPECT_TRUE(SettingIs("meterForImageRatio", "meter", "42"));
  const int tee = Main().TeeReferenceRect().m_x;
  EXPECT_EQ(Main().leftImageWidthFromTeePosition, static_cast<float>(tee - 40));
  EXPECT_EQ(Main().rightImageWidthFromTeePosition, static_cast<float>(260 - tee));

  edits.matPoints[1].m_y = 40;
  RequestEdits(Main(), edits);
  Click(1070);
  EXPECT_EQ(Main().meter, 42) << "the old values stay";
  EXPECT_FALSE(Text(1086).isEmpty()) << "and the message line says why";
}

TEST_F(ConsoleEditing, BrightnessAndAdjustmentsReachTheCamerasAndTheirFiles) {
  ClickMode(1019);
  auto* edit = Find<QLineEdit>(1009);
  Find<QSpinBox>(1043)->stepUp();
  EXPECT_EQ(edit->text(), QString::number(Main().gain + 1)) << "the up-down writes the edit";
  edit->clear();
  Click(1013);
  EXPECT_TRUE(SettingIs("setting", "gain", "0")) << Setting("setting", "gain");
  EXPECT_EQ(Main().gain, 0) << "an empty edit is gain 0";
  EXPECT_EQ(Main().exposure, 1000);

  Find<QLineEdit>(1042)->setText("12.5");
  Find<QLineEdit>(1049)->setText("abc");
  Click(1105);
  ASSERT_TRUE(SettingStartsWith("SpeedAdj", "speed", "12.5"));
  ASSERT_TRUE(SettingStartsWith("SpeedAdj", "speed", "12.5", "setting_top_side.ini"));
  for (CMainCamera* camera : {&Main(), &Side()}) {
    EXPECT_FLOAT_EQ(camera->m_speedAdjForMulti, 12.5f);
    EXPECT_FLOAT_EQ(camera->m_sideSpinAdjForPlus, 0.0f) << "text that is no number is 0";
  }
}

TEST_F(ConsoleEditing, HandednessAndDriverReadinessGoToBothCameras) {
  auto* scanType = Find<QComboBox>(1021);
  scanType->setCurrentIndex(2);
  emit scanType->activated(2);  // "Left"
  auto* driverReady = Find<QComboBox>(1029);
  driverReady->setCurrentIndex(1);
  emit driverReady->activated(1);  // "Fast"
  for (const char* file : {"setting_top.ini", "setting_top_side.ini"}) {
    EXPECT_TRUE(SettingStartsWith("SensorSetting", "isRightHand", "0", file)) << file;
    EXPECT_TRUE(SettingStartsWith("SensorSetting", "driverReady", "1", file)) << file;
  }
  EXPECT_EQ(Side().isRightHand, 0);
  EXPECT_EQ(Side().driverReady, 1);
}

TEST_F(ConsoleEditing, TheChosenClientProgramIsKeptByNameOnly) {
  window->ChooseClientProgram(dir.File("bin/GolfClient.exe").c_str());
  EXPECT_EQ(test_support::ReadBytes(dir.File("process.txt")), "GolfClient.exe");
}

// Holds the main camera's capture thread inside its shot analysis (where it hands the shot's
// record out) until the test lets it go.
class AnalysisGate {
 public:
  static void OnRecord(int32_t sensorType, const ShotResultRecord& record, void* context) {
    if (sensorType != SENSOR_MAIN || record.m_HAngle == kNotMeasured) return;
    auto* gate = static_cast<AnalysisGate*>(context);
    std::unique_lock lock(gate->mutex_);
    gate->held_ = true;
    gate->changed_.notify_all();
    gate->changed_.wait(lock, [gate] { return gate->open_; });
  }
  bool Held() {
    const std::lock_guard lock(mutex_);
    return held_;
  }
  void Open() {
    const std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false;
  bool open_ = false;
};

// The installer's edits while a shot analysis holds the main camera's capture thread far longer
// than the window waits for it.
class EditingDuringAnalysis : public ConsoleEditing {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    ASSERT_EQ(VarnokSimLoadScript(
                  "fps free 500 together\ncameras 2\nseed 12\nat 1.0 place iron\n"
                  "at 4.0 shot speed=45 hla=-2.0 vla=18 backspin=6000 path=1.0\n"
                  // A second shot, should a slow machine lose the first.
                  "at 6.0 place iron\nat 9.0 shot speed=48 hla=-1 vla=17 backspin=5500 path=-2\n"
                  "end 11\n"),
              0);
    platform::SetMilliClockSource(&VarnokSimClockMs);
    window = std::make_unique<CTestKestrixDlg>(dir.path().string());
    // In place of the window's own before the cameras start, so no capture thread sees it change.
    window->core().SetRecordObserver(&AnalysisGate::OnRecord, &gate);
    window->Initialise();
    ASSERT_TRUE(ShowWindow());
    ASSERT_TRUE(WaitFor([this] { return gate.Held(); }, 120)) << "no shot analysed";
  }
  void TearDown() override {
    gate.Open();
    ConsoleEditing::TearDown();
  }
  void ApplyAdjustment(int id, const char* text) {
    Find<QLineEdit>(id)->setText(text);
    Click(1105);
  }

  AnalysisGate gate;
};

// Two quick "apply"s of different adjustments, and two steps of the capture window: every one
// reaches the busy camera once its thread is free, and its settings file holds them all.
TEST_F(EditingDuringAnalysis, QuickEditsAllLandInTheCameraAndItsFile) {
  const IntPoint start = Main().cameraPosition;
  ApplyAdjustment(1042, "12.5");
  ApplyAdjustment(1049, "7");
  Click(1053);  // ball direction: the capture-window buttons
  Click(1020);
  Click(1020);
  gate.Open();
  ASSERT_TRUE(SettingStartsWith("SideSpinAdj", "spin_plus", "7"))
      << "the file holds " << Setting("SideSpinAdj", "spin_plus");
  EXPECT_EQ(Setting("SpeedAdj", "speed").substr(0, 4), "12.5");
  ASSERT_TRUE(SettingIs("cameraPosition", "y", std::to_string(start.y + 4)))
      << "the file holds " << Setting("cameraPosition", "y");
  EXPECT_FLOAT_EQ(Main().m_speedAdjForMulti, 12.5f);
  EXPECT_FLOAT_EQ(Main().m_sideSpinAdjForPlus, 7.0f);
  EXPECT_EQ(Main().cameraPosition.y, start.y + 4);
  ASSERT_TRUE(SettingStartsWith("SideSpinAdj", "spin_plus", "7", "setting_top_side.ini"));
  EXPECT_EQ(Setting("SpeedAdj", "speed", "setting_top_side.ini").substr(0, 4), "12.5");
  EXPECT_FLOAT_EQ(Side().m_speedAdjForMulti, 12.5f) << "both cameras hold the same";
}

// The light-check box re-reads the settings on the busy camera's thread once it is free; the
// brightness applied meanwhile comes after that re-read, not under it.
TEST_F(EditingDuringAnalysis, ABrightnessAppliedWhileAModeSwitchWaitsIsNotUndoneByIt) {
  Click(1019);
  Find<QLineEdit>(1009)->setText("123");
  Click(1013);
  gate.Open();
  ASSERT_TRUE(SettingIs("setting", "gain", "123")) << Setting("setting", "gain");
  EXPECT_EQ(Main().gain, 123);
  EXPECT_EQ(Main().m_lightCheckMode, 1);
}

// A close that comes before the busy camera took the edit still leaves it in the file.
TEST_F(EditingDuringAnalysis, AnEditNotYetTakenAtTheCloseIsSavedByTheStop) {
  ApplyAdjustment(1042, "12.5");
  gate.Open();
  window->done(QDialog::Accepted);
  EXPECT_EQ(Setting("SpeedAdj", "speed").substr(0, 4), "12.5");
  EXPECT_FLOAT_EQ(Main().m_speedAdjForMulti, 12.5f);
}

}  // namespace
