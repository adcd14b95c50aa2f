/*
 * Turns one text reply from a golf simulator into a SimulatorAnswer, and maps the simulator's club
 * and hand onto what the sensor uses. ReadAnswer parses the text without throwing and reads a
 * three-digit Code, whether it came as a number or a string. It then sorts the code into a Kind,
 * taking Player.Club and Player.Handed only from a 201. IsSuccess counts any readable 2xx as
 * taken. ClubCodeFor and HandedInWords translate the club and hand strings for the sensor and for
 * people.
 */
#include "simulator_answer.h"

#include <cctype>
#include <cstdlib>

namespace openconnect {

namespace {

// Codes with a Kind of their own; ReadAnswer tests them before the 2xx range, so 201, 202 and 203
// never fall into kSuccess.
constexpr int kPlayerInformation = 201;
constexpr int kReady = 202;
constexpr int kRoundEnded = 203;

// Upper-cases byte by byte through unsigned char, so bytes above 127 are not passed to toupper as
// negative values.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The code as a number or as a numeric string: both are seen from simulators.
std::optional<int> CodeOf(const nlohmann::ordered_json& answer) {
  const auto code = answer.find("Code");
  if (code == answer.end()) return std::nullopt;
  if (code->is_number_integer()) {
    const auto value = code->get<long long>();
    // Only 0 to 999 count as a code: -5 or 1000 give no code at all.
    if (value >= 0 && value < 1000) return static_cast<int>(value);
    return std::nullopt;
  }
  if (code->is_string()) {
    const std::string& text = code->get_ref<const std::string&>();
    // Exactly three digits: "201" gives 201 and "007" gives 7, while "20", " 201" or "2010" give
    // nothing.
    if (text.size() == 3 && std::isdigit(static_cast<unsigned char>(text[0])) &&
        std::isdigit(static_cast<unsigned char>(text[1])) &&
        std::isdigit(static_cast<unsigned char>(text[2]))) {
      return std::atoi(text.c_str());
    }
  }
  // Any other type of Code, such as a float, a bool or null, gives no code.
  return std::nullopt;
}

std::string StringField(const nlohmann::ordered_json& object, const char* key) {
  const auto field = object.find(key);
  // A missing field, or one that is not a string, reads as empty, so callers never need to tell
  // the two apart.
  return field != object.end() && field->is_string() ? field->get<std::string>() : std::string();
}

// "W3", "3W", "H4", "4H", "3WOOD" and the like.
bool WoodOrHybrid(const std::string& club) {
  // Needs a W or H, at least one digit and no I: "3W" and "H4" pass, while "SW" has no digit and
  // "I3" has an I.
  const bool kind = club.find('W') != std::string::npos || club.find('H') != std::string::npos;
  bool digit = false;
  for (char c : club) {
    if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
  }
  return kind && digit && club.find('I') == std::string::npos;
}

// Enough of a bad answer to recognise it in a debug line, printable bytes only.
std::string Excerpt(const std::string& text) {
  // Shows at most 60 bytes; control bytes and bytes from 127 up become '?', and "..." marks a cut.
  constexpr size_t kShown = 60;
  std::string shown;
  for (size_t i = 0; i < text.size() && i < kShown; ++i) {
    const char c = text[i];
    shown += c >= ' ' && c < 127 ? c : '?';
  }
  return text.size() > kShown ? shown + "..." : shown;
}

}  // namespace

SimulatorAnswer ReadAnswer(const std::string& text) {
  SimulatorAnswer answer;
  // The non-throwing parse marks bad input as discarded instead of raising; valid JSON that is not
  // an object, such as an array, is refused as well.
  auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    answer.problem = "not a JSON object: " + Excerpt(text);
    return answer;
  }
  const std::optional<int> code = CodeOf(json);
  // The parsed object is kept even when its Code is unusable, so the history still shows what
  // came.
  answer.json = std::move(json);
  if (!code) {
    answer.problem = "no Code of three digits: " + Excerpt(text);
    return answer;
  }
  answer.code = *code;
  answer.message = StringField(answer.json, "Message");
  // Order matters here: the three special codes come before the 2xx range, and 5xx is kRefused;
  // 1xx, 3xx and 4xx become kOther.
  if (answer.code == kPlayerInformation) {
    answer.kind = SimulatorAnswer::Kind::kPlayer;
    const auto player = answer.json.find("Player");
    if (player != answer.json.end() && player->is_object()) {
      answer.club = StringField(*player, "Club");
      answer.handed = StringField(*player, "Handed");
    }
  } else if (answer.code == kReady) {
    answer.kind = SimulatorAnswer::Kind::kReady;
  } else if (answer.code == kRoundEnded) {
    answer.kind = SimulatorAnswer::Kind::kRoundEnded;
  } else if (answer.code >= 200 && answer.code <= 299) {
    answer.kind = SimulatorAnswer::Kind::kSuccess;
  } else if (answer.code >= 500 && answer.code <= 599) {
    answer.kind = SimulatorAnswer::Kind::kRefused;
  } else {
    answer.kind = SimulatorAnswer::Kind::kOther;
  }
  return answer;
}

bool IsSuccess(const SimulatorAnswer& answer) {
  // Every Kind built from a 2xx counts: a 202 (kReady) or a 201 (kPlayer) is a success just like a
  // 200.
  return answer.kind != SimulatorAnswer::Kind::kUnreadable && answer.code >= 200 &&
         answer.code <= 299;
}

std::optional<int> ClubCodeFor(const std::string& club) {
  // Case-insensitive, so "dr", "Dr" and "DR" all give 0.
  const std::string name = Upper(club);
  if (name == "DR") return 0;
  // "I7" gives 7; "I0" and "I10" match no rule here and go on to the checks below.
  if (name.size() == 2 && name[0] == 'I' && name[1] >= '1' && name[1] <= '9') return name[1] - '0';
  if (name == "PW") return 10;
  if (name == "GW" || name == "SW" || name == "LW" || name == "AW") return 11;
  if (name == "PT") return 12;
  // The sensor knows the driver, the irons and the putter; a fairway wood or hybrid is hit off
  // the mat like a long iron.
  if (WoodOrHybrid(name)) return 1;
  // A club that is neither named above nor a wood or hybrid, such as "XX", has no code.
  return std::nullopt;
}

std::string HandedInWords(const std::string& handed) {
  // Exact and case-sensitive: "rh" comes back unchanged.
  if (handed == "RH") return "right-handed";
  if (handed == "LH") return "left-handed";
  return handed;
}

}  // namespace openconnect
