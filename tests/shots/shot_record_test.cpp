// Reading shot records back: directory names, log lines, shot.ini, frame dumps and whole data
// folders with records that are broken in the ways a data folder gets broken.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "analysis/frame_dump.h"
#include "gif_animation.h"
#include "log_comparison.h"
#include "printable_text.h"
#include "reanalysis.h"
#include "shot_frames.h"
#include "shot_list.h"
#include "shot_log.h"
#include "shot_name_parts.h"
#include "shot_record.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace shots;
using test_support::TempDir;
using test_support::WriteBytes;

// Each case gives a directory name and what ParseShotName should make of it: the camera from the
// first bracket, the outcome from the tail, and the speed from the (S ...) bracket. A name is
// refused when its speed bracket comes without the H and V brackets, when its camera is neither
// TopMain nor TopSide, or when its year is twenty digits long. A delivered name still parses when
// its H and V are zero or negative zero.
TEST(ShotName, TellsTimeCameraAndOutcome) {
  struct Case {
    const char* name;
    bool parses;
    const char* camera;
    Outcome outcome;
    double speed;
  };
  const Case cases[] = {
      {"2026-12-11-9-3-7(TopMain)(S 70.46)(H 2.04)(V 10.53)", true, "TopMain", Outcome::kDelivered,
       70.46},
      {"2026-12-11-9-3-7(TopSide)(S 2.10)(H -0.00)(V 0.00)", true, "TopSide", Outcome::kDelivered,
       2.10},
      {"2026-1-2-0-0-0(TopMain)---", true, "TopMain", Outcome::kNoShot, 0},
      {"2026-1-2-0-0-0(TopSide)(fps)---", true, "TopSide", Outcome::kLowFrameRate, 0},
      {"2026-1-2-0-0-0(TopMain)", true, "TopMain", Outcome::kUnfinished, 0},
      {"club_path", false, "", Outcome::kUnfinished, 0},
      {"2026-1-2-0-0-0(TopMain)(S 70)", false, "", Outcome::kUnfinished, 0},
      {"2026-1-2-0-0-0(TopFront)---", false, "", Outcome::kUnfinished, 0},
      {"99999999999999999999-1-2-0-0-0(TopMain)---", false, "", Outcome::kUnfinished, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parts = ParseShotName(c.name);
    // ASSERT rather than EXPECT, so a case that parses when it should not ends the test before
    // parts is read.
    ASSERT_EQ(parts.has_value(), c.parses);
    if (!parts) continue;
    EXPECT_EQ(parts->camera, c.camera);
    EXPECT_EQ(parts->outcome, c.outcome);
    EXPECT_DOUBLE_EQ(parts->speed, c.speed);
  }
  // The time text pads the hour, minute and second to two digits, so 9-3-7 becomes 09:03:07.
  EXPECT_EQ(ParseShotName("2026-12-11-9-3-7(TopMain)---")->TimeText(), "2026-12-11 09:03:07");
}

// The lines of a delivered main-camera shot as the analysis writes them (CRLF, as on site).
const char kDeliveredLog[] =
    "-> MY_PRODUCT_VERSION : 2.0.0.70 <-\r\n"
    "-> captureImageIndex : 0, m_foundBallArea.m_x : 160, m_foundBallArea.m_y : 240, preBall.m_x "
    ": 160, preBall.m_y : 240, ballArea.m_x : 165, ballArea.m_y : 172, preBallIndex : -1 <-\r\n"
    "-> captureImageIndex : 0, _foundBall.m_x : 160, _foundBall.m_width : 23, _ballArea.m_x : "
    "165, _ballArea.m_width : 17, foundBallCenterX : 171.5, ballAreaCenterX : 173.5 <-\r\n"
    "-> captureImageIndex : 2, m_foundBallArea.m_x : 160, m_foundBallArea.m_y : 240, preBall.m_x "
    ": 165, preBall.m_y : 172, ballArea.m_x : 173, ballArea.m_y : 40, preBallIndex : 0 <-\r\n"
    "-> Side Spin(Slice/Hook) <-\r\n"
    "-> side spin - startX : -1, startY : -1, endX : 176, endY : 153 <-\r\n"
    "-> Driver Speed Adj - speed : 69.801331, m_speed : 74.687424 <-\r\n"
    "-> R Speed Adj - m_speed : 74.957420 <-\r\n"
    "-> Side Spin Adj(Multi) - m_sideSpin : -503.250916, m_sideSpinAdjForMulti : 0.0 <-\r\n"
    "-> result - m_speed : 70.459976, m_HAngle : 2.044362, m_VAngle : 10.525856, m_sideSpin : "
    "503.250916, m_backSpin : 3808.523926 <-\r\n";

TEST(ShotLog, ReadsTrackClubAndResult) {
  // The log holds two ballArea lines, for frames 0 and 2, so two balls are kept. Each kept point
  // is ballArea's x and y (165, 172 for frame 0), not the foundBallArea or preBall values on the
  // same line.
  const ShotLog log = ParseShotLog(kDeliveredLog);
  ASSERT_EQ(log.keptBalls.size(), 2u);
  EXPECT_EQ(log.keptBalls[0].frame, 0);
  EXPECT_EQ(log.keptBalls[0].x, 165);
  EXPECT_EQ(log.keptBalls[0].y, 172);
  // The width comes from _ballArea.m_width (17) on the width line with the same frame number, not
  // from _foundBall.m_width (23).
  EXPECT_EQ(log.keptBalls[0].width, 17);
  EXPECT_EQ(log.keptBalls[1].frame, 2);
  EXPECT_EQ(log.keptBalls[1].width, 0);  // its width line is missing
  // The side spin line gives startX and startY as -1, and no club start is kept, while the end
  // (176, 153) is.
  EXPECT_FALSE(log.clubStart.has_value());
  ASSERT_TRUE(log.clubEnd.has_value());
  EXPECT_EQ(log.clubEnd->x, 176);
  // Without a club line the side follows the sign of the spin the installation got.
  EXPECT_EQ(log.pathClass, 4);
  // The jitter is the gap between the R Speed Adj m_speed and the m_speed before it: 74.957420 -
  // 74.687424 = 0.269996. The exact comparison with 0.27 means the value comes out rounded to
  // hundredths.
  EXPECT_EQ(log.speedJitter, 0.27);
  ASSERT_TRUE(log.result.has_value());
  // The back spin is read from the result line at the precision it is written with.
  EXPECT_DOUBLE_EQ(log.result->backSpin, 3808.523926);
}

// Each case pairs a few log lines with the path class and jitter they should give. A lone R Speed
// Adj line has no earlier speed to measure against, so its jitter is empty. In the putting case,
// 2.2 against 2.1 gives 0.1.
TEST(ShotLog, ClassWordsAndMissingValues) {
  struct Case {
    const char* lines;
    std::optional<int> pathClass;
    std::optional<double> jitter;
  };
  const Case cases[] = {
      {"-> Side Spin(Out->In => Hook) <-\n", 0, std::nullopt},
      {"-> Side Spin(In->Out => Draw) <-\n-> Side Spin Adj(Slice/Hook) <-\n"
       "-> result - m_speed : 1, m_HAngle : 1, m_VAngle : 1, m_sideSpin : 9, m_backSpin : 1 <-\n",
       5, std::nullopt},
      // The side camera's iron shot: nothing shows its speed before the jitter.
      {"-> R Speed Adj - m_speed : 44.787243 <-\n", std::nullopt, std::nullopt},
      {"-> Putting Speed Adj - speed : 3, m_speed : 2.1 <-\n-> R Speed Adj - m_speed : 2.2 <-\n",
       std::nullopt, 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    const ShotLog log = ParseShotLog(c.lines);
    EXPECT_EQ(log.pathClass, c.pathClass);
    EXPECT_EQ(log.speedJitter, c.jitter);
  }
  // A result line whose speed is nan and whose later fields are cut off yields no result at all.
  EXPECT_FALSE(ParseShotLog("-> result - m_speed : nan, m_HAngle <-\n").result.has_value());
}

// The line readers against the patterns they replace, on lines short enough for std::regex: the
// track lines and the speed-blind comparison read exactly as before.
TEST(ShotLogLines, ReadAsTheLinePatternsDo) {
  // The greedy .* lets the last full tail in the line supply x and y. The ^ anchors the match at
  // the line's start, and the unsigned \d+ refuses a negative frame number. In ECMAScript regex, .
  // does not match a carriage return, so a CR before the tail stops the match.
  const std::regex kept(
      R"(^-> captureImageIndex : (\d+), m_foundBallArea\.m_x : .*, ballArea\.m_x : (-?\d+), )"
      R"(ballArea\.m_y : (-?\d+), preBallIndex)");
  // The width must be unsigned digits followed at once by a comma, so -4 and "4\r," are not read.
  // The greedy .* again takes the last width on the line, so 5 rather than 4.
  const std::regex width(
      R"(^-> captureImageIndex : (\d+), _foundBall\.m_x : .*_ballArea\.m_width : (\d+),)");
  const std::string head = "-> captureImageIndex : 3, m_foundBallArea.m_x : ";
  const std::string widthHead = "-> captureImageIndex : 3, _foundBall.m_x : ";
  // Each line probes one edge: an empty first value, a CR inside or after the tail, a doubled
  // sign, a space before the comma, a signed frame, a leading space, a line that stops after its
  // head, and lines of other kinds.
  const std::vector<std::string> lines = {
      head + "160, ballArea.m_x : 165, ballArea.m_y : 172, preBallIndex : -1 <-",
      head + "1, ballArea.m_x : -5, ballArea.m_y : -0, preBallIndex",
      // The tail's words twice: the last place they read in full counts.
      head +
          "x, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex, ballArea.m_x : 7, "
          "ballArea.m_y : 8, preBallIndex : 0 <-",
      head +
          "x, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex, ballArea.m_x : 7, "
          "ballArea.m_y : -, preBallIndex",
      head + ", ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex",
      head + "1\r, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex",
      head + "1, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex\r",
      head +
          "1, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex\r, ballArea.m_x : 9, "
          "ballArea.m_y : 9, preBallIndex",
      head + "1, ballArea.m_x : --1, ballArea.m_y : 2, preBallIndex",
      head + "1, ballArea.m_x : 1 , ballArea.m_y : 2, preBallIndex",
      "-> captureImageIndex : -3, m_foundBallArea.m_x : 1, ballArea.m_x : 1, ballArea.m_y : 2, "
      "preBallIndex",
      " -> captureImageIndex : 3, m_foundBallArea.m_x : 1, ballArea.m_x : 1, ballArea.m_y : 2, "
      "preBallIndex",
      "-> captureImageIndex : 3, m_foundBallArea.m_x : ",
      widthHead +
          "160, _foundBall.m_width : 23, _ballArea.m_x : 165, _ballArea.m_width : 17, "
          "foundBallCenterX : 171.5 <-",
      widthHead + "_ballArea.m_width : 4,_ballArea.m_width : 5,",
      widthHead + "_ballArea.m_width : 4,_ballArea.m_width : 5 <-",
      widthHead + "_ballArea.m_width : -4,",
      widthHead + "_ballArea.m_width : 4\r,",
      "",
      "-> result - m_speed : 1 <-",
  };
  // For every line, each reader must find a value exactly when its regex matches, and must give
  // the same numbers std::stoi reads from the captures. For example, "-0" reads as 0.
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    std::smatch m;
    const auto ball = ReadKeptBallLine(line);
    // ASSERT ends the test on a disagreement, so m is only read after a search that both the
    // reader and the regex agree on.
    ASSERT_EQ(ball.has_value(), std::regex_search(line, m, kept));
    if (ball) {
      EXPECT_EQ(ball->frame, std::stoi(m[1].str()));
      EXPECT_EQ(ball->x, std::stoi(m[2].str()));
      EXPECT_EQ(ball->y, std::stoi(m[3].str()));
    }
    const auto ballWidth = ReadBallWidthLine(line);
    ASSERT_EQ(ballWidth.has_value(), std::regex_search(line, m, width));
    if (ballWidth) {
      EXPECT_EQ(ballWidth->frame, std::stoi(m[1].str()));
      EXPECT_EQ(ballWidth->width, std::stoi(m[2].str()));
    }
  }
}

TEST(LogComparisonLines, NumbersMayMoveButNotWordsOrSettings) {
  const std::regex number(R"(-?\d+(\.\d+)?)");
  const std::regex setting(R"(\w*Adj\w* : -?[\d.]+)");
  // The reference treats two lines as the same when they match after every number is replaced by
  // #, and when their Adj settings are equal text in the same order. An Adj setting is a word
  // containing Adj, then " : ", then a number. Speeds may therefore move, but a setting's value
  // may not.
  const auto reference = [&](const std::string& a, const std::string& b) {
    if (std::regex_replace(a, number, "#") != std::regex_replace(b, number, "#")) return false;
    const auto settings = [&](const std::string& line) {
      std::vector<std::string> found;
      for (auto it = std::sregex_iterator(line.begin(), line.end(), setting);
           it != std::sregex_iterator(); ++it) {
        found.push_back(it->str());
      }
      return found;
    };
    return settings(a) == settings(b);
  };
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Worked cases: "1.5.3" and "2.5.4" both become "#.#". "7." keeps its dot, so it differs from
  // "#". "-.5" is a setting value, because [\d.]+ takes ".5" after the sign. "- 5" is none,
  // because the space breaks it. "2Adj3" is one word, because \w takes digits.
  const Case cases[] = {
      {"-> R Speed Adj - m_speed : 74.957420 <-", "-> R Speed Adj - m_speed : 75.1 <-", true},
      {"-> speed : 7 <-", "-> speed : -7.25 <-", true},
      {"-> speed : 7 <-", "-> speed : 7. <-", false},
      {"-> speed : 1.5.3 <-", "-> speed : 2.5.4 <-", true},
      {"-> a-1 <-", "-> a- <-", false},
      {"-> m_speedAdjForMulti : 10.000000 <-", "-> m_speedAdjForMulti : 0.000000 <-", false},
      {"-> m_speedAdjForMulti : 10.0, m_speed : 3 <-",
       "-> m_speedAdjForMulti : 10.0, m_speed : 4 <-", true},
      {"-> xAdj : -.5 <-", "-> xAdj : -.6 <-", false},
      {"-> xAdj : - 5 <-", "-> xAdj : - 6 <-", true},
      {"-> Adj : 12Adj : 3 <-", "-> Adj : 12Adj : 4 <-", false},
      {"-> Adj : 1.5x2Adj : 3 <-", "-> Adj : 1.5x2Adj : 3 <-", true},
      {"-> 2Adj3 : 1 <-", "-> 2Adj3 : 2 <-", false},
      {"-> Ad j : 1 <-", "-> Ad j : 2 <-", true},
      {"-> 한글 Adj : 1 <-", "-> 한글 Adj : 1 <-", true},
      {"", "", true},
      {"-> a <-", "-> b <-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(reference(c.a, c.b), c.same);
    // SameButForTheSpeed must agree with the reference in every case, and must hold for any line
    // compared with itself, the empty line included.
    EXPECT_EQ(SameButForTheSpeed(c.a, c.b), c.same);
    EXPECT_TRUE(SameButForTheSpeed(c.a, c.a));
  }
}

// Lines of the sensor's own shape grown far past any it writes: each reader takes them in its
// stride, and a log that holds one is not taken for a shot's.
TEST(ShotLogLines, HostileLengths) {
  const std::string kept =
      "-> captureImageIndex : 4, m_foundBallArea.m_x : 160, m_foundBallArea.m_y : 240, "
      "ballArea.m_x : 165, ballArea.m_y : 172, preBallIndex : -1 <-";
  // head is the offset of the first value, so substr can splice junk in between the line's head
  // and its tail.
  const size_t head = kept.find("160");
  const std::string junk26k(26 * 1024, 'x');
  const std::string comma1m = std::string(1 << 20, ',');
  const std::string digits30k(30000, '7');
  const std::string result30k = "-> result - m_speed : " + digits30k +
                                ", m_HAngle : 1, m_VAngle : 1, m_sideSpin : 1, m_backSpin : 1 <-";
  struct Case {
    std::string name, line;
    bool keptBall;
  };
  // Junk after the tail or before it still leaves a readable kept ball. A megabyte of commas never
  // reaches a tail. A 30,000-digit frame matches the shape but does not fit an int, so it is not
  // read.
  const Case cases[] = {
      {"26 kB inside a kept-ball line", kept + junk26k, true},
      {"26 kB before the tail", kept.substr(0, head) + junk26k + kept.substr(head), true},
      {"1 MB of commas after the head", kept.substr(0, head) + comma1m, false},
      {"a 30,000-digit frame number",
       "-> captureImageIndex : " + digits30k +
           ", m_foundBallArea.m_x : 1, ballArea.m_x : 1, ballArea.m_y : 2, preBallIndex",
       false},
      {"a 30,000-digit result", result30k, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto ball = ReadKeptBallLine(c.line);
    ASSERT_EQ(ball.has_value(), c.keptBall);
    if (ball) {
      EXPECT_EQ(ball->frame, 4);
      EXPECT_EQ(ball->x, 165);
      EXPECT_EQ(ball->y, 172);
    }
    // None of these lines is a width line.
    EXPECT_FALSE(ReadBallWidthLine(c.line).has_value());
    const ShotLog log = ParseShotLog("-> MY_PRODUCT_VERSION : 2.0.0.70 <-\r\n" + c.line + "\r\n");
    EXPECT_NE(log.problem.find("line 2 is " + std::to_string(c.line.size()) + " bytes long"),
              std::string::npos)
        << log.problem;
    EXPECT_TRUE(log.lines.empty());
    EXPECT_FALSE(log.result.has_value());
  }
  // The comparison of such lines: only the digits move.
  const std::string other = "-> result - m_speed : " + std::string(30000, '1') +
                            ", m_HAngle : 1, m_VAngle : 1, m_sideSpin : 1, m_backSpin : 1 <-";
  // 30,000 sevens and 30,000 ones each collapse to one number, so only digits differ. A trailing x
  // is a word change.
  EXPECT_TRUE(SameButForTheSpeed(result30k, other));
  EXPECT_FALSE(SameButForTheSpeed(result30k, other + "x"));
  // A megabyte line of commas is still compared with itself and found the same.
  EXPECT_TRUE(SameButForTheSpeed(kept + comma1m, kept + comma1m));
}

TEST(ShotLog, TextThatIsNoShotsLog) {
  struct Case {
    const char* name;
    std::string text;
    const char* problem;  // empty: a shot's log
  };
  // The "a byte more" case expects 4097, so kLongestLogLine is 4096. A line of exactly that length
  // passes, and its CRLF's carriage return is not counted against it.
  const std::string longest(kLongestLogLine, 'x');
  std::string manyLines;
  // 100000 lines is the most accepted. One more line, even without an ending, gives "more than
  // 100000 lines".
  for (int i = 0; i < 100000; ++i) manyLines += "-> a <-\n";
  const Case cases[] = {
      {"the longest line, CRLF", "-> a <-\r\n" + longest + "\r\n", ""},
      {"the longest line, unended", longest, ""},
      {"a byte more", longest + "x\n", "line 1 is 4097 bytes long"},
      {"a NUL byte", std::string("-> a <-\n-> b\0 <-\n", 17), "binary data (a NUL byte on line 2)"},
      {"the most lines", manyLines, ""},
      {"a line more", manyLines + "-> a <-", "more than 100000 lines"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ShotLog log = ParseShotLog(c.text);
    // An empty problem in a case means the text must parse with no problem and, unless the text is
    // empty, with at least one line. The explicit length 17 in the NUL case keeps the embedded NUL
    // in the string.
    if (*c.problem == '\0') {
      EXPECT_EQ(log.problem, "");
      EXPECT_FALSE(log.lines.empty() && !c.text.empty());
    } else {
      EXPECT_NE(log.problem.find(c.problem), std::string::npos) << log.problem;
    }
  }
}

// Whole-number fields beyond an int are no camera's or club point's.
TEST(ShotLog, WholeNumbersBeyondAnIntAreNotRead) {
  struct Case {
    const char* line;
    bool brightness, clubStart, clubEnd;
  };
  // 2147483647 and -2147483648 are the int limits and are read. 2147483648 is one past the limit,
  // and 1e30 is not whole-number text, so the brightness is dropped as a whole. In the club case,
  // 99999999999 and 4e9 leave neither point.
  const Case cases[] = {
      {"-> exp : 2147483647, gai : -2147483648, gam : 50 <-", true, false, false},
      {"-> exp : 2147483648, gai : 312, gam : 50 <-", false, false, false},
      {"-> exp : 1e30, gai : 312, gam : 50 <-", false, false, false},
      {"-> side spin - startX : 3, startY : 4, endX : 176, endY : 153 <-", false, true, true},
      {"-> side spin - startX : 3, startY : 99999999999, endX : 176, endY : 4e9 <-", false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ShotLog log = ParseShotLog(c.line);
    EXPECT_EQ(log.brightness.has_value(), c.brightness);
    EXPECT_EQ(log.clubStart.has_value(), c.clubStart);
    EXPECT_EQ(log.clubEnd.has_value(), c.clubEnd);
  }
}

TEST(PrintableText, EscapesWhatWouldDriveATerminalAndCutsLongText) {
  struct Case {
    std::string text, escaped;
  };
  // Escaped writes \n, \t and \r as backslash letters, and a backslash as two. Other control
  // bytes, DEL and any byte outside well-formed UTF-8 become \xHH, while 샷 and ° stay. U+009B is
  // valid UTF-8 yet is escaped byte by byte, as is an encoded surrogate (ED A0 80), which UTF-8
  // forbids.
  const Case cases[] = {
      {"2026-1-2-0-0-0(TopMain)---", "2026-1-2-0-0-0(TopMain)---"},
      {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("nul\0", 4), "nul\\x00"},
      {"back\\slash\x7f", "back\\\\slash\\x7f"},
      {"샷 °", "샷 °"},
      {"\xc2\x9b"
       "2J",
       "\\xc2\\x9b2J"},                                // the one-byte CSI of C1
      {"\xff\xc3(\xe2\x82", "\\xff\\xc3(\\xe2\\x82"},  // not UTF-8
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},             // a surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Escaped(c.text), c.escaped) << c.escaped;

  // Short text is escaped and quoted, with no byte count.
  EXPECT_EQ(QuotedExcerpt("short\n"), "\"short\\n\"");
  const std::string line = "-> " + std::string(5 << 20, '7');
  // With a limit of 10 bytes, "-> " plus seven 7s fills the excerpt. The ellipsis and the full
  // size follow: 3 + 5 × 2^20 = 5242883 bytes.
  EXPECT_EQ(QuotedExcerpt(line, 10), "\"-> 7777777…\" (5242883 bytes)");
  // Never half a character: the cut falls back to its start.
  EXPECT_EQ(QuotedExcerpt("ab샷cd", 3), "\"ab…\" (7 bytes)");
}

// Where two logs part, however long the lines there.
TEST(LogComparison, PartsAtTheFirstLineWithShortExcerpts) {
  // The same text parsed twice compares as identical.
  const ShotLog recorded = ParseShotLog("-> a <-\n-> b : 1 <-\n");
  const ShotLog same = ParseShotLog("-> a <-\n-> b : 1 <-\n");
  EXPECT_TRUE(CompareLogs("main", recorded, same).identical);
  ShotLog longer = same;
  longer.lines[1] = "-> b : " + std::string(3000, '2') + " <-";
  const LogComparison c = CompareLogs("main", recorded, longer);
  EXPECT_FALSE(c.agreeToJitter);
  EXPECT_EQ(c.firstDifference.rfind("line 2: recorded \"-> b : 1 <-\", reanalysed \"-> b : 222", 0),
            0u)
      << c.firstDifference;
  EXPECT_NE(c.firstDifference.find("…\" (3010 bytes)"), std::string::npos) << c.firstDifference;
  EXPECT_LT(c.firstDifference.size(), 300u);
}

const char kShotIni[] =
    "[foundBallArea]\r\nx=160\r\ny=240\r\nwidth=23\r\nheight=17\r\n"
    "[triggerArea]\r\nx=140\r\ny=196\r\nwidth=60\r\nheight=40\r\n"
    "[ballCheckArea]\r\nx=40\r\ny=0\r\nwidth=240\r\nheight=236\r\n"
    "[clubType]\r\ntype=0\r\n[fps]\r\nfpsForFrame2Frame=581.666687\r\n";

// An empty log or ini text leaves that file unwritten, so a test can put a symbolic link at its
// path instead.
void WriteRecord(const fs::path& dir, const std::string& log, const std::string& ini) {
  fs::create_directories(dir);
  if (!log.empty()) WriteBytes((dir / "log.txt").string(), log);
  if (!ini.empty()) WriteBytes((dir / "shot.ini").string(), ini);
}

// What a re-analysis takes over from the record: the window's place and the brightness.
TEST(StrikeState, WindowFromShotIniAndBrightnessFromTheLog) {
  TempDir dir;
  // A window section with moved, shiftX and shiftY is read, with moved=1 as true and the shifts
  // signed.
  WriteBytes(dir.File("shot.ini"),
             std::string(kShotIni) + "[window]\r\nmoved=1\r\nshiftX=-48\r\nshiftY=92\r\n");
  std::string problem;
  const auto ini = ReadShotIni(dir.File("shot.ini"), &problem);
  ASSERT_TRUE(ini.has_value()) << problem;
  ASSERT_TRUE(ini->window.has_value());
  EXPECT_TRUE(ini->window->moved);
  EXPECT_EQ(ini->window->shiftX, -48);
  EXPECT_EQ(ini->window->shiftY, 92);
  // An older sensor's record has none; half a section is none either.
  WriteBytes(dir.File("shot.ini"), std::string(kShotIni) + "[window]\r\nmoved=1\r\n");
  EXPECT_FALSE(ReadShotIni(dir.File("shot.ini"), &problem)->window.has_value());

  // gai is read as the gain. A line with exp alone gives no brightness.
  const ShotLog log = ParseShotLog("-> exp : 1000, gai : 312, gam : 50 <-\n");
  ASSERT_TRUE(log.brightness.has_value());
  EXPECT_EQ(log.brightness->gain, 312);
  EXPECT_FALSE(ParseShotLog("-> exp : 1000 <-\n").brightness.has_value());
}

// Three side records of one second and club type: the main camera's log names the angle it took,
// and that decides, not the file times a copied folder no longer has.
TEST(ShotPairs, TheSideRecordWhoseAngleTheMainCameraTook) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  const std::string result =
      "-> result - m_speed : 40, m_HAngle : 0.7, m_VAngle : 19, m_sideSpin : 1, m_backSpin : 1 "
      "<-\n";
  // The main log's HAngleTopSide is -4.085617, which the taken side's name shows rounded as H
  // -4.09. The other two side records are an empty swing and one with H 1.00.
  WriteRecord(data / "2026-12-11-9-3-7(TopMain)(S 40.62)(H 0.71)(V 19.22)",
              "-> HAngle Adj - HAngleTemp : 3.715289, HAngleTopSide : -4.085617 <-\n" + result,
              kShotIni);
  const std::string taken = "2026-12-11-9-3-7(TopSide)(S 39.56)(H -4.09)(V 0.00)";
  WriteRecord(data / taken, result, kShotIni);
  WriteRecord(data / "2026-12-11-9-3-7(TopSide)---", "-> Empty Swing <-\n", kShotIni);
  WriteRecord(data / "2026-12-11-9-3-7(TopSide)(S 39.00)(H 1.00)(V 0.00)", result, kShotIni);
  // The wrong ones were written at the main camera's very moment.
  const auto when =
      fs::last_write_time(data / "2026-12-11-9-3-7(TopMain)(S 40.62)(H 0.71)(V 19.22)" / "log.txt");
  // The taken record is made an hour older, and the two decoys share the main log's write time. A
  // choice by nearest file time would therefore pick a decoy.
  fs::last_write_time(data / taken / "log.txt", when - std::chrono::hours(1));
  fs::last_write_time(data / "2026-12-11-9-3-7(TopSide)---" / "log.txt", when);
  fs::last_write_time(data / "2026-12-11-9-3-7(TopSide)(S 39.00)(H 1.00)(V 0.00)" / "log.txt",
                      when);
  std::string problem;
  const auto records = ReadDataFolder(data, &problem);
  ASSERT_TRUE(records.has_value()) << problem;
  const auto pairs = PairDeliveredShots(*records);
  // One pair results, and its second member is the side record.
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].second.name, taken);
}

// A data folder as a bay leaves it after some trouble: one good shot and everything else that
// can be found in one.
class DataFolder : public ::testing::Test {
 protected:
  // The folder ends up with five records, a stray file and a club_path directory.
  void SetUp() override {
    WriteRecord(data / "2026-12-11-9-3-7(TopMain)(S 70.46)(H 2.04)(V 10.53)", kDeliveredLog,
                kShotIni);
    WriteRecord(data / "2026-12-11-9-3-9(TopMain)---", "-> Empty Swing <-\n", kShotIni);
    WriteRecord(data / "2026-12-11-9-3-8(TopSide)(fps)---", "-> m_fpsForFrame2Frame : 300 <-\n",
                kShotIni);
    // Cut while the sensor ran: no log, no ini, not renamed.
    fs::create_directories(data / "2026-12-11-9-4-0(TopMain)");
    // The log is good, but the ini has LF line ends and a field that is not a number.
    WriteRecord(data / "2026-12-11-9-4-1(TopMain)(S 1.00)(H 1.00)(V 1.00)", kDeliveredLog,
                "[foundBallArea]\nx=abc\n");
    WriteBytes((data / "notes.txt").string(), "a foreign file");
    // The club_path directory gets no row in the listing.
    fs::create_directories(data / "club_path");
  }

  // dir is declared before data, and members are built in declaration order, so dir's path exists
  // when data is formed.
  TempDir dir;
  fs::path data = dir.path() / "data";
};

TEST_F(DataFolder, EveryEntryIsARowOldestFirstWithTheReason) {
  std::string problem;
  const auto records = ReadDataFolder(data, &problem);
  ASSERT_TRUE(records) << problem;
  struct Row {
    std::string name;
    Outcome outcome;
    std::string problem;
  };
  // Rows run by the time in the name, so 9-3-8 TopSide comes before 9-3-9 TopMain. notes.txt,
  // which has no time, comes last. The name 9-3-9 alone would say no shot, but outcome() reports
  // an empty swing from the log's Empty Swing line. The bad ini leaves the record delivered, with
  // the field named.
  const std::vector<Row> expected = {
      {"2026-12-11-9-3-7(TopMain)(S 70.46)(H 2.04)(V 10.53)", Outcome::kDelivered, ""},
      {"2026-12-11-9-3-8(TopSide)(fps)---", Outcome::kLowFrameRate, ""},
      {"2026-12-11-9-3-9(TopMain)---", Outcome::kEmptySwing, ""},
      {"2026-12-11-9-4-0(TopMain)", Outcome::kUnfinished, "no log.txt"},
      {"2026-12-11-9-4-1(TopMain)(S 1.00)(H 1.00)(V 1.00)", Outcome::kDelivered,
       "shot.ini: foundBallArea/x 'abc' is not a whole number"},
      {"notes.txt", Outcome::kUnfinished, "not a directory"},
  };
  ASSERT_EQ(records->size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ((*records)[i].name, expected[i].name);
    EXPECT_EQ((*records)[i].outcome(), expected[i].outcome);
    EXPECT_EQ((*records)[i].problem, expected[i].problem);
  }
  // The ini's club type and fps are kept on the record, the fps as a float.
  EXPECT_EQ((*records)[0].ini->clubType, 0);
  EXPECT_FLOAT_EQ((*records)[0].ini->fps, 581.666687f);
}

TEST_F(DataFolder, ExportsParseAndKeepEveryRow) {
  std::string problem;
  const auto records = ReadDataFolder(data, &problem);
  ASSERT_TRUE(records);
  // The JSON is an array with one row per record, in the same order.
  const auto rows = nlohmann::json::parse(ListJson(*records));
  ASSERT_EQ(rows.size(), records->size());
  EXPECT_EQ(rows[0]["outcome"], "delivered");
  // speed_mps comes from the log's result, 70.459976, not from the 70.46 in the name.
  EXPECT_DOUBLE_EQ(rows[0]["speed_mps"].get<double>(), 70.459976);
  EXPECT_TRUE(rows[1]["speed_mps"].is_null());
  EXPECT_EQ(rows[5]["problem"], "not a directory");
  const std::string csv = ListCsv(*records);
  // The CSV has one newline per record plus one more.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), static_cast<long>(records->size() + 1));
}

// A data folder with a bad record of every kind beside a good shot: each bad one is a row with
// its reason naming the file at fault, the commands that take one record refuse it by name, and
// --all passes it by and pairs the rest.
class HostileRecords : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteRecord(data / kGood, kDeliveredLog, kShotIni);
    // The side camera's record of the same shot, its log one endless line.
    WriteRecord(data / kEndlessSide, "-> result - m_speed : " + std::string(5 << 20, '7'),
                kShotIni);
    // The NUL, 0x01 and 0xFF bytes form an 11th line after the delivered log's ten CRLF lines. The
    // explicit length 3 keeps the NUL.
    WriteRecord(data / kBinary, std::string(kDeliveredLog) + std::string("\0\x01\xff", 3),
                kShotIni);
    // The directory link points at itself, so every attempt to follow it loops.
    fs::create_directory_symlink(data / kLoop, data / kLoop);
    WriteRecord(data / kLogLoop, "", kShotIni);
    // The log was left unwritten above, so a link to itself can take its place.
    fs::create_symlink(data / kLogLoop / "log.txt", data / kLogLoop / "log.txt");
    WriteRecord(data / kIniLoop, kDeliveredLog, "");
    fs::create_symlink(data / kIniLoop / "shot.ini", data / kIniLoop / "shot.ini");
    // The name holds a newline, a tab and an ESC [2J sequence.
    WriteRecord(data / kControlName, "-> Empty Swing <-\n", kShotIni);
  }

  // If the folder cannot be read, the test fails here and an empty list is returned for the caller
  // to check.
  std::vector<ShotRecord> Records() {
    std::string problem;
    auto records = ReadDataFolder(data, &problem);
    EXPECT_TRUE(records) << problem;
    return records ? *records : std::vector<ShotRecord>{};
  }

  static constexpr const char* kGood = "2026-12-11-9-3-7(TopMain)(S 70.46)(H 2.04)(V 10.53)";
  static constexpr const char* kEndlessSide = "2026-12-11-9-3-7(TopSide)(S 39.56)(H -4.09)(V 0.00)";
  static constexpr const char* kBinary = "2026-12-11-9-3-8(TopMain)(S 1.00)(H 1.00)(V 1.00)";
  static constexpr const char* kLoop = "2026-12-11-9-3-9(TopSide)---";
  static constexpr const char* kLogLoop = "2026-12-11-9-4-0(TopMain)---";
  static constexpr const char* kIniLoop = "2026-12-11-9-4-1(TopMain)(S 2.00)(H 2.00)(V 2.00)";
  static constexpr const char* kControlName = "shot\n\t\x1b[2J";
  TempDir dir;
  fs::path data = dir.path() / "data";
};

TEST_F(HostileRecords, EachIsARowWithTheFileAtFault) {
  const auto records = Records();
  struct Row {
    std::string name, problem;
    bool unreadable;
  };
  // The endless line is 22 bytes of head plus 5 × 2^20 sevens, 5242902 in all. A loop in shot.ini
  // is a problem, but the log stays readable, so that record is not marked unreadable.
  const std::vector<Row> expected = {
      {kGood, "", false},
      {kEndlessSide,
       "log.txt is unreadable: line 1 is 5242902 bytes long, longer than any the sensor writes "
       "(4096)",
       true},
      {kBinary, "log.txt is unreadable: binary data (a NUL byte on line 11)", true},
      {kLoop, "a symbolic link that loops", true},
      {kLogLoop, "log.txt is a symbolic link that loops", true},
      {kIniLoop, "shot.ini is a symbolic link that loops", false},
      {kControlName, "not a shot record's name", false},
  };
  ASSERT_EQ(records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(Escaped(expected[i].name));
    EXPECT_EQ(records[i].name, expected[i].name);
    EXPECT_EQ(records[i].problem, expected[i].problem);
    EXPECT_EQ(!records[i].unreadable.empty(), expected[i].unreadable);
  }

  // The table shows the name escaped, one line per row; the exports keep it as it is.
  const std::string table = ListTable(records);
  EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), static_cast<long>(records.size() + 1))
      << table;
  EXPECT_EQ(table.find('\x1b'), std::string::npos);
  EXPECT_NE(table.find("shot\\n\\t\\x1b[2J: not a shot record's name"), std::string::npos) << table;
  const auto rows = nlohmann::json::parse(ListJson(records));
  ASSERT_EQ(rows.size(), records.size());
  // The JSON keeps the raw name, and the CSV quotes the field that holds the newline.
  EXPECT_EQ(rows[6]["directory"], kControlName);
  EXPECT_EQ(rows[3]["problem"], "a symbolic link that loops");
  EXPECT_NE(ListCsv(records).find("\"shot\n\t\x1b[2J\",not a shot record's name"),
            std::string::npos);
}

TEST_F(HostileRecords, OneRecordCommandsRefuseByName) {
  // For each record whose directory or log cannot be read, both the refusal and the frame loader's
  // error read path + ": " + the record's problem.
  for (const char* name : {kEndlessSide, kBinary, kLoop, kLogLoop}) {
    SCOPED_TRACE(name);
    const fs::path path = data / name;
    const ShotRecord record = ReadShotRecord(path);
    const auto reason = ReasonNotToReanalyse(record);
    ASSERT_TRUE(reason);
    EXPECT_EQ(*reason, path.string() + ": " + record.problem);
    std::string problem;
    EXPECT_FALSE(LoadShotFrames(path, &problem));
    EXPECT_EQ(problem, path.string() + ": " + record.problem);
  }
  // A record whose only fault is its shot.ini loop is still refused.
  EXPECT_EQ(ReasonNotToReanalyse(ReadShotRecord(data / kIniLoop)),
            (data / kIniLoop).string() + ": shot.ini is a symbolic link that loops");
  EXPECT_FALSE(ReasonNotToReanalyse(ReadShotRecord(data / kGood)));
  // A record cut before its log was written can still be drawn, not re-analysed.
  const fs::path noLog = data / "2026-12-11-9-5-0(TopMain)";
  fs::create_directories(noLog);
  EXPECT_EQ(ReasonNotToReanalyse(ReadShotRecord(noLog)), noLog.string() + ": no log.txt");
  std::string problem;
  EXPECT_FALSE(LoadShotFrames(noLog, &problem));
  EXPECT_NE(problem.find("image_prev_c.bmp"), std::string::npos) << problem;
}

TEST_F(HostileRecords, AllPassesThemByAndPairsNoUnreadableSide) {
  const auto records = Records();
  // The five faulty records are listed in order, each with its path, a colon and a reason. The
  // good record and the control-name entry are not listed. Each reason stays within 120 bytes
  // beyond its path, even for the 5 MB line.
  const std::vector<std::string> passed = RecordsPassedBy(records);
  const std::vector<std::string> expected = {
      (data / kEndlessSide).string(), (data / kBinary).string(), (data / kLoop).string(),
      (data / kLogLoop).string(), (data / kIniLoop).string()};
  ASSERT_EQ(passed.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(passed[i].rfind(expected[i] + ": ", 0), 0u) << passed[i];
    EXPECT_LT(passed[i].size(), expected[i].size() + 120) << passed[i];
  }
  // The good main record's only side is the endless one.
  EXPECT_TRUE(PairDeliveredShots(records).empty());
}

TEST(SymbolicLinkLoops, TheDataFolderAndAFrameNameThemselves) {
  TempDir dir;
  const fs::path data = dir.path() / "data";
  // The data folder is a link to itself, so reading it fails and says so.
  fs::create_directory_symlink(data, data);
  std::string problem;
  EXPECT_FALSE(ReadDataFolder(data, &problem));
  EXPECT_EQ(problem, data.string() + " is a symbolic link that loops");

  const fs::path shot = dir.path() / "2026-1-2-0-0-0(TopMain)---";
  WriteRecord(shot, "-> Empty Swing <-\n", kShotIni);
  // A frame is 320 × 320 bytes of the value 50.
  std::vector<uint8_t> frame(320 * 320, 50);
  for (const char* name :
       {"image_prev_c.bmp", "image_prev_b.bmp", "image_prev_a.bmp", "image_prev.bmp"}) {
    ASSERT_TRUE(WriteFrameDump(frame.data(), 320, 320, (shot / name).string().c_str()));
  }
  // The four earlier frames are valid dumps, so the error names image_0.bmp, the link to itself.
  fs::create_symlink(shot / "image_0.bmp", shot / "image_0.bmp");
  EXPECT_FALSE(LoadShotFrames(shot, &problem));
  EXPECT_EQ(problem, (shot / "image_0.bmp").string() + " is a symbolic link that loops");
}

TEST(DataFolderMissing, SaysSo) {
  std::string problem;
  // A folder that does not exist gives a message naming the path.
  EXPECT_FALSE(ReadDataFolder("/nonexistent/data", &problem));
  EXPECT_NE(problem.find("cannot read /nonexistent/data"), std::string::npos);
}

TEST(ShotFrames, TruncatedOrMissingDumpsNameTheFile) {
  TempDir dir;
  const fs::path shot = dir.path() / "2026-1-2-0-0-0(TopMain)---";
  WriteRecord(shot, "-> Empty Swing <-\n", kShotIni);
  std::vector<uint8_t> frame(320 * 320, 50);
  for (const char* name : {"image_prev_c.bmp", "image_prev_b.bmp", "image_prev_a.bmp",
                           "image_prev.bmp", "image_0.bmp", "image_1.bmp"}) {
    ASSERT_TRUE(WriteFrameDump(frame.data(), 320, 320, (shot / name).string().c_str()));
  }
  std::string problem;
  // image_prev_c.bmp is the earliest frame, at index -4, and six dumps give six frames of side
  // 320.
  auto frames = LoadShotFrames(shot, &problem);
  ASSERT_TRUE(frames) << problem;
  EXPECT_EQ(frames->side, 320);
  EXPECT_EQ(frames->frames.size(), 6u);
  EXPECT_EQ(frames->frames.front().index, -4);

  // The message gives both the file's size and the size a 320 × 320 dump must have.
  fs::resize_file(shot / "image_1.bmp", 1000);
  EXPECT_FALSE(LoadShotFrames(shot, &problem));
  EXPECT_NE(problem.find("image_1.bmp is 1000 bytes, a 320 x 320 frame dump has 102520"),
            std::string::npos)
      << problem;
  // With image_0 gone, the message is about the missing trigger frame, even though image_1 is
  // still short.
  fs::remove(shot / "image_0.bmp");
  EXPECT_FALSE(LoadShotFrames(shot, &problem));
  EXPECT_NE(problem.find("no trigger frame"), std::string::npos) << problem;
  // Once image_prev_c is cut to 7 bytes, that earlier frame is the one named.
  fs::resize_file(shot / "image_prev_c.bmp", 7);
  EXPECT_FALSE(LoadShotFrames(shot, &problem));
  EXPECT_NE(problem.find("image_prev_c.bmp is 7 bytes"), std::string::npos) << problem;
}

TEST(GifDelay, SlowMotionInHundredths) {
  struct Case {
    double fps, slow;
    int delay;
  };
  // The delay is slow / fps seconds in hundredths. 50/500 = 0.1 s gives 10. 1/500 = 0.2 hundredths
  // is raised to 2, and zero fps also gives 2. 100/250 gives 40. 1e9 is capped at 65535, the most
  // a GIF's 16-bit delay field holds.
  const Case cases[] = {{500, 50, 10}, {500, 1, 2}, {250, 100, 40}, {0, 50, 2}, {500, 1e9, 65535}};
  for (const Case& c : cases) EXPECT_EQ(GifDelayCentiseconds(c.fps, c.slow), c.delay) << c.slow;
}

}  // namespace
