// A shot's log.txt as any bytes, compared with a second log (the input after its first form
// feed), and each line as a shot directory's name. The readers take every line in its stride,
// read the short ones exactly as the line patterns they replace, and the comparison of a log with
// itself finds nothing, of two logs says where they part in a line of bounded length.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "log_comparison.h"
#include "printable_text.h"
#include "shot_log.h"
#include "shot_name_parts.h"

namespace {

using namespace shots;

// Beyond this std::regex recurses too deep; the readers have no such limit. The patterns are slow:
// the first few lines of an input are enough to set them beside the readers.
constexpr size_t kLongestReferenceLine = 256;
constexpr size_t kReferenceLines = 8;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The patterns' reading of a track line: nothing where they do not match or a number overflows.
std::optional<KeptBall> Reference(const std::string& line, const std::regex& pattern, bool kept) {
  std::smatch m;
  if (!std::regex_search(line, m, pattern)) return std::nullopt;
  try {
    if (kept) return KeptBall{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), 0};
    return KeptBall{std::stoi(m[1]), 0, 0, std::stoi(m[2])};
  } catch (const std::out_of_range&) {
    return std::nullopt;
  }
}

bool SameBall(const std::optional<KeptBall>& a, const std::optional<KeptBall>& b) {
  if (a.has_value() != b.has_value()) return false;
  return !a || (a->frame == b->frame && a->x == b->x && a->y == b->y && a->width == b->width);
}

void CheckAgainstPatterns(const std::string& line, const std::string& other) {
  static const std::regex kKept(
      R"(^-> captureImageIndex : (\d+), m_foundBallArea\.m_x : .*, ballArea\.m_x : (-?\d+), )"
      R"(ballArea\.m_y : (-?\d+), preBallIndex)");
  static const std::regex kWidth(
      R"(^-> captureImageIndex : (\d+), _foundBall\.m_x : .*_ballArea\.m_width : (\d+),)");
  static const std::regex kNumber(R"(-?\d+(\.\d+)?)");
  static const std::regex kSetting(R"(\w*Adj\w* : -?[\d.]+)");
  FUZZ_CHECK(SameBall(ReadKeptBallLine(line), Reference(line, kKept, true)),
             "a kept-ball line reads as its pattern does");
  FUZZ_CHECK(SameBall(ReadBallWidthLine(line), Reference(line, kWidth, false)),
             "a ball-width line reads as its pattern does");
  const auto settings = [](const std::string& text) {
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSetting);
         it != std::sregex_iterator(); ++it) {
      found.push_back(it->str());
    }
    return found;
  };
  const bool same =
      std::regex_replace(line, kNumber, "#") == std::regex_replace(other, kNumber, "#") &&
      settings(line) == settings(other);
  FUZZ_CHECK(SameButForTheSpeed(line, other) == same,
             "two lines agree but for the speed as the patterns say");
}

void CheckName(const std::string& name) {
  const auto parts = ParseShotName(name);
  if (!parts) return;
  FUZZ_CHECK(parts->camera == "TopMain" || parts->camera == "TopSide", "a name names its camera");
  FUZZ_CHECK(parts->month >= 0 && parts->month <= 99 && parts->year <= 99999,
             "a name's fields are as short as the sensor writes them");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find('\f');
  const std::string recordedText(input.substr(0, split));
  const std::string reanalysedText(split == std::string_view::npos ? std::string_view()
                                                                   : input.substr(split + 1));

  const ShotLog recorded = ParseShotLog(recordedText);
  const ShotLog reanalysed = ParseShotLog(reanalysedText);
  for (const ShotLog* log : {&recorded, &reanalysed}) {
    if (!log->problem.empty()) {
      FUZZ_CHECK(log->lines.empty() && log->keptBalls.empty() && !log->result,
                 "a text that is no shot's log is not read");
      continue;
    }
    for (const std::string& line : log->lines) {
      FUZZ_CHECK(line.size() <= kLongestLogLine, "a shot's log has no over-long line");
    }
    FUZZ_CHECK(!log->jitterLine || *log->jitterLine < log->lines.size(),
               "the jitter step is one of the lines");
    const LogComparison self = CompareLogs("main", *log, *log);
    FUZZ_CHECK(self.identical && self.agreeToJitter && self.firstDifference.empty(),
               "a log is identical to itself");
  }
  const LogComparison c = CompareLogs("main", recorded, reanalysed);
  FUZZ_CHECK(c.identical == (recorded.lines == reanalysed.lines), "identical means the same lines");
  FUZZ_CHECK(!c.identical || c.agreeToJitter, "identical logs agree up to the jitter");
  // Two cut lines of at most 200 bytes, each byte escaped in at most four characters.
  FUZZ_CHECK(c.firstDifference.size() < 2 * 4 * 200 + 200, "a difference is shown cut short");
  for (char ch : c.firstDifference) {
    const auto byte = static_cast<unsigned char>(ch);
    FUZZ_CHECK(byte >= 0x20 && byte != 0x7F, "a difference is shown without control characters");
  }

  // Every line, however long, through the readers; the short ones beside the patterns.
  const std::vector<std::string_view> lines = Lines(recordedText);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string line(lines[i]);
    ReadKeptBallLine(line);
    ReadBallWidthLine(line);
    FUZZ_CHECK(SameButForTheSpeed(line, line), "a line agrees with itself");
    CheckName(line);
    const std::string other(i + 1 < lines.size() ? lines[i + 1] : std::string_view());
    if (i < kReferenceLines && line.size() <= kLongestReferenceLine &&
        other.size() <= kLongestReferenceLine) {
      CheckAgainstPatterns(line, other);
    }
  }
  return 0;
}
