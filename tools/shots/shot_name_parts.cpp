/*
 * Splits a shot directory's name into its time, camera and outcome, and turns an outcome back into
 * words. ParseShotName reads six dash-separated numbers with a TextCursor, then "(TopMain)" or
 * "(TopSide)", and decides the outcome from whatever follows: nothing, "---", "(fps)---", or the
 * three speed and angle groups that ReadDelivered reads through Hundredths. Any other shape gives
 * nothing.
 */
#include "shot_name_parts.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "text_cursor.h"

namespace shots {

// kUnfinished, and any value outside the listed cases, falls out of the switch to "unfinished".
const char* OutcomeText(Outcome outcome) {
  switch (outcome) {
    case Outcome::kDelivered:
      return "delivered";
    case Outcome::kNoShot:
      return "no shot";
    case Outcome::kEmptySwing:
      return "empty swing";
    case Outcome::kLowFrameRate:
      return "low frame rate";
    case Outcome::kUnfinished:
      break;
  }
  return "unfinished";
}

std::string ShotNameParts::TimeText() const {
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return text;
}

namespace {

// "-12.34": a sign, digits, exactly two decimals, as the sensor's "%.2f".
std::optional<double> Hundredths(TextCursor& cursor) {
  const std::string_view start = cursor.Rest();
  // Digits(2, 2) takes exactly two digits with no third after them, so "1.234" fails.
  if (!cursor.SignedDigits() || !cursor.Skip(".") || !cursor.Digits(2, 2)) return std::nullopt;
  // The number's text is what the cursor stepped over, so "-12.34)" gives "-12.34".
  const std::string text(start.substr(0, start.size() - cursor.Rest().size()));
  return std::strtod(text.c_str(), nullptr);
}

// The suffix must be exactly "(S a)(H b)(V c)" in that order, for example "(S 45.10)(H -2.00)(V
// 12.35)". Values are written before a later group fails, but the caller then drops parts.
bool ReadDelivered(std::string_view suffix, ShotNameParts* parts) {
  TextCursor cursor(suffix);
  double* values[] = {&parts->speed, &parts->hAngle, &parts->vAngle};
  const char* opens[] = {"(S ", "(H ", "(V "};
  for (int i = 0; i < 3; ++i) {
    if (!cursor.Skip(opens[i])) return false;
    const auto value = Hundredths(cursor);
    if (!value || !cursor.Skip(")")) return false;
    *values[i] = *value;
  }
  return cursor.AtEnd();
}

}  // namespace

std::optional<ShotNameParts> ParseShotName(const std::string& name) {
  // The fields are the sensor's "%d-%d-%d-%d-%d-%d(%s)"; the bounds keep them far from overflow.
  TextCursor cursor(name);
  ShotNameParts parts;
  int* fields[] = {&parts.year, &parts.month,  &parts.day,
                   &parts.hour, &parts.minute, &parts.second};
  for (int i = 0; i < 6; ++i) {
    // At most five digits always fit an int, so the ToInt below cannot come back empty.
    const auto digits = cursor.Digits(1, i == 0 ? 5 : 2);
    // The sixth field is followed directly by the camera group, not by a dash.
    if (!digits || (i < 5 && !cursor.Skip("-"))) return std::nullopt;
    *fields[i] = *ToInt(*digits);
  }
  if (cursor.Skip("(TopMain)")) {
    parts.camera = "TopMain";
  } else if (cursor.Skip("(TopSide)")) {
    parts.camera = "TopSide";
  } else {
    return std::nullopt;
  }
  const std::string_view suffix = cursor.Rest();
  if (suffix.empty()) {
    parts.outcome = Outcome::kUnfinished;
  } else if (suffix == "---") {
    parts.outcome = Outcome::kNoShot;
  } else if (suffix == "(fps)---") {
    parts.outcome = Outcome::kLowFrameRate;
  } else if (ReadDelivered(suffix, &parts)) {
    parts.outcome = Outcome::kDelivered;
  } else {
    return std::nullopt;
  }
  return parts;
}

}  // namespace shots
