// The check-camera view over the simulated bay: it takes one camera from the main window, shows
// it with the larger check-view window and hands it back with the gain chosen.
#include "console/check_camera_dialog.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "camera/operator_edits.h"
#include "platform/profile.h"
#include "support/console_fixture.h"

namespace {

using test_support::ConsoleFixture;

// A script for the simulated bay: frames come as fast as they can, and two cameras are connected.
constexpr const char* kBay = "fps free\ncameras 2\n";
// These settings files live in the test's temporary directory, one for the main camera and one for
// the side camera.
constexpr const char* kMainFile = "setting_top.ini";
constexpr const char* kSideFile = "setting_top_side.ini";

class CheckCameraDialog : public ConsoleFixture {
 protected:
  // Runs after every test in this fixture, so no test may leave a camera fault log behind.
  void TearDown() override {
    // Taking a camera and handing it back is no camera fault (which would restart the sensor).
    EXPECT_FALSE(std::filesystem::exists(dir.File("camera.txt")));
    ConsoleFixture::TearDown();
  }
  // Reads a key from one of the settings files. A missing key reads as "?", and values longer than
  // 63 characters are cut to fit the buffer.
  std::string Setting(const char* section, const char* key, const char* file) const {
    char value[64] = {};
    platform::GetPrivateProfileStringA(section, key, "?", value, sizeof value,
                                       dir.File(file).c_str());
    return value;
  }
  // A key the dialog's camera writes back on closing, changed behind its back.
  void Tamper(const char* file) const {
    // The value 999 shows whether the dialog later rewrites the whole file (999 gone) or only its
    // gain key (999 kept).
    ASSERT_TRUE(platform::WritePrivateProfileStringA("meterForImageRatio", "meter", "999",
                                                     dir.File(file).c_str()));
  }
  // The dialog takes the temporary directory as its settings folder. Its gainHandedBack signal is
  // counted in handedBack and its last value kept in handedGain, so a test can tell how often the
  // camera came back and with what gain.
  std::unique_ptr<CCheckCameraDlg> Dialog(CMainCamera& camera, bool mainCamera) {
    auto dialog =
        std::make_unique<CCheckCameraDlg>(camera, mainCamera, dir.path().string(), window.get());
    QObject::connect(dialog.get(), &CCheckCameraDlg::gainHandedBack, [this](int gain) {
      ++handedBack;
      handedGain = gain;
    });
    return dialog;
  }
  // The frame count moves with every frame delivered (and restarts each second).
  static bool Delivers(const CMainCamera& camera) {
    const int32_t counted = camera.m_capture.m_frameCount;
    return WaitFor([&] { return camera.m_capture.m_frameCount != counted; }, 5.0);
  }
  // The camera counts as frozen when the frame count stays the same for 0.3 seconds.
  static bool Frozen(const CMainCamera& camera) {
    const int32_t counted = camera.m_capture.m_frameCount;
    return !WaitFor([&] { return camera.m_capture.m_frameCount != counted; }, 0.3);
  }
  // A picture of the own camera that stays the latest until the dialog paints again: no timer
  // paints, and one was published after the last paint.
  static const ViewSnapshot* StillPicture(CCheckCameraDlg& dialog) {
    dialog.findChild<QTimer*>("timer1000")->stop();
    dialog.repaint();
    const ViewSnapshots& view = dialog.camera().m_view;
    const ViewSnapshot* painted = view.Latest();
    WaitFor([&] { return view.Latest() != painted; }, 5.0);
    return view.Latest() != painted ? view.Latest() : nullptr;
  }
  template <typename Widget>
  static Widget* Control(CCheckCameraDlg& dialog, int id) {
    // The controls are found by object names that are their numeric ids. A missing control fails
    // the test but is still returned as null.
    auto* widget = dialog.findChild<Widget*>(QString::number(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
  }

  int handedBack = 0;
  int handedGain = -1;
};

// Each way of closing is run on a new dialog over the same main camera, and every check is
// repeated after the dialog is destroyed.
TEST_F(CheckCameraDialog, EveryWayOfClosingHandsTheCameraBackOnce) {
  Start(kBay);
  ASSERT_TRUE(Delivers(Main()));
  const std::string meter = Setting("meterForImageRatio", "meter", kMainFile);
  const struct {
    const char* name;
    void (*close)(CCheckCameraDlg&);  // null: never shown, only destroyed
  } ways[] = {
      {"Esc", [](CCheckCameraDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
      {"close box", [](CCheckCameraDlg& d) { d.close(); }},
      {"reject", [](CCheckCameraDlg& d) { d.reject(); }},
      {"destroyed unshown", nullptr},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    handedBack = 0;
    // The gain is read again on each pass, so the check below compares it with the gain from
    // before this dialog.
    const int32_t gain = Main().gain;
    {
      auto dialog = Dialog(Main(), true);
      EXPECT_TRUE(dialog->Opened());
      EXPECT_EQ(Main().m_capture.m_pause, 1);
      EXPECT_TRUE(Frozen(Main())) << "the main window's camera is taken";
      // The file is tampered with while the camera is taken. The meter check after closing then
      // proves that the whole file was written back.
      Tamper(kMainFile);
      // For the shown ways, the camera must come back at the close itself. A further reject and
      // close must not hand it back a second time.
      if (way.close != nullptr) {
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        way.close(*dialog);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(handedBack, 1);
        dialog->reject();
        dialog->close();
      }
    }
    // This is checked after the scope ends, so the dialog that was destroyed without being shown
    // also hands its camera back, exactly once.
    EXPECT_EQ(handedBack, 1);
    EXPECT_EQ(handedGain, gain) << "the gain comes back unchanged";
    EXPECT_EQ(Main().gain, gain);
    EXPECT_EQ(Setting("meterForImageRatio", "meter", kMainFile), meter) << "settings rewritten";
    EXPECT_EQ(Main().m_capture.m_pause, 0);
    EXPECT_TRUE(Delivers(Main())) << "capturing again";
  }
}

// Run modally, as the main window runs it.
TEST_F(CheckCameraDialog, TheAppliedGainIsSavedAndHandedToTheMainWindowsCamera) {
  Start(kBay);
  ASSERT_TRUE(Delivers(Main()));
  auto dialog = Dialog(Main(), true);
  int result = -1;
  // exec blocks until the dialog closes, so the checks are queued to run inside its own event
  // loop, and the Escape key ends that loop.
  QTimer::singleShot(0, dialog.get(), [&] {
    auto* edit = Control<QLineEdit>(*dialog, 1109);
    auto* spin = Control<QSpinBox>(*dialog, 1110);
    EXPECT_EQ(edit->text(), QString::number(Main().gain));
    EXPECT_EQ(spin->value(), Main().gain);
    edit->clear();
    // The 'x' is rejected as it is typed, leaving "456".
    QTest::keyClicks(edit, "4x56");
    EXPECT_EQ(edit->text(), "456") << "digits only";
    Tamper(kMainFile);
    // The Apply button sets the camera's gain and the spin box, and writes only the gain key: the
    // tampered meter stays 999.
    QTest::mouseClick(Control<QPushButton>(*dialog, 1111), Qt::LeftButton);
    EXPECT_EQ(dialog->camera().gain, 456);
    EXPECT_EQ(spin->value(), 456);
    EXPECT_EQ(Setting("setting", "gain", kMainFile), "456");
    EXPECT_EQ(Setting("meterForImageRatio", "meter", kMainFile), "999") << "the gain alone";

    // The spin box only writes the edit; nothing is applied until Apply is pressed.
    spin->stepUp();
    EXPECT_EQ(edit->text(), "457") << "the up-down writes the edit";
    EXPECT_EQ(dialog->camera().gain, 456) << "and applies nothing";
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
  });
  result = dialog->exec();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(handedBack, 1);
  EXPECT_EQ(handedGain, 456);
  EXPECT_EQ(Main().gain, 456);
  EXPECT_EQ(Setting("setting", "gain", kMainFile), "456");
  // Closing then writes the whole file back, so 999 is gone while the applied 456 stays.
  EXPECT_NE(Setting("meterForImageRatio", "meter", kMainFile), "999") << "then the whole file";
  EXPECT_TRUE(Delivers(Main()));
}

TEST_F(CheckCameraDialog, TheSideCameraIsTakenWhileTheMainCameraKeepsCapturing) {
  Start(kBay);
  ASSERT_TRUE(Delivers(Side()));
  const std::string mainBytes = test_support::ReadBytes(dir.File(kMainFile));
  const std::string meter = Setting("meterForImageRatio", "meter", kSideFile);
  {
    auto dialog = Dialog(Side(), false);
    // The dialog holds the side camera type, so taking the side camera does not touch the main
    // one.
    EXPECT_NE(dynamic_cast<const CSideCamera*>(&dialog->camera()), nullptr);
    EXPECT_TRUE(dialog->Opened());
    EXPECT_EQ(Side().m_capture.m_pause, 1);
    EXPECT_TRUE(Frozen(Side()));
    EXPECT_TRUE(Delivers(Main()));
    EXPECT_EQ(Main().m_capture.m_pause, 0);
    Tamper(kSideFile);
    dialog->reject();
  }
  EXPECT_EQ(handedGain, Side().gain);
  EXPECT_EQ(Setting("meterForImageRatio", "meter", kSideFile), meter);
  // The main camera's file is unchanged byte for byte.
  EXPECT_EQ(test_support::ReadBytes(dir.File(kMainFile)), mainBytes);
  EXPECT_TRUE(Delivers(Side()));
}

TEST_F(CheckCameraDialog, ItShowsItsOwnLargerPictureOneToOneWithTheLightCheckPoints) {
  Start(kBay);
  auto dialog = Dialog(Main(), true);
  EXPECT_EQ(dialog->windowTitle(), "Check Camera View");
  EXPECT_EQ(dialog->windowIcon().cacheKey(), window->windowIcon().cacheKey());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  EXPECT_EQ(dialog->size(), QSize(480, 600));
  // Positions of the four controls in the strip below the 480-pixel picture.
  const std::pair<int, QPoint> places[] = {
      {1108, {10, 514}}, {1109, {90, 510}}, {1110, {180, 510}}, {1111, {230, 510}}};
  for (const auto& [id, place] : places) {
    EXPECT_EQ(Control<QWidget>(*dialog, id)->pos(), place) << id;
  }

  // A picture that stays still, so the grab below can be compared with the exact frame that was
  // painted.
  const ViewSnapshot* view = StillPicture(*dialog);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->width, 480);
  EXPECT_EQ(view->height, 480);
  EXPECT_EQ(dialog->camera().m_lightCheckMode, 1);
  const QImage shot = dialog->grab().toImage();
  QDir().mkpath(KESTRIX_SCREENSHOT_DIR);
  EXPECT_TRUE(shot.save(KESTRIX_SCREENSHOT_DIR "/check_camera.png"));

  // Where nothing is drawn over it, the picture comes through pixel for pixel.
  int same = 0;
  for (int y = 0; y < 480; ++y) {
    // The frame is stored row by row, 480 bytes per row, and each of its bytes is compared with
    // the grey value of the pixel at the same place.
    for (int x = 0; x < 480; ++x) same += qGray(shot.pixel(x, y)) == view->frame[y * 480 + x];
  }
  // At least 207360 of the 230400 pixels must match, yet at least 500 must differ where overlays
  // are drawn.
  EXPECT_GT(same, 480 * 480 * 9 / 10);
  EXPECT_LT(same, 480 * 480 - 500) << "the points, their labels and the two texts";
  // Below the picture only the dialog's button face is shown.
  EXPECT_EQ(shot.pixelColor(400, 570), dialog->palette().color(QPalette::Button));
}

TEST_F(CheckCameraDialog, AClickInThePicturePicksAndMovesTheOwnCamerasPoint) {
  Start(kBay);
  auto dialog = Dialog(Main(), true);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  ASSERT_NE(StillPicture(*dialog), nullptr);
  const CMainCamera& own = dialog->camera();
  const CRectT point = CurrentEdits(own).zigPoints[0];
  const OperatorEdits mainBefore = CurrentEdits(Main());

  // Row 481 lies below the 480-row picture, so this click changes nothing.
  QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(point.m_x + 2, 481));
  EXPECT_EQ(CurrentEdits(own).zigPoints[0], point) << "below the picture";
  // The first click on a point picks it (2). A click elsewhere then moves the point and drops it
  // back to 1.
  QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(point.m_x + 2, point.m_y + 2));
  EXPECT_EQ(CurrentEdits(own).zigPoints[0].m_enabled, 2) << "picked";
  QTest::mouseClick(dialog.get(), Qt::LeftButton, {}, QPoint(240, 300));
  const CRectT moved = CurrentEdits(own).zigPoints[0];
  EXPECT_NE(moved.m_y, point.m_y);
  EXPECT_EQ(moved.m_enabled, 1);
  // Only the dialog's own camera moves its point; the main window's camera keeps its point.
  EXPECT_EQ(CurrentEdits(Main()).zigPoints[0], mainBefore.zigPoints[0]);
}

// With only the main camera connected the side camera cannot be opened: nothing to show, but
// the gain still goes to its file and back.
TEST_F(CheckCameraDialog, ACameraThatCannotBeOpenedLeavesThePictureEmpty) {
  // With only one camera, the side camera cannot be opened.
  Start("fps free\ncameras 1\n");
  ASSERT_TRUE(Delivers(Main()));
  auto dialog = Dialog(Side(), false);
  EXPECT_FALSE(dialog->Opened());
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  const QImage shot = dialog->grab().toImage();
  const QColor face = dialog->palette().color(QPalette::Button);
  // With nothing opened, the picture area shows only the button face colour.
  EXPECT_EQ(shot.pixelColor(0, 0), face);
  EXPECT_EQ(shot.pixelColor(240, 240), face);

  // The text is set directly instead of typed; Apply still writes it to the side camera's file.
  Control<QLineEdit>(*dialog, 1109)->setText("77");
  QTest::mouseClick(Control<QPushButton>(*dialog, 1111), Qt::LeftButton);
  EXPECT_EQ(Setting("setting", "gain", kSideFile), "77");
  dialog->close();
  EXPECT_EQ(handedGain, 77);
  EXPECT_EQ(Side().gain, 77);
  EXPECT_TRUE(Delivers(Main()));
}

}  // namespace

namespace {

// The golf client closes the sensor while the installer looks through the check view: the view
// hands its camera back before the main window stops it, and nothing counts as a camera fault.
TEST_F(CheckCameraDialog, TheSensorClosedMeanwhileTakesTheCameraBackFirst) {
  Start("fps free\ncameras 2\n");
  window->setWindowState(Qt::WindowNoState);
  window->show();
  bool opened = false;
  // Fires while the click below is blocked in the modal view. It records that the view is the
  // active modal widget, then asks the sensor to close.
  QTimer::singleShot(500, [&] {
    opened = qobject_cast<CCheckCameraDlg*>(QApplication::activeModalWidget()) != nullptr;
    window->core().RequestClose();
  });
  Find<QPushButton>(1082)->click();  // returns once the view has closed
  EXPECT_TRUE(opened);
  // The window must finish shutting down within 60 seconds, with capture stopped and its thread
  // joined.
  EXPECT_TRUE(WaitFor([&] { return window->ShutDown(); }, 60));
  EXPECT_EQ(Main().m_capture.m_capture, 0);
  EXPECT_FALSE(Main().m_capture.m_thread.joinable());
}

}  // namespace
