// Typed access to one profile file: numbers go through text both ways, as the settings format
// stores them, and a broken value reads as the C runtime would read it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class SettingsFile {
 public:
  explicit SettingsFile(std::string path) : path_(std::move(path)) {}

  int32_t ReadInt(const char* section, const char* key, const char* defaultText) const;
  float ReadFloat(const char* section, const char* key, const char* defaultText) const;
  // A file that refused one key refuses the others the same way: after the first failure the
  // writes of this object are skipped, so the failure is told once, not once per key. False when
  // the key was not written.
  bool WriteInt(const char* section, const char* key, int32_t value) const;
  bool WriteFloat(const char* section, const char* key, float value) const;

  const std::string& path() const { return path_; }
  bool writeFailed() const { return writeFailed_; }

 private:
  bool Write(const char* section, const char* key, const char* text) const;

  std::string path_;
  mutable bool writeFailed_ = false;
};

// Why the settings file at path cannot be read ("missing", "a folder", ...), or none when it can.
// A file that is missing or unreadable reads as all defaults.
std::optional<std::string> SettingsFileTrouble(const std::string& path);

// Start-up: tells once why a camera's settings file cannot be read and that the camera runs on
// default settings (the installer would otherwise learn it only from wrong areas); says nothing
// when the file reads.
void TellSettingsFileTrouble(const std::string& path, const char* cameraName);
