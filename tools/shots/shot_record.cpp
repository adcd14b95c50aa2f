/*
 * Turns a data folder's entries into ShotRecords. ReadDataFolder lists the folder without
 * club_path, reads each entry with ReadShotRecord and sorts the results. ReadShotRecord checks for
 * a directory with a shot name, reads log.txt under a size limit into ParseShotLog, then reads
 * shot.ini with the platform profile reader and settles on one problem for the record. Failures
 * become text in the record, so one bad entry does not stop the listing.
 */
#include "shot_record.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/profile.h"

namespace shots {
namespace fs = std::filesystem;
namespace {

// A log far larger than any shot writes is not a shot's log.
constexpr uintmax_t kLargestLog = 16u << 20;

std::optional<std::string> Value(const std::string& file, const char* section, const char* key) {
  char text[64];
  // A returned text equal to the default "\x01" is taken as a missing key.
  platform::GetPrivateProfileStringA(section, key, "\x01", text, sizeof text, file.c_str());
  if (std::string(text) == "\x01") return std::nullopt;
  return std::string(text);
}

bool ReadInt(const std::string& file, const char* section, const char* key, int* out,
             std::string* problem) {
  const auto text = Value(file, section, key);
  if (!text) {
    *problem = std::string("shot.ini has no ") + section + "/" + key;
    return false;
  }
  // The whole value must be consumed: "12abc" fails, and a number beyond int's range sets ec.
  const auto r = std::from_chars(text->data(), text->data() + text->size(), *out);
  if (r.ec != std::errc() || r.ptr != text->data() + text->size()) {
    *problem =
        std::string("shot.ini: ") + section + "/" + key + " '" + *text + "' is not a whole number";
    return false;
  }
  return true;
}

bool ReadBox(const std::string& file, const char* section, Box* box, std::string* problem) {
  // Stops at the first missing or bad key, whose reason is left in problem.
  return ReadInt(file, section, "x", &box->x, problem) &&
         ReadInt(file, section, "y", &box->y, problem) &&
         ReadInt(file, section, "width", &box->width, problem) &&
         ReadInt(file, section, "height", &box->height, problem);
}

// The log's text; nothing, with the reason, when it is missing (*missing set) or cannot be read.
std::optional<std::string> ReadText(const fs::path& file, std::string* problem, bool* missing) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(file, ec);
  *missing = ec == std::errc::no_such_file_or_directory;
  if (ec) {
    *problem =
        *missing ? "no " + file.filename().string() : LookProblem(file.filename().string(), ec);
    return std::nullopt;
  }
  // kLargestLog is 16 << 20 bytes; the size is checked before reading, so no larger file is
  // loaded.
  if (size > kLargestLog) {
    *problem =
        file.filename().string() + " is " + std::to_string(size) + " bytes, not a shot's log";
    return std::nullopt;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end sets eof; any other stop, including a file that failed to open, is a read
  // error.
  if (!in.good() && !in.eof()) {
    *problem = "cannot read " + file.filename().string();
    return std::nullopt;
  }
  return text;
}

// Time fields as one sortable number; entries without a time sort after every shot.
long long TimeKey(const ShotRecord& r) {
  // The largest real key, from a five-digit year, is about 99999 × 13 × 32 × 24 × 3600 ≈ 3.6e12,
  // far below 2^62.
  if (!r.parts) return 1LL << 62;
  const ShotNameParts& p = *r.parts;
  // With months up to 12, days up to 31 and the usual hours, minutes and seconds, each multiplier
  // exceeds the range of the field after it, so keys order like the times.
  return ((((p.year * 13LL + p.month) * 32 + p.day) * 24 + p.hour) * 60 + p.minute) * 60 + p.second;
}

}  // namespace

std::string LookProblem(const std::string& name, const std::error_code& ec) {
  if (ec == std::errc::too_many_symbolic_link_levels) {
    return name + " is a symbolic link that loops";
  }
  return "cannot read " + name + ": " + ec.message();
}

std::string ClubAreaText(int clubType) {
  static const char* kNames[] = {"tee", "iron", "putter", "rough", "bunker"};
  // Codes 0 to 4 are named; for example 2 gives "putter" and 7 gives "7".
  if (clubType >= 0 && clubType < 5) return kNames[clubType];
  return std::to_string(clubType);
}

std::optional<ShotIni> ReadShotIni(const fs::path& file, std::string* problem) {
  std::error_code ec;
  // No error, or a file not found, gives "no shot.ini", which ReadShotRecord ignores for shots
  // that were not delivered.
  if (!fs::is_regular_file(file, ec)) {
    *problem = ec && ec != std::errc::no_such_file_or_directory
                   ? LookProblem(file.filename().string(), ec)
                   : "no shot.ini";
    return std::nullopt;
  }
  const std::string path = file.string();
  ShotIni ini;
  if (!ReadBox(path, "foundBallArea", &ini.foundBallArea, problem) ||
      !ReadBox(path, "triggerArea", &ini.triggerArea, problem) ||
      !ReadBox(path, "ballCheckArea", &ini.ballCheckArea, problem) ||
      !ReadInt(path, "clubType", "type", &ini.clubType, problem)) {
    return std::nullopt;
  }
  const auto fps = Value(path, "fps", "fpsForFrame2Frame");
  double value = 0;
  if (!fps || std::from_chars(fps->data(), fps->data() + fps->size(), value).ec != std::errc()) {
    *problem = "shot.ini has no frame rate (fps/fpsForFrame2Frame)";
    return std::nullopt;
  }
  ini.fps = value;
  // Only all three make a place; a record without them is read as before.
  WindowPlace window;
  int moved = 0;
  std::string ignored;
  // Problems here go to ignored; if any of the three keys is missing or bad, window stays unset.
  if (Value(path, "window", "moved") && ReadInt(path, "window", "moved", &moved, &ignored) &&
      ReadInt(path, "window", "shiftX", &window.shiftX, &ignored) &&
      ReadInt(path, "window", "shiftY", &window.shiftY, &ignored)) {
    window.moved = moved != 0;
    ini.window = window;
  }
  return ini;
}

ShotRecord ReadShotRecord(const fs::path& dir) {
  ShotRecord record;
  record.path = dir;
  record.name = dir.filename().string();
  record.parts = ParseShotName(record.name);
  std::error_code ec;
  // False with no error means the entry exists but is not a directory, and unreadable stays empty.
  if (!fs::is_directory(dir, ec)) {
    if (ec == std::errc::too_many_symbolic_link_levels) {
      record.unreadable = "a symbolic link that loops";
    } else if (ec) {
      record.unreadable = "cannot look at it: " + ec.message();
    }
    record.problem = ec ? record.unreadable : "not a directory";
    return record;
  }
  if (!record.parts) {
    record.problem = "not a shot record's name";
    return record;
  }
  bool noLog = false;
  // noLog tells a missing log, which is only a problem, from one that is there but cannot be read,
  // which also makes the record unreadable.
  const auto text = ReadText(dir / "log.txt", &record.problem, &noLog);
  if (!text) {
    if (!noLog) record.unreadable = record.problem;
    return record;
  }
  // On error this gives the minimum time, so such a record sorts first among records of the same
  // second.
  record.lastWrite = fs::last_write_time(dir / "log.txt", ec);
  record.log = ParseShotLog(*text);
  if (!record.log.problem.empty()) {
    record.unreadable = record.problem = "log.txt is unreadable: " + record.log.problem;
    return record;
  }
  record.logRead = true;
  // The name only says "---"; the log tells an empty swing from no shot. parts is set here, since
  // it was checked above.
  if (record.outcome() == Outcome::kNoShot && record.log.emptySwing) {
    record.parts->outcome = Outcome::kEmptySwing;
  }
  // A run that failed to read its frames ends before shot.ini: the record is still a record.
  record.ini = ReadShotIni(dir / "shot.ini", &record.iniProblem);
  // Unfinished comes first, then a delivered shot without a result line. A missing shot.ini counts
  // only for delivered shots; any other shot.ini failure counts for every outcome.
  if (record.outcome() == Outcome::kUnfinished) {
    record.problem = "unfinished: the run never renamed it";
  } else if (record.outcome() == Outcome::kDelivered && !record.log.result) {
    record.problem = "log.txt has no result line";
  } else if (!record.ini &&
             (record.outcome() == Outcome::kDelivered || record.iniProblem != "no shot.ini")) {
    record.problem = record.iniProblem;
  }
  return record;
}

std::optional<std::vector<ShotRecord>> ReadDataFolder(const fs::path& folder,
                                                      std::string* problem) {
  std::error_code ec;
  fs::directory_iterator entries(folder, ec);
  if (ec) {
    *problem = LookProblem(folder.string(), ec);
    return std::nullopt;
  }
  std::vector<ShotRecord> records;
  // increment(ec) reports an error through ec instead of throwing, and the loop then stops.
  for (fs::directory_iterator end; entries != end; entries.increment(ec)) {
    if (ec) break;
    if (entries->path().filename() == "club_path") continue;
    records.push_back(ReadShotRecord(entries->path()));
  }
  if (ec) {
    *problem = "cannot read " + folder.string() + ": " + ec.message();
    return std::nullopt;
  }
  std::sort(records.begin(), records.end(), [](const ShotRecord& a, const ShotRecord& b) {
    if (TimeKey(a) != TimeKey(b)) return TimeKey(a) < TimeKey(b);
    if (a.lastWrite != b.lastWrite) return a.lastWrite < b.lastWrite;
    return a.name < b.name;
  });
  return records;
}

}  // namespace shots
