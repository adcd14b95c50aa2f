// kestrix-shots on a data folder with records no sensor would leave: a 5 MB log of random bytes,
// a record that is a symbolic link loop, a name with a line feed and an escape sequence. Each is
// a row in the listing; the commands that take it fail with a short line naming the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "support/temp_dir.h"
#include "support/tool_run.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadBytes;
using test_support::RunTool;
using test_support::TempDir;
using test_support::WriteBytes;

// Settings in the shape the sensor writes, with CRLF line ends, given to both records so that only
// their logs set them apart.
const char kShotIni[] =
    "[foundBallArea]\r\nx=160\r\ny=240\r\nwidth=23\r\nheight=17\r\n"
    "[triggerArea]\r\nx=140\r\ny=196\r\nwidth=60\r\nheight=40\r\n"
    "[ballCheckArea]\r\nx=40\r\ny=0\r\nwidth=240\r\nheight=236\r\n"
    "[clubType]\r\ntype=0\r\n[fps]\r\nfpsForFrame2Frame=500\r\n";

// One result line as the sensor logs it; it is the side record's whole log, which makes that
// record the only readable shot.
const char kResult[] =
    "-> result - m_speed : 40, m_HAngle : 0.7, m_VAngle : 19, m_sideSpin : 1, m_backSpin : 1 <-\n";

class BadRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(main);
    fs::create_directories(side);
    // A fixed seed gives the same 5 MiB (5 << 20 = 5,242,880 bytes) on every run; the list test
    // expects the tool to report a NUL byte in them.
    std::mt19937 random(7);
    std::string garbage(5 << 20, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    WriteBytes((main / "log.txt").string(), garbage);
    WriteBytes((side / "log.txt").string(), kResult);
    for (const fs::path& dir : {main, side}) WriteBytes((dir / "shot.ini").string(), kShotIni);
    // The link points at its own path, so following it never reaches a directory.
    fs::create_directory_symlink(data / kLoop, data / kLoop);
    // A line feed and an escape sequence that would clear a terminal if printed raw.
    fs::create_directories(data / "odd\n\x1b[2Jname");
  }

  test_support::ToolRun Shots(const std::string& arguments) {
    return RunTool(KESTRIX_SHOTS, arguments, dir.File("shots.err"));
  }
  std::string Errors() const { return ReadBytes(dir.File("shots.err")); }
  // Record names hold spaces and parentheses, so every path on the tool's command line goes in
  // single quotes.
  static std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

  static constexpr const char* kLoop = "2026-12-11-9-3-9(TopSide)---";
  TempDir dir;
  fs::path data = dir.path() / "data";
  fs::path main = data / "2026-12-11-9-3-7(TopMain)(S 40.62)(H 0.71)(V 19.22)";
  fs::path side = data / "2026-12-11-9-3-7(TopSide)(S 39.56)(H -4.09)(V 0.00)";
};

TEST_F(BadRecords, ListShowsEachAsARowWithItsReason) {
  const auto table = Shots("list " + Quoted(data));
  // The listing still succeeds with three bad records in the folder.
  ASSERT_EQ(table.status, 0) << Errors();
  EXPECT_NE(table.out.find(main.filename().string() +
                           ": log.txt is unreadable: binary data (a NUL byte on line "),
            std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find(std::string(kLoop) + ": a symbolic link that loops"), std::string::npos)
      << table.out;
  // The odd name must come out escaped: the line feed as backslash-n and the escape byte as \x1b.
  EXPECT_NE(table.out.find("odd\\n\\x1b[2Jname: not a shot record's name"), std::string::npos)
      << table.out;
  EXPECT_NE(table.out.find("39.56"), std::string::npos) << table.out;  // the good record
  // No raw escape byte may appear anywhere in the listing.
  EXPECT_EQ(table.out.find('\x1b'), std::string::npos);
}

TEST_F(BadRecords, ReanalyseAndShowNameTheUnreadableLogAndFail) {
  // Commands that take a record by path report the full path, not the bare name the listing shows.
  const std::string reason = main.string() + ": log.txt is unreadable: binary data";
  const auto reanalyse = Shots("reanalyse " + Quoted(main) + " " + Quoted(side));
  EXPECT_EQ(reanalyse.status, 1);
  EXPECT_EQ(reanalyse.out, "");
  EXPECT_EQ(Errors().rfind("kestrix-shots: " + reason, 0), 0u) << Errors();
  // The bound keeps the 5 MiB log from being echoed into the error.
  EXPECT_LT(Errors().size(), 400u);

  const auto show = Shots("show " + Quoted(main) + " --out " + dir.File("x.png"));
  EXPECT_EQ(show.status, 1);
  EXPECT_EQ(Errors().rfind("kestrix-shots: " + reason, 0), 0u) << Errors();
  const auto loop = Shots("show " + Quoted(data / kLoop) + " --out " + dir.File("x.png"));
  EXPECT_EQ(loop.status, 1);
  EXPECT_NE(Errors().find((data / kLoop).string() + ": a symbolic link that loops"),
            std::string::npos)
      << Errors();

  // --all says why it passes each by, goes on with the rest, and fails.
  const auto all = Shots("reanalyse --all " + Quoted(data));
  EXPECT_EQ(all.status, 1);
  EXPECT_NE(Errors().find(reason), std::string::npos) << Errors();
  EXPECT_NE(Errors().find((data / kLoop).string() + ": a symbolic link that loops; not reanalysed"),
            std::string::npos)
      << Errors();
  // With the garbage main log and the looping link passed by, the summary counts no shot.
  EXPECT_NE(all.out.find("0 shots: "), std::string::npos) << all.out;
}

}  // namespace
