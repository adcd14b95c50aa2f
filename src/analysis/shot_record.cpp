#include "analysis/shot_record.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "analysis/club_path_image.h"
#include "analysis/remove_tree.h"
#include "analysis/shot_name.h"
#include "analysis/shot_run.h"
#include "camera/settings_file.h"
#include "platform/debug_output.h"
#include "platform/monotonic_time.h"

namespace {

constexpr const char* kDataFolder = "data";
constexpr const char* kClubPathFolder = "club_path";
// Subfolders of the club-path folder with this in their path are the installer's and stay.
constexpr const char* kKeepText = "TT";
constexpr int32_t kPreShotPictures = 4;

// Both capture threads write records; the first one that cannot be written is told, the rest
// would only repeat it shot after shot.
std::atomic<bool> g_unwrittenRecordTold{false};

void TellUnwrittenRecord(const char* directory, const char* why) {
  if (g_unwrittenRecordTold.exchange(true)) return;
  platform::DebugPrintf(
      "-> shot record %s cannot be written (%s): shots are still delivered, without their "
      "records; later records that cannot be written are not told <-\n",
      directory, why);
}

// An existing folder is no error, and a failure loses only files: the shot still goes out.
void CreateFolder(const char* path) {
  std::error_code ignored;
  std::filesystem::create_directory(path, ignored);
}

void WriteRect(const SettingsFile& ini, const char* section, const CRectT& r) {
  ini.WriteInt(section, "x", r.m_x);
  ini.WriteInt(section, "y", r.m_y);
  ini.WriteInt(section, "width", r.m_width);
  ini.WriteInt(section, "height", r.m_height);
}

// The record's folder, and why it is not there: nothing of the record can then be written.
bool RecordFolderMissing(const std::filesystem::path& directory, std::string* why) {
  std::error_code ec;
  if (std::filesystem::is_directory(directory, ec)) return false;
  *why = ec ? ec.message() : "its folder could not be made";
  return true;
}

}  // namespace

void OpenShotRecord(ShotRun& run) {
  MakeShotName(run.shotName, sizeof run.shotName,
               run.camera.SensorType == SENSOR_MAIN ? "TopMain" : "TopSide");
  char folder[kPathSize];
  std::snprintf(folder, sizeof folder, "./%s", kDataFolder);
  CreateFolder(folder);
  std::snprintf(folder, sizeof folder, "./%s/%s", kDataFolder, kClubPathFolder);
  CreateFolder(folder);
  std::snprintf(run.directory, sizeof run.directory, "./%s/%s", kDataFolder, run.shotName);
  std::error_code made;
  std::filesystem::create_directory(run.directory, made);
  if (made) TellUnwrittenRecord(run.directory, made.message().c_str());
  std::snprintf(run.logPath, sizeof run.logPath, "./%s/%s/log.txt", kDataFolder, run.shotName);
}

void WritePreShotFrames(const ShotRun& run) {
  static constexpr const char* kNames[kPreShotFrames] = {"image_prev.bmp", "image_prev_a.bmp",
                                                         "image_prev_b.bmp", "image_prev_c.bmp"};
  for (int i = 0; i < kPreShotFrames; ++i) {
    run.Dump(run.camera.m_buffers.preShot[i].get(), "%s", kNames[i]);
  }
}

void WriteShotIni(const ShotRun& run) {
  const int64_t start = platform::MonotonicMicros();
  const CMainCamera& camera = run.camera;
  const std::filesystem::path directory =
      std::filesystem::path(camera.m_workingDirectory) / kDataFolder / run.shotName;
  // Without its folder the writer would make every key fail on its own.
  std::string why;
  if (RecordFolderMissing(directory, &why)) {
    TellUnwrittenRecord(run.directory, why.c_str());
    run.CountWrite(start);
    return;
  }
  // After one key fails the rest are skipped: the failure is told once, not once per key.
  const SettingsFile ini((directory / "shot.ini").string());
  WriteRect(ini, "foundBallArea", camera.m_foundBallArea);
  WriteRect(ini, "triggerArea", camera.m_triggerArea);
  WriteRect(ini, "ballCheckArea", camera.m_ballCheckArea);
  ini.WriteInt("clubType", "type", camera.m_clubType);
  ini.WriteFloat("fps", "fpsForFrame2Frame", camera.m_capture.m_fpsForFrame2Frame);
  // Where the capture window stood is in no frame, yet the side camera's pixels are mapped
  // through it: a recorded shot can only be analysed again the same way with it.
  ini.WriteInt("window", "moved", camera.m_windowMoved ? 1 : 0);
  ini.WriteInt("window", "shiftX", camera.m_windowShiftX);
  ini.WriteInt("window", "shiftY", camera.m_windowShiftY);
  if (ini.writeFailed()) TellUnwrittenRecord(run.directory, "shot.ini could not be written");
  run.CountWrite(start);
}

void RefreshClubPathFolder(const ShotRun& run) {
  const int64_t start = platform::MonotonicMicros();
  const CMainCamera& camera = run.camera;
  char folder[kPathSize];
  std::snprintf(folder, sizeof folder, "./%s/%s", kDataFolder, kClubPathFolder);
  RemoveTree(folder, kKeepText, kKeepText, false);

  const int32_t centreX = camera.m_foundBallArea.m_x;
  const float angle = -camera.zeroAngle;
  char path[kPathSize + 32];
  const auto write = [&](const uint8_t* image, int32_t index) {
    std::snprintf(path, sizeof path, "%s/image_%d.bmp", folder, index);
    WriteClubPathImage(run.W, image, path, run.H, centreX, angle);
  };
  // The frames before the strike first, oldest as image_0.
  for (int i = 0; i < kPreShotPictures; ++i) {
    write(camera.m_buffers.preShot[i].get(), kPreShotPictures - 1 - i);
  }
  for (int32_t k = 0; k < run.frameCount; ++k) {
    if (k > 0 && camera.m_balls[k].m_ball.m_speed == kNotMeasured) break;
    write(run.ShotFrame(k), k + kPreShotPictures);
  }
  run.CountWrite(start);
}

void CloseShotRecord(ShotRun& run) {
  char target[kPathSize + 96];
  if (run.suffix != nullptr) {
    std::snprintf(target, sizeof target, "%s%s", run.directory, run.suffix);
  } else {
    std::snprintf(target, sizeof target, "%s(S %.2f)(H %.2f)(V %.2f)", run.directory,
                  static_cast<double>(run.camera.m_speed), static_cast<double>(run.camera.m_HAngle),
                  static_cast<double>(run.camera.m_VAngle));
  }
  // A directory that cannot be moved (a file in it still open elsewhere, or the name taken)
  // keeps its name; a move never replaces another record.
  std::error_code ec;
  if (std::filesystem::exists(target, ec) || ec) return;
  std::rename(run.directory, target);
}

void TellUnusableDataFolder(const std::string& workingDirectory) {
  const std::filesystem::path data = std::filesystem::path(workingDirectory) / kDataFolder;
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(data, ec);
  // No folder yet is the usual first start: the first shot makes it.
  const bool missing = status.type() == std::filesystem::file_type::not_found;
  if (missing || (!ec && std::filesystem::is_directory(status))) return;
  const std::string why = ec ? "cannot be reached (" + ec.message() + ")" : "is not a folder";
  platform::DebugPrintf(
      "-> shot records folder %s %s: no shot record can be kept; shots are still delivered <-\n",
      data.string().c_str(), why.c_str());
}
