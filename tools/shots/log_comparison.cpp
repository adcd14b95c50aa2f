/*
 * Decides whether a re-analysed camera log differs from the recorded one only through the speed
 * jitter. CompareLogs finds the first differing line. It accepts the logs only if that line lies
 * at or past the first line the jitter reaches, and that line is the same in both logs. From
 * there, every pair of lines must match once numbers are masked, and must carry the same "Adj"
 * setting values. NumbersMasked and SettingsNamed give those two tests, JitterReach finds the
 * line, and LineDifference words the report.
 */
#include "log_comparison.h"

#include <algorithm>
#include <vector>

#include "printable_text.h"
#include "text_cursor.h"

namespace shots {
namespace {

// ASCII letters, digits and underscore form a word; SettingsNamed uses this to find where a
// setting's name starts and ends.
bool IsWordChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// The line with every number ("7", "-12", "3.25") as "#".
std::string NumbersMasked(std::string_view line) {
  std::string masked;
  masked.reserve(line.size());
  // For example, "speed -12.5 at 3." becomes "speed # at #.": the last point stays, since no digit
  // follows it.
  for (size_t i = 0; i < line.size();) {
    TextCursor cursor(line.substr(i));
    if (!cursor.SignedDigits()) {
      // No number starts here, so the character is copied and the scan moves one byte on.
      masked += line[i++];
      continue;
    }
    // A point belongs to the number only with a digit after it.
    TextCursor fraction(cursor.Rest());
    if (fraction.Skip(".") && fraction.Digits()) cursor = fraction;
    masked += '#';
    // Resumes just past the number; the offset comes from what the cursor has left unread.
    i = line.size() - cursor.Rest().size();
  }
  return masked;
}

// Every "<word with Adj in it> : <number>" of the line, left to right.
std::vector<std::string_view> SettingsNamed(std::string_view line) {
  std::vector<std::string_view> found;
  size_t at = 0;
  while (at < line.size()) {
    // Skips bytes that cannot start a word, so a setting is only found from the first byte of its
    // name.
    if (!IsWordChar(line[at])) {
      ++at;
      continue;
    }
    size_t wordEnd = at;
    while (wordEnd < line.size() && IsWordChar(line[wordEnd])) ++wordEnd;
    const std::string_view word = line.substr(at, wordEnd - at);
    TextCursor cursor(line.substr(wordEnd));
    // After an optional '-', takes a run of digits and points and gives its end as an offset into
    // line. With no digit or point it gives npos.
    const auto numberEnd = [&] {
      TextCursor value = cursor;
      value.Skip("-");
      const std::string_view start = value.Rest();
      size_t n = 0;
      while (n < start.size() && (IsDigit(start[n]) || start[n] == '.')) ++n;
      return n == 0 ? std::string_view::npos : line.size() - start.size() + n;
    };
    size_t end = std::string_view::npos;
    // Only a word containing "Adj", followed by exactly " : " and a number, counts. "speedAdj :
    // 1.25 x" yields "speedAdj : 1.25".
    if (word.find("Adj") != std::string_view::npos && cursor.Skip(" : ")) end = numberEnd();
    if (end == std::string_view::npos) {
      // Not a setting, so the whole word is skipped; its tail cannot be read as a new word.
      at = wordEnd;
      continue;
    }
    found.push_back(line.substr(at, end - at));
    at = end;
  }
  return found;
}

std::string LineDifference(const std::vector<std::string>& a, const std::vector<std::string>& b,
                           size_t i) {
  const auto line = [i](const std::vector<std::string>& lines) {
    // An index past the end of one log is shown as "(end)", which happens when one log is a prefix
    // of the other.
    return i < lines.size() ? QuotedExcerpt(lines[i]) : std::string("(end)");
  };
  return "line " + std::to_string(i + 1) + ": recorded " + line(a) + ", reanalysed " + line(b);
}

// The first line the speed jitter can change: the camera's own jitter step, or for the main
// camera the line that takes the side camera's jittered speed.
std::optional<size_t> JitterReach(const ShotLog& log) {
  std::optional<size_t> reach = log.jitterLine;
  for (size_t i = 0; i < log.lines.size(); ++i) {
    if (log.lines[i].rfind("-> Cam1 Speed Adj - m_speed :", 0) == 0) {
      // Keeps whichever comes first, the camera's own jitter step or the main camera's line that
      // takes the side camera's speed; only the first such line is looked for.
      if (!reach || i < *reach) reach = i;
      break;
    }
  }
  return reach;
}

}  // namespace

bool SameButForTheSpeed(std::string_view a, std::string_view b) {
  // Both tests are needed: masking hides every number, including the settings' values, and
  // SettingsNamed compares those values exactly.
  return NumbersMasked(a) == NumbersMasked(b) && SettingsNamed(a) == SettingsNamed(b);
}

LogComparison CompareLogs(const std::string& camera, const ShotLog& recorded,
                          const ShotLog& reanalysed) {
  LogComparison c;
  c.camera = camera;
  c.recordedJitter = recorded.speedJitter;
  c.reanalysedJitter = reanalysed.speedJitter;
  const auto& a = recorded.lines;
  const auto& b = reanalysed.lines;
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  // Identical only when neither log has lines left over.
  c.identical = i == a.size() && i == b.size();
  if (c.identical) {
    c.agreeToJitter = true;
    return c;
  }
  c.firstDifference = LineDifference(a, b, i);
  const auto reach = JitterReach(recorded);
  // No agreement when the recorded log shows no jitter line, when the logs part before it, or when
  // the re-analysis meets the jitter on another line.
  if (!reach || i < *reach || JitterReach(reanalysed) != reach) return c;
  // Runs to the longer log's end, so a line present in only one log fails the comparison.
  for (size_t k = i; k < std::max(a.size(), b.size()); ++k) {
    if (k >= a.size() || k >= b.size() || !SameButForTheSpeed(a[k], b[k])) {
      c.firstDifference = LineDifference(a, b, k);
      return c;
    }
  }
  // Every pair of lines from the first difference on differs only in the speed's numbers.
  c.agreeToJitter = true;
  return c;
}

}  // namespace shots
