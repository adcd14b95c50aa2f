// kestrix-shots on the records of a real session: the sensor on the simulated cameras plays a
// round with a drive, a practice swing, an iron shot and a shot at a low frame rate, then a putt.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/rendered_session.h"
#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunTool;
using test_support::TempDir;

const char kRound[] =
    "fps free 500 together\n"
    "seed 17\n"
    "at 1.0 place tee\n"
    "at 4.0 shot speed=68 hla=1.5 vla=12 backspin=2800 path=-2.0 hand=right\n"
    "at 6.0 place iron\n"
    "at 9.0 swing hand=right club=chrome\n"
    "at 12.0 shot speed=40 hla=-1.0 vla=20 backspin=6500 hand=right path=2.0\n"
    // Free-running cameras keep step frame by frame: both slow down, well before the shot.
    "at 13.5 fail main slow 300 5.0\n"
    "at 13.5 fail side slow 300 5.0\n"
    "at 14.0 place rough\n"
    "at 17.0 shot speed=38 hla=3.0 vla=22 backspin=5200 path=-1.0 hand=right\n"
    "end 20\n";

// The golf client has chosen the putter. Right-handed: the side camera reports the putt, the
// main camera's run ends without a shot.
const char kPutt[] =
    "fps free 500 together\n"
    "seed 15\n"
    "at 1.0 place putt\n"
    "at 6.0 shot speed=3.0 hla=1.0 vla=0 hand=right\n"
    "end 9\n";
constexpr int64_t kPutterCode = 12;
constexpr int kPutter = 2;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A record as the tests look for it: by what it is, never by the numbers in its name, which
// change with the speed jitter and with what a loaded machine made of the session.
struct RecordView {
  fs::path path;
  bool main = false;
  bool delivered = false;
  int clubType = -1;
  std::string log;
};

std::vector<RecordView> ReadRecords(const fs::path& data) {
  static const std::regex kClubType(R"(\[clubType\]\r?\ntype=(-?\d+))");
  std::vector<RecordView> records;
  std::error_code ec;  // a session that was not recorded has no records
  for (const auto& entry : fs::directory_iterator(data, ec)) {
    const std::string name = entry.path().filename().string();
    if (name == "club_path") continue;
    RecordView r;
    r.path = entry.path();
    r.main = Has(name, "(TopMain)");
    r.delivered = Has(name, "(S ");
    std::smatch m;
    const std::string ini = ReadBytes((entry.path() / "shot.ini").string());
    if (std::regex_search(ini, m, kClubType)) r.clubType = std::stoi(m[1].str());
    r.log = ReadBytes((entry.path() / "log.txt").string());
    records.push_back(std::move(r));
  }
  return records;
}

struct ShotPair {
  fs::path main, side;
  explicit operator bool() const { return !main.empty() && !side.empty(); }
};

// Both cameras' records of the round's shot in one club area (each area has one shot) when both
// delivered; the round's drive is the first such.
ShotPair DeliveredPair(const fs::path& data) {
  const auto records = ReadRecords(data);
  for (int club : {0, 1, 3}) {
    ShotPair pair;
    for (const RecordView& r : records) {
      if (r.clubType != club || !r.delivered) continue;
      (r.main ? pair.main : pair.side) = r.path;
    }
    if (pair) return pair;
  }
  return {};
}

// The putt's two records: the main camera's refused run and the side camera's delivered one, or
// the main camera's delivered one when it reported the putt itself.
ShotPair PuttPair(const fs::path& data) {
  ShotPair pair;
  for (const RecordView& r : ReadRecords(data)) {
    if (r.clubType == kPutter) (r.main ? pair.main : pair.side) = r.path;
  }
  return pair;
}

bool RoundHasWhatTheTestsRead(const fs::path& data) {
  bool emptySwing = false, lowFrameRate = false;
  for (const RecordView& r : ReadRecords(data)) {
    emptySwing = emptySwing || Has(r.log, "-> Empty Swing <-");
    lowFrameRate = lowFrameRate || Has(r.path.filename().string(), "(fps)---");
  }
  return emptySwing && lowFrameRate && DeliveredPair(data);
}

// The side camera handed the right-handed putt over: the main camera's run ended at once.
bool PuttHandedOver(const fs::path& data) {
  const ShotPair putt = PuttPair(data);
  return putt && !Has(putt.main.filename().string(), "(S ") &&
         Has(ReadBytes((putt.main / "log.txt").string()), "-> Putting - Right Hands Use Cam2") &&
         Has(putt.side.filename().string(), "(S ");
}

// The main camera reported the putt on its own.
bool PuttReportedByTheMainCamera(const fs::path& data) {
  const ShotPair putt = PuttPair(data);
  return putt && Has(putt.main.filename().string(), "(S ") &&
         Has(ReadBytes((putt.main / "log.txt").string()), "-> Putting Speed Adj");
}

// Plays script into to/data, again (a few times) while a loaded machine leaves the records
// without what the tests read. Setting lines replace the main camera's settings file's.
bool PlayAndKeep(const std::string& script, int records, int64_t clubCode,
                 const std::vector<std::pair<std::string, std::string>>& settings,
                 const fs::path& to, bool (*complete)(const fs::path& data)) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    RenderedSession session(script);
    const std::string file = (session.directory() / "setting_top.ini").string();
    std::string text = ReadBytes(file);
    for (const auto& [from, into] : settings) {
      const size_t at = text.find(from);
      if (at == std::string::npos) return false;
      text.replace(at, from.size(), into);
    }
    test_support::WriteBytes(file, text);
    if (!session.Run(records, 120, clubCode)) continue;
    if (!complete(session.directory() / "data")) continue;
    fs::remove_all(to);
    fs::copy(session.directory(), to, fs::copy_options::recursive);
    return true;
  }
  return false;
}

// ctest runs every test in a process of its own: each session is played by the first test of a
// process that needs it, and every test reads the records by what they are.
class ShotsProgram : public ::testing::Test {
 protected:
  static void TearDownTestSuite() {
    delete played_;
    played_ = nullptr;
  }

  // The round (drive, practice swing, iron shot, a shot at a low frame rate) and the
  // right-handed putt in one data folder; the round's settings beside it.
  static fs::path Round() {
    Create();
    if (!played_->roundPlayed) {
      played_->roundPlayed = true;
      played_->roundRecorded =
          PlayAndKeep(kRound, 8, -1, {}, played_->round.path(), &RoundHasWhatTheTestsRead) &&
          PlayAndKeep(kPutt, 2, kPutterCode, {}, played_->putt.path(), &PuttHandedOver);
      if (played_->roundRecorded) {
        fs::copy(played_->putt.path() / "data", played_->round.path() / "data",
                 fs::copy_options::recursive | fs::copy_options::skip_existing);
      }
    }
    EXPECT_TRUE(played_->roundRecorded) << "the round was not recorded with every outcome";
    return played_->round.path();
  }
  static fs::path Data() { return Round() / "data"; }

  // A right-handed putt at a bay whose installation is set to left-handed players: the main
  // camera reports it on its own, as a loaded sensor's may.
  static fs::path LeftSettingPutt() {
    Create();
    if (!played_->leftPlayed) {
      played_->leftPlayed = true;
      played_->leftRecorded =
          PlayAndKeep(kPutt, 2, kPutterCode, {{"isRightHand=-1", "isRightHand=0"}},
                      played_->left.path(), &PuttReportedByTheMainCamera);
    }
    EXPECT_TRUE(played_->leftRecorded) << "the main camera did not report the putt";
    return played_->left.path() / "data";
  }

  static ShotPair Delivered() {
    const ShotPair pair = DeliveredPair(Data());
    EXPECT_TRUE(pair) << "no shot both cameras delivered";
    return pair;
  }
  test_support::ToolRun Shots(const std::string& arguments) {
    return RunTool(KESTRIX_SHOTS, arguments, dir.File("shots.err"));
  }
  std::string Errors() const { return ReadBytes(dir.File("shots.err")); }

  TempDir dir;

 private:
  struct Played {
    TempDir round, putt, left;
    bool roundPlayed = false, roundRecorded = false;
    bool leftPlayed = false, leftRecorded = false;
  };
  static void Create() {
    if (played_ == nullptr) played_ = new Played;
  }
  static Played* played_;
};

ShotsProgram::Played* ShotsProgram::played_ = nullptr;

std::string Quoted(const fs::path& path) {
  return "'" + path.string() + "'";
}

TEST_F(ShotsProgram, ListsEveryOutcomeAndExportsParse) {
  const auto table = Shots("list " + Quoted(Data()));
  ASSERT_EQ(table.status, 0) << Errors();
  for (const char* outcome : {"delivered", "empty swing", "low frame rate", "no shot"}) {
    EXPECT_NE(table.out.find(outcome), std::string::npos) << outcome << "\n" << table.out;
  }
  const auto csv = Shots("list --csv " + Quoted(Data()) + " > " + dir.File("shots.csv"));
  ASSERT_EQ(csv.status, 0) << Errors();
  const auto json = Shots("list --json " + Quoted(Data()) + " > " + dir.File("shots.json"));
  ASSERT_EQ(json.status, 0) << Errors();
  // The rows as another program reads them: Python's own csv and json modules.
  const auto python = RunTool(
      "python3",
      "-c 'import csv, json, sys; rows = list(csv.DictReader(open(sys.argv[1], newline=\"\")));"
      " objects = json.load(open(sys.argv[2]));"
      " assert [r[\"directory\"] for r in rows] == [o[\"directory\"] for o in objects];"
      " print(len(rows), sum(r[\"outcome\"] == \"delivered\" and r[\"camera\"] == \"main\""
      " for r in rows))' " +
          dir.File("shots.csv") + " " + dir.File("shots.json"),
      dir.File("python.err"));
  ASSERT_EQ(python.status, 0) << ReadBytes(dir.File("python.err"));
  const auto records = ReadRecords(Data());
  const auto mainDelivered = std::count_if(
      records.begin(), records.end(), [](const RecordView& r) { return r.main && r.delivered; });
  EXPECT_EQ(python.out,
            std::to_string(records.size()) + " " + std::to_string(mainDelivered) + "\n");
}

TEST_F(ShotsProgram, ABrokenDirectoryIsARowAndTheRestStillList) {
  TempDir copy;
  fs::copy(Data(), copy.path() / "data", fs::copy_options::recursive);
  const fs::path broken = copy.path() / "data" / Delivered().side.filename();
  fs::remove(broken / "log.txt");
  test_support::WriteBytes((broken / "shot.ini").string(), "\x01\x02 garbage [[[");
  const auto table = Shots("list " + Quoted(copy.path() / "data"));
  ASSERT_EQ(table.status, 0) << Errors();
  EXPECT_NE(table.out.find(broken.filename().string() + ": no log.txt"), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("empty swing"), std::string::npos) << table.out;
}

TEST_F(ShotsProgram, ContactSheetOutlinesTheKeptBallWhereTheLogSays) {
  const fs::path shot = Delivered().main;
  const std::string png = dir.File("sheet.png");
  const auto run = Shots("show " + Quoted(shot) + " --out " + png);
  ASSERT_EQ(run.status, 0) << Errors();
  const QImage sheet(QString::fromStdString(png));
  ASSERT_FALSE(sheet.isNull());
  int shotFrames = 0;
  while (fs::exists(shot / ("image_" + std::to_string(shotFrames) + ".bmp"))) ++shotFrames;
  // Five columns of 320-pixel frames 6 apart, each under an 18-pixel label, below a 22-pixel title.
  const int rows = (4 + shotFrames + 4) / 5;
  EXPECT_EQ(sheet.width(), 5 * 320 + 4 * 6);
  EXPECT_EQ(sheet.height(), 22 + rows * (18 + 320) + (rows - 1) * 6);
  // The trigger frame is the fifth picture: the first row's last.
  const std::string log = ReadBytes((shot / "log.txt").string());
  std::smatch m;
  ASSERT_TRUE(std::regex_search(
      log, m,
      std::regex(
          R"(captureImageIndex : 0, m_foundBallArea.*ballArea\.m_x : (\d+), ballArea\.m_y : (\d+),)")));
  const int x = 4 * (320 + 6) + std::stoi(m[1].str());
  const int y = 22 + 18 + std::stoi(m[2].str());
  EXPECT_EQ(sheet.pixel(x, y), qRgb(255, 0, 0));
  EXPECT_NE(sheet.pixel(x - 1, y - 1), qRgb(255, 0, 0));
}

TEST_F(ShotsProgram, BothCamerasSideBySideAndAnAnimation) {
  const std::string png = dir.File("pair.png"), gif = dir.File("pair.gif");
  const auto run = Shots("show " + Quoted(Delivered().main) + " " + Quoted(Delivered().side) +
                         " --out " + png + " --gif " + gif + " --slow 25");
  ASSERT_EQ(run.status, 0) << Errors();
  EXPECT_EQ(QImage(QString::fromStdString(png)).width(), 2 * (5 * 320 + 4 * 6) + 24);
  const QImage first(QString::fromStdString(gif));
  ASSERT_FALSE(first.isNull()) << "Qt cannot read " << gif;
  EXPECT_EQ(first.width(), 2 * 320 + 6);
  EXPECT_NE(run.out.find("5/100 s each"), std::string::npos) << run.out;
}

TEST_F(ShotsProgram, TruncatedDumpIsAClearErrorNotACrash) {
  TempDir copy;
  const fs::path shot = copy.path() / Delivered().main.filename();
  fs::copy(Delivered().main, shot);
  fs::resize_file(shot / "image_1.bmp", 5000);
  const auto run = Shots("show " + Quoted(shot) + " --out " + dir.File("x.png"));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(Errors().find("image_1.bmp is 5000 bytes"), std::string::npos) << Errors();
}

double SpeedRow(const std::string& out, int column) {
  std::smatch m;
  if (!std::regex_search(out, m, std::regex(R"(speed m/s +(-?[\d.]+) +(-?[\d.]+))"))) return -1;
  return std::stod(m[column].str());
}

// The round's settings with every speed made 10 % faster.
void WriteFasterSettings(const std::filesystem::path& from, const TempDir& to) {
  for (const char* name : {"setting_top.ini", "setting_top_side.ini", "vangle_adj.ini"}) {
    std::string text = ReadBytes((from / name).string());
    text = std::regex_replace(text, std::regex("\\[SpeedAdj\\]\r?\nspeed=[^\r\n]*"),
                              "[SpeedAdj]\r\nspeed=10");
    test_support::WriteBytes(to.File(name), text);
  }
}

// The rows of a re-analysis table: club area, speed, its change and the verdict.
struct TableRow {
  std::string club;
  double speed = 0, speedChange = 0;
  std::string verdict;
};

std::vector<TableRow> TableRows(const std::string& out) {
  static const std::regex kRow(
      R"((?:^|\n)\d+-\d+-\d+-\d+-\d+-\d+ +(\w+) +(-?[\d.]+) +([-+][\d.]+) .*  (same as recorded[^\n]*|differs[^\n]*|not reanalysed))");
  std::vector<TableRow> rows;
  for (auto it = std::sregex_iterator(out.begin(), out.end(), kRow); it != std::sregex_iterator();
       ++it) {
    rows.push_back(
        {(*it)[1].str(), std::stod((*it)[2].str()), std::stod((*it)[3].str()), (*it)[4].str()});
  }
  return rows;
}

TEST_F(ShotsProgram, UnchangedSettingsGiveTheRecordedResultButForTheSpeedJitter) {
  const auto run = Shots("reanalyse --all " + Quoted(Data()) + " --settings " + Quoted(Round()));
  ASSERT_EQ(run.status, 0) << Errors() << run.out;
  // The round's delivered shots (the drive and the iron shot, unless a loaded machine refused
  // one) and the putt the side camera reported, last.
  const auto rows = TableRows(run.out);
  ASSERT_GE(rows.size(), 2u) << run.out;
  EXPECT_EQ(rows.back().club, "putter") << run.out;
  for (const TableRow& row : rows) {
    // Every log line is the recorded one up to the jitter step; the verdict reads the logs.
    EXPECT_EQ(row.verdict.rfind("same as recorded", 0), 0u) << run.out;
    // The jitter is a table entry (up to 0.37) and the clock's hundredths (a putt's: up to 0.29).
    EXPECT_LE(std::abs(row.speedChange), 0.45) << run.out;
  }
  const std::string shots = std::to_string(rows.size()) + " shots";
  EXPECT_TRUE(std::regex_search(
      run.out, std::regex("\n" + shots + ": [^\n]*, 0 different, 0 not reanalysed\n")))
      << run.out;
  // Both angles come back to the hundredth on every shot.
  std::smatch mean;
  ASSERT_TRUE(
      std::regex_search(run.out, mean,
                        std::regex("mean change +" + shots +
                                   R"( +[-+][\d.]+ \([-+][\d.]+ %\) +([-+][\d.]+) +([-+][\d.]+))")))
      << run.out;
  EXPECT_EQ(std::stod(mean[1].str()), 0.0) << run.out;
  EXPECT_EQ(std::stod(mean[2].str()), 0.0) << run.out;
}

TEST_F(ShotsProgram, OneShotAgainBesideTheRecordAndWithTheSpeedAdjustment) {
  const ShotPair shot = Delivered();
  const std::string pair = Quoted(shot.main) + " " + Quoted(shot.side);
  const auto same = Shots("reanalyse " + pair + " --settings " + Quoted(Round()));
  ASSERT_EQ(same.status, 0) << Errors();
  EXPECT_TRUE(std::regex_search(
      same.out, std::regex(R"(side log: identical( up to the speed jitter)? \(speed jitter)")))
      << same.out;
  EXPECT_NE(same.out.find("speed jitter +0."), std::string::npos) << same.out;
  EXPECT_NE(same.out.find("verdict:    same as recorded"), std::string::npos) << same.out;

  TempDir faster;
  WriteFasterSettings(Round(), faster);
  const auto adjusted = Shots("reanalyse " + pair + " --settings " + Quoted(faster.path()));
  ASSERT_EQ(adjusted.status, 0) << Errors();
  // Both runs start fresh cameras: the same jitter table entry; its clock part is up to 0.03 m/s
  // a camera.
  EXPECT_NEAR(SpeedRow(adjusted.out, 2), SpeedRow(same.out, 2) * 1.10, 0.1) << adjusted.out;
  // The new percentage is a setting, not jitter: the runs part where the log names it.
  EXPECT_NE(adjusted.out.find("m_speedAdjForMulti : 10.000000"), std::string::npos) << adjusted.out;
  EXPECT_NE(adjusted.out.find("verdict:    differs from the recording"), std::string::npos)
      << adjusted.out;
}

TEST_F(ShotsProgram, ABaselineLeavesTheNewSettingsOwnChange) {
  TempDir faster;
  WriteFasterSettings(Round(), faster);
  const auto against = Shots("reanalyse --all " + Quoted(Data()) + " --settings " +
                             Quoted(faster.path()) + " --baseline " + Quoted(Round()));
  ASSERT_EQ(against.status, 0) << Errors() << against.out;
  const auto rows = TableRows(against.out);
  ASSERT_GE(rows.size(), 2u) << against.out;
  for (const TableRow& row : rows) {
    // A putt's jitter follows the clock alone and is a tenth of its speed: only the others.
    if (row.club == "putter") continue;
    EXPECT_NEAR(row.speedChange / (row.speed - row.speedChange) * 100, 10.0, 0.3) << against.out;
  }
  std::smatch mean;
  ASSERT_TRUE(std::regex_search(
      against.out, mean,
      std::regex(
          R"(mean change +\d+ shots +[-+][\d.]+ \([-+][\d.]+ %\) +([-+][\d.]+) +([-+][\d.]+))")))
      << against.out;
  EXPECT_EQ(std::stod(mean[1].str()), 0.0) << against.out;  // horizontal angle
  EXPECT_EQ(std::stod(mean[2].str()), 0.0) << against.out;  // vertical angle
}

TEST_F(ShotsProgram, AReplayRunsTheWholeSensorOnTheRecordedFrames) {
  const ShotPair shot = Delivered();
  const std::string pair = Quoted(shot.main) + " " + Quoted(shot.side);
  const auto replay = Shots("reanalyse " + pair + " --settings " + Quoted(Round()) + " --replay");
  ASSERT_EQ(replay.status, 0) << Errors() << replay.out;
  EXPECT_TRUE(std::regex_search(replay.out, std::regex(R"(replayed at \d+\.\d+ frames/s)")))
      << replay.out;
  // Its watch finds the ball again: the result may move by a pixel's angle, not more.
  EXPECT_NEAR(SpeedRow(replay.out, 2), SpeedRow(replay.out, 1), 1.0) << replay.out;
}

// The re-analysis meets the cameras as the record shows they met, whatever made them meet so:
// the same frames give the recorded result back.
TEST_F(ShotsProgram, ARecordedPuttIsReportedAgainByTheCameraThatReportedIt) {
  struct Case {
    const char* what;
    ShotPair record;
    std::string fromHand, toHand;  // a change made to both logs' hand line
    bool mainReports;
    bool sameAsRecorded;
  };
  const Case cases[] = {
      {"the side camera took the right-handed putt over", PuttPair(Data()), "", "", false, true},
      {"set to left-handed players, the main camera reported it itself",
       PuttPair(LeftSettingPutt()), "", "", true, true},
      // As a loaded sensor's log was: the right hand, yet the main camera went on and reported.
      // The track read the club for the other hand, so only who reports is the record's.
      {"the right hand, yet the main camera reported it itself", PuttPair(LeftSettingPutt()),
       "isRightHand : 0,", "isRightHand : 1,", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(c.record);
    TempDir copy;
    ShotPair record;
    for (const auto& [from, to] :
         {std::pair{&c.record.main, &record.main}, {&c.record.side, &record.side}}) {
      *to = copy.path() / from->filename();
      fs::copy(*from, *to);
      std::string log = ReadBytes((*to / "log.txt").string());
      if (!c.fromHand.empty()) {
        const size_t at = log.find(c.fromHand);
        ASSERT_NE(at, std::string::npos) << log;
        log.replace(at, c.fromHand.size(), c.toHand);
      }
      test_support::WriteBytes((*to / "log.txt").string(), log);
    }
    TempDir kept;
    // The demo installation decides the hand from the frames.
    const auto run =
        Shots("reanalyse " + Quoted(record.main) + " " + Quoted(record.side) + " --settings " +
              Quoted(KESTRIX_DEMO_DIR) + " --keep " + Quoted(kept.path() / "run"));
    ASSERT_EQ(run.status, 0) << Errors() << run.out;
    const ShotPair again = PuttPair(kept.path() / "run" / "data");
    ASSERT_TRUE(again) << run.out;
    const std::string mainLog = ReadBytes((again.main / "log.txt").string());
    EXPECT_EQ(Has(again.main.filename().string(), "(S "), c.mainReports) << again.main;
    EXPECT_EQ(Has(mainLog, "-> Putting Speed Adj"), c.mainReports) << mainLog;
    EXPECT_EQ(Has(mainLog, "-> Putting - Right Hands Use Cam2"), !c.mainReports) << mainLog;
    EXPECT_EQ(Has(run.out, "the main camera went on without the side camera's result"),
              c.mainReports)
        << run.out;
    if (c.sameAsRecorded) {
      EXPECT_TRUE(Has(run.out, "verdict:    same as recorded")) << run.out;
    }
  }
}

// A record of the sensor's own shape whose log is one 30,000-digit result line: --all says which
// record it passes by and why, re-analyses every other shot as before, and fails.
TEST_F(ShotsProgram, AllGoesOnPastAnUnreadableRecordAndFails) {
  TempDir copy;
  const fs::path data = copy.path() / "data";
  fs::copy(Data(), data, fs::copy_options::recursive);
  const fs::path bad = data / "2026-1-1-0-0-0(TopMain)(S 1.00)(H 1.00)(V 1.00)";
  fs::copy(Delivered().main, bad);
  test_support::WriteBytes(
      (bad / "log.txt").string(),
      "-> result - m_speed : " + std::string(30000, '7') +
          ", m_HAngle : 1, m_VAngle : 1, m_sideSpin : 1, m_backSpin : 1 <-\r\n");
  const auto run = Shots("reanalyse --all " + Quoted(data) + " --settings " + Quoted(Round()));
  EXPECT_EQ(run.status, 1) << Errors() << run.out;
  EXPECT_NE(Errors().find(bad.string() + ": log.txt is unreadable: line 1 is 30085 bytes long"),
            std::string::npos)
      << Errors();
  const auto rows = TableRows(run.out);
  ASSERT_GE(rows.size(), 2u) << run.out;
  EXPECT_EQ(rows.back().club, "putter") << run.out;
  for (const TableRow& row : rows)
    EXPECT_EQ(row.verdict.rfind("same as recorded", 0), 0u) << run.out;
}

}  // namespace
