/*
 * Reads and writes numbers in one profile file through fixed-size text buffers. Each read asks the
 * platform's profile call for the key's text, falling back to the caller's default text, and
 * converts that text with the platform's text-number helpers. Each write formats the number and
 * goes through Write, which latches the first failure so that later writes of the same object
 * return false without touching the file. SettingsFileTrouble checks the path before any reading,
 * and TellSettingsFileTrouble turns its answer into one debug line.
 */
#include "camera/settings_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/debug_output.h"
#include "platform/profile.h"
#include "platform/text_numbers.h"

namespace {
// The size handed to the profile call, which bounds the text a read can bring back, terminator
// included.
constexpr uint32_t kValueBufferSize = 256;
// TellSettingsFileTrouble compares by content against this text to tell a missing file from every
// other trouble.
constexpr const char* kMissing = "missing";
}  // namespace

int32_t SettingsFile::ReadInt(const char* section, const char* key, const char* defaultText) const {
  char text[kValueBufferSize];
  platform::GetPrivateProfileStringA(section, key, defaultText, text, sizeof text, path_.c_str());
  return platform::TextToInt(text);
}

float SettingsFile::ReadFloat(const char* section, const char* key, const char* defaultText) const {
  char text[kValueBufferSize];
  platform::GetPrivateProfileStringA(section, key, defaultText, text, sizeof text, path_.c_str());
  return static_cast<float>(platform::TextToDouble(text));
}

bool SettingsFile::WriteInt(const char* section, const char* key, int32_t value) const {
  char text[32];
  // Any int32 fits: the longest, -2147483648, is eleven characters.
  std::snprintf(text, sizeof text, "%d", value);
  return Write(section, key, text);
}

bool SettingsFile::WriteFloat(const char* section, const char* key, float value) const {
  char text[kValueBufferSize];
  std::snprintf(text, sizeof text, "%f", static_cast<double>(value));
  return Write(section, key, text);
}

bool SettingsFile::Write(const char* section, const char* key, const char* text) const {
  // Once set, writeFailed_ stays set for the object's life, and no later write can clear it.
  if (writeFailed_) return false;
  writeFailed_ = !platform::WritePrivateProfileStringA(section, key, text, path_.c_str());
  return !writeFailed_;
}

std::optional<std::string> SettingsFileTrouble(const std::string& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // Tested before the error code, so a not-found type reads as missing whatever the error code
  // holds.
  if (status.type() == std::filesystem::file_type::not_found) return kMissing;
  if (error) return "unreadable (" + error.message() + ")";
  if (std::filesystem::is_directory(status)) return "a folder, not a file";
  // Opening anything but a plain file could wait on a writer that never comes.
  if (!std::filesystem::is_regular_file(status)) return "not a plain file";
  // The open is only a probe: the file is closed at once and nothing is read.
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::string("unreadable (") + std::strerror(errno) + ")";
  std::fclose(file);
  return std::nullopt;
}

void TellSettingsFileTrouble(const std::string& path, const char* cameraName) {
  const std::optional<std::string> trouble = SettingsFileTrouble(path);
  if (!trouble) return;
  // A missing file is made by the first write; any other cannot be written either.
  const char* saved = *trouble == kMissing ? "" : ", and none can be saved to it";
  // Example: a missing file for the camera named "side" prints "... is missing: the side camera
  // runs on default settings <-" with no tail.
  platform::DebugPrintf("-> settings file %s is %s: the %s camera runs on default settings%s <-\n",
                        path.c_str(), trouble->c_str(), cameraName, saved);
}
