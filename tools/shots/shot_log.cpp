#include "shot_log.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "text_cursor.h"

namespace shots {
namespace {

// The club-path classes of the analysis, by the word of its side-spin line.
constexpr int kHook = 0, kFade = 1, kDraw = 2, kSlice = 3, kHookSide = 4, kSliceSide = 5;

// A shot writes a few lines per frame it looks at; a hundred thousand is no shot's log, and
// would only cost memory.
constexpr size_t kMostLogLines = 100000;

// Why the text is not a shot's log, from one pass over its bytes before a line is kept.
std::string NotAShotLog(const std::string& text) {
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\0') {
      return "binary data (a NUL byte on line " + std::to_string(line) + ")";
    }
    if (i < text.size() && text[i] != '\n') continue;
    size_t length = i - lineStart;
    if (length > 0 && text[i - 1] == '\r') --length;
    if (length > kLongestLogLine) {
      return "line " + std::to_string(line) + " is " + std::to_string(length) +
             " bytes long, longer than any the sensor writes (" + std::to_string(kLongestLogLine) +
             ")";
    }
    lineStart = i + 1;
    if (lineStart < text.size() && ++line > kMostLogLines) {
      return "more than " + std::to_string(kMostLogLines) + " lines, more than any shot writes";
    }
  }
  return "";
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The number after "name : " in a line, if there is one.
std::optional<double> Field(const std::string& line, const std::string& name) {
  const std::string key = " " + name + " : ";
  const size_t at = line.find(key);
  if (at == std::string::npos) return std::nullopt;
  const char* start = line.c_str() + at + key.size();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  if (end == start || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A field the sensor writes as a whole number ("%d"), taken as an int; nothing when it does not
// fit.
std::optional<int> IntField(const std::string& line, const std::string& name) {
  const auto value = Field(line, name);
  if (!value || *value < std::numeric_limits<int>::min() ||
      *value > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(*value);
}

bool Starts(const std::string& line, const char* text) {
  return line.rfind(text, 0) == 0;
}

// The speed a line leaves just before the jitter step, by the steps that may come last.
std::optional<double> SpeedBeforeJitter(const std::string& line) {
  if (Starts(line, "-> Putting Speed Adj") || Starts(line, "-> D/I Speed Adj") ||
      Starts(line, "-> Driver Speed Adj")) {
    return Field(line, "m_speed");
  }
  if (Starts(line, "-> Cam1 Speed Adj From VAngle")) return Field(line, "adj_speed");
  return std::nullopt;
}

void ReadSideSpinWord(const std::string& line, const std::optional<double>& spin, ShotLog& log) {
  if (line.find("=> Hook)") != std::string::npos) log.pathClass = kHook;
  if (line.find("=> Fade)") != std::string::npos) log.pathClass = kFade;
  if (line.find("=> Draw)") != std::string::npos) log.pathClass = kDraw;
  if (line.find("=> Slice)") != std::string::npos) log.pathClass = kSlice;
  // Without a club line the spin's sign decides the side; it is read from the next spin value.
  if (line.find("(Slice/Hook)") != std::string::npos)
    log.pathClass = spin.value_or(0) > 0 ? kSliceSide : kHookSide;
}

// "-> captureImageIndex : N" and the name that follows: the frame's number, and the cursor past
// the name.
std::optional<std::string_view> FrameOfTrackLine(TextCursor& cursor, std::string_view name) {
  if (!cursor.Skip("-> captureImageIndex : ")) return std::nullopt;
  const auto frame = cursor.Digits();
  if (!frame || !cursor.Skip(name)) return std::nullopt;
  return frame;
}

// Of the text between a track line's head and its tail, which may itself hold the tail's words,
// the tail is the last place where they read in full. No field spans a carriage return.
template <typename ReadTail>
bool ReadLastTail(std::string_view rest, std::string_view tail, ReadTail read) {
  rest = rest.substr(0, rest.find('\r'));
  for (size_t at = rest.rfind(tail); at != std::string_view::npos;
       at = at == 0 ? std::string_view::npos : rest.rfind(tail, at - 1)) {
    TextCursor cursor(rest.substr(at + tail.size()));
    if (read(cursor)) return true;
  }
  return false;
}

}  // namespace

std::optional<KeptBall> ReadKeptBallLine(std::string_view line) {
  TextCursor cursor(line);
  const auto frame = FrameOfTrackLine(cursor, ", m_foundBallArea.m_x : ");
  if (!frame) return std::nullopt;
  std::optional<std::string_view> x, y;
  const bool read = ReadLastTail(cursor.Rest(), ", ballArea.m_x : ", [&](TextCursor& tail) {
    return (x = tail.SignedDigits()) && tail.Skip(", ballArea.m_y : ") &&
           (y = tail.SignedDigits()) && tail.Skip(", preBallIndex");
  });
  if (!read) return std::nullopt;
  // Numbers that do not fit are no frame's.
  const auto f = ToInt(*frame), bx = ToInt(*x), by = ToInt(*y);
  if (!f || !bx || !by) return std::nullopt;
  return KeptBall{*f, *bx, *by, 0};
}

std::optional<KeptBall> ReadBallWidthLine(std::string_view line) {
  TextCursor cursor(line);
  const auto frame = FrameOfTrackLine(cursor, ", _foundBall.m_x : ");
  if (!frame) return std::nullopt;
  std::optional<std::string_view> width;
  const bool read = ReadLastTail(cursor.Rest(), "_ballArea.m_width : ", [&](TextCursor& tail) {
    return (width = tail.Digits()) && tail.Skip(",");
  });
  if (!read) return std::nullopt;
  const auto f = ToInt(*frame), w = ToInt(*width);
  if (!f || !w) return std::nullopt;
  return KeptBall{*f, 0, 0, *w};
}

ShotLog ParseShotLog(const std::string& text) {
  ShotLog log;
  log.problem = NotAShotLog(text);
  if (!log.problem.empty()) return log;
  log.lines = SplitLines(text);
  bool slicehookPending = false;
  std::optional<double> lastSpeed;
  for (size_t i = 0; i < log.lines.size(); ++i) {
    const std::string& line = log.lines[i];
    std::optional<KeptBall> width;
    if (const auto kept = ReadKeptBallLine(line)) {
      log.keptBalls.push_back(*kept);
    } else if ((width = ReadBallWidthLine(line)) && !log.keptBalls.empty() &&
               log.keptBalls.back().frame == width->frame) {
      log.keptBalls.back().width = width->width;
    } else if (Starts(line, "-> Side Spin(") || Starts(line, "-> Side Spin Adj(Slice/Hook)")) {
      ReadSideSpinWord(line, std::nullopt, log);
      slicehookPending = line.find("(Slice/Hook)") != std::string::npos;
    } else if (Starts(line, "-> Side Spin Adj(Multi)") && slicehookPending) {
      ReadSideSpinWord("(Slice/Hook)", Field(line, "m_sideSpin"), log);
      slicehookPending = false;
    } else if (Starts(line, "-> side spin - startX")) {
      const auto sx = IntField(line, "startX"), sy = IntField(line, "startY");
      const auto ex = IntField(line, "endX"), ey = IntField(line, "endY");
      // A club point that was not found is logged as -1, -1.
      if (sx && sy && *sx >= 0 && *sy >= 0) log.clubStart = PixelPoint{*sx, *sy};
      if (ex && ey && *ex >= 0 && *ey >= 0) log.clubEnd = PixelPoint{*ex, *ey};
    } else if (Starts(line, "-> exp : ")) {
      const auto e = IntField(line, "exp"), g = IntField(line, "gai"), m = IntField(line, "gam");
      if (e && g && m) log.brightness = Brightness{*e, *g, *m};
    } else if (Starts(line, "-> HAngle Adj - HAngleTemp")) {
      log.sideHAngle = Field(line, "HAngleTopSide");
    } else if (line == "-> Empty Swing <-") {
      log.emptySwing = true;
    } else if (Starts(line, "-> m_fpsForFrame2Frame :")) {
      log.lowFrameRate = Field(line, "m_fpsForFrame2Frame");
    } else if (Starts(line, "-> R Speed Adj - m_speed")) {
      log.jitterLine = i;
      const auto jittered = Field(line, "m_speed");
      // The table's offsets are whole hundredths; the log's six decimals leave float noise.
      if (jittered && lastSpeed) log.speedJitter = std::round((*jittered - *lastSpeed) * 100) / 100;
    } else if (Starts(line, "-> result - m_speed")) {
      const auto s = Field(line, "m_speed"), h = Field(line, "m_HAngle"),
                 v = Field(line, "m_VAngle");
      const auto side = Field(line, "m_sideSpin"), back = Field(line, "m_backSpin");
      if (s && h && v && side && back) log.result = ResultLine{*s, *h, *v, *side, *back};
    }
    if (!log.jitterLine) {
      if (const auto before = SpeedBeforeJitter(line)) lastSpeed = before;
    }
  }
  if (slicehookPending && log.result) {
    ReadSideSpinWord("(Slice/Hook)", log.result->sideSpin, log);
  }
  return log;
}

}  // namespace shots
