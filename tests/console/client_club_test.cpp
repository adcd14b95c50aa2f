// The golf client's club choice in the console: whatever mode the installer left a camera in, both
// cameras go to game mode with their boxes, the controls around their views and their overlays,
// and the Club combo shows the club the cameras now watch for.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

#include "camera/operator_edits.h"
#include "clientlink/client_link.h"
#include "platform/message_delivery.h"
#include "support/console_fixture.h"

namespace {

using test_support::ConsoleFixture;

// No client sends this; the cameras hold it until the window has run the client's code.
constexpr int32_t kNotYetRun = -77;

struct CameraBoxes {
  int lightCheck, ballDirection, clubArea, game;
};
constexpr CameraBoxes kBoxes[2] = {{1019, 1053, 1072, 1084}, {1062, 1064, 1075, 1085}};

// The controls around a camera's view that only the three editing modes show.
const std::vector<int> kEditingControls[2] = {
    {1024, 1025, 1020, 1033, 1047, 1070, 1013, 1039, 1081, 1082, 1058, 1009, 1043},
    {1035, 1036, 1034, 1041, 1048, 1071, 1026, 1068, 1088, 1089, 1059, 1022, 1051},
};

class ClientClub : public ConsoleFixture {
 protected:
  void SetUp() override {
    ConsoleFixture::SetUp();
    Start("fps free\ncameras 2\n");
    ASSERT_TRUE(ShowWindow());
    ASSERT_TRUE(window->core().ListeningToClient());
  }

  void Click(int id) { QTest::mouseClick(Find<QWidget>(id), Qt::LeftButton); }
  bool Shown(int id) const { return Find<QWidget>(id)->isVisible(); }
  CMainCamera& Camera(int index) { return index == 0 ? Main() : Side(); }

  // Sends 7100 from a thread of its own, as the client's process does, and runs the window's
  // events until the window has run the code (the whole selection runs in one event).
  bool ClientChoosesClub(int64_t clubCode) {
    for (int index = 0; index < 2; ++index) Camera(index).m_clubCode = kNotYetRun;
    std::atomic<bool> answered{false};
    std::thread client([&] {
      platform::SendEndpointMessage(
          clientlink::kSensorWindow,
          {clientlink::kMessage, clientlink::CODE_CLUB_SELECTION, clubCode}, 60000, nullptr);
      answered = true;
    });
    const bool ran = WaitFor(
        [&] { return answered && Main().m_clubCode == static_cast<int32_t>(clubCode); }, 120);
    client.join();
    return ran;
  }

  // Only the game-mode box of the camera is on, no editing control is shown and the camera
  // watches for the game.
  void ExpectInGameMode(int index) {
    SCOPED_TRACE(index == 0 ? "main camera" : "side camera");
    const CameraBoxes& boxes = kBoxes[index];
    EXPECT_FALSE(Find<QCheckBox>(boxes.lightCheck)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(boxes.ballDirection)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(boxes.clubArea)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(boxes.game)->isChecked());
    for (int id : kEditingControls[index]) EXPECT_FALSE(Shown(id)) << id;
    const CMainCamera& camera = Camera(index);
    EXPECT_EQ(camera.m_lightCheckMode, 0);
    EXPECT_EQ(camera.m_ballDirectionMode, 0);
    EXPECT_EQ(camera.m_clubAreaMode, 0);
  }
};

// Each camera in each of its modes when the client chooses; the main camera's check-light mode
// is the installer's usual state (it also turns the combo to "Iron").
TEST_F(ClientClub, EveryModeOfEitherCameraGivesWayToGameModeAndTheComboShowsTheClub) {
  const struct {
    int mainBox, sideBox;
    int64_t clubCode;
    const char* club;
    int32_t clubType;
  } choices[] = {
      {1019, 1075, 12, "Putter", CLUB_PUTTER},  // check light / club area
      {1053, 1062, 0, "Driver", CLUB_DRIVER},   // ball direction / check light
      {1072, 1064, 7, "Iron", CLUB_IRON},       // club area / ball direction
      {1019, 1062, 0, "Driver", CLUB_DRIVER},   // check light on both
      {1084, 1085, 12, "Putter", CLUB_PUTTER},  // already in game mode
  };
  for (const auto& choice : choices) {
    SCOPED_TRACE(testing::Message() << "boxes " << choice.mainBox << " / " << choice.sideBox
                                    << ", club " << choice.clubCode);
    Click(choice.mainBox);
    Click(choice.sideBox);
    ASSERT_TRUE(Find<QCheckBox>(choice.mainBox)->isChecked());
    ASSERT_TRUE(ClientChoosesClub(choice.clubCode)) << "the window never ran the client's code";
    for (int index = 0; index < 2; ++index) {
      ExpectInGameMode(index);
      EXPECT_EQ(Camera(index).m_clubType, choice.clubType);
      EXPECT_EQ(Camera(index).m_clubCode, choice.clubCode);
    }
    EXPECT_EQ(Find<QComboBox>(1017)->currentText(), choice.club);
    EXPECT_EQ(std::filesystem::exists(dir.path() / "putter.txt"), choice.clubType == CLUB_PUTTER);
  }
}

// A club code the sensor does not know keeps the club type; the rest of the selection still runs,
// game mode included, and the combo shows the club kept.
TEST_F(ClientClub, AnUnknownCodeKeepsTheClubButStillEndsTheEditing) {
  ASSERT_TRUE(ClientChoosesClub(12));
  Click(1072);
  Click(1064);
  // A combo that shows another club than the cameras hold.
  Find<QComboBox>(1017)->setCurrentIndex(CLUB_DRIVER);
  ASSERT_TRUE(ClientChoosesClub(20));
  ExpectInGameMode(0);
  ExpectInGameMode(1);
  EXPECT_EQ(Main().m_clubType, CLUB_PUTTER);
  EXPECT_EQ(Side().m_clubType, CLUB_PUTTER);
  EXPECT_EQ(Find<QComboBox>(1017)->currentText(), "Putter");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "putter.txt"))
      << "every selection forgets the putter first; only the putter's code writes it again";
}

// The light-check points stop answering clicks: a pick made before the client's choice is
// dropped, and a click on a point afterwards neither picks nor moves it.
TEST_F(ClientClub, PointsPickedInTheLightCheckAreDroppedAndClicksNoLongerPick) {
  Click(1019);
  const CRectT point = CurrentEdits(Main()).matPoints[2];
  const QPoint onPoint = window->ViewOrigin(0) + QPoint(point.m_x + 3, point.m_y + 3);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, onPoint);
  ASSERT_EQ(CurrentEdits(Main()).matPoints[2].m_enabled, 2) << "picked";

  ASSERT_TRUE(ClientChoosesClub(3));
  EXPECT_EQ(CurrentEdits(Main()).matPoints[2].m_enabled, 1) << "the pick is dropped";
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, onPoint);
  QTest::mouseClick(window.get(), Qt::LeftButton, {}, onPoint + QPoint(40, -30));
  const CRectT after = CurrentEdits(Main()).matPoints[2];
  EXPECT_EQ(after.m_enabled, 1);
  EXPECT_EQ(after.m_x, point.m_x);
  EXPECT_EQ(after.m_y, point.m_y);
}

// The installer's view of it, written to the build tree: both cameras were in check-light mode
// when the client chose the putter.
TEST_F(ClientClub, TheWindowAfterTheClientsChoiceIsWrittenForPeopleToLookAt) {
  Click(1019);
  Click(1062);
  ASSERT_TRUE(WaitFor([&] { return Main().m_view.Latest() && Side().m_view.Latest(); }, 60));
  const QString folder = QString(KESTRIX_SCREENSHOT_DIR);
  QDir().mkpath(folder);
  window->StatusTick();
  WaitFor([] { return false; }, 0.6);
  ASSERT_TRUE(window->grab().save(folder + "/console_client_club_before.png"));
  ASSERT_TRUE(ClientChoosesClub(12));
  window->StatusTick();
  WaitFor([] { return false; }, 0.6);
  ASSERT_TRUE(window->grab().save(folder + "/console_client_club_putter.png"));
  EXPECT_EQ(Find<QComboBox>(1017)->currentText(), "Putter");
}

}  // namespace
