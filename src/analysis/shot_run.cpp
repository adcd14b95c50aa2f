/*
 * Implements ShotRun's helpers. They address frames in the camera's shot store, log to the shot's
 * log file, and queue frame dumps and shot.ini until WritePendingFiles runs. They also time file
 * writes and end the run with an outcome. Dump and StopIfProcessEnds give a pending process end
 * its chance between frames, but only until delivery has begun.
 */
#include "analysis/shot_run.h"

#include <cstdarg>
#include <cstdio>

#include "analysis/frame_dump.h"
#include "analysis/shot_record.h"
#include "camera/process_end.h"
#include "platform/append_log.h"
#include "platform/monotonic_time.h"

ShotRun::ShotRun(CMainCamera& owner)
    : camera(owner), W(owner.FrameWidth()), H(owner.FrameHeight()) {}

uint8_t* ShotRun::ShotFrame(int32_t k) const {
  // The multiplication is done in size_t: with W=640, H=480 and k=2, the frame starts 614400 bytes
  // in.
  return camera.m_buffers.shotStore.get() + static_cast<size_t>(k) * W * H;
}

const uint8_t* ShotRun::Background() const {
  return camera.m_buffers.preShot[kPreShotFrames - 1].get();
}

void ShotRun::Log(const char* format, ...) const {
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // With an empty logPath, nullptr is passed, so the line reaches the debug output only.
  platform::AppendLog(logPath[0] != '\0' ? logPath : nullptr, line, 0);
}

void ShotRun::CountWrite(int64_t startUs) const {
  const int64_t spent = platform::MonotonicMicros() - startUs;
  timings().writeUs += spent;
  // Write time spent before delivery is counted separately, as long as deliveredUs is still zero.
  if (timings().deliveredUs == 0) timings().writeBeforeDeliveryUs += spent;
}

void ShotRun::Dump(const uint8_t* image, const char* nameFormat, ...) const {
  // An empty directory means no record was opened, so nothing is queued.
  if (directory[0] == '\0') return;
  char name[128];
  va_list args;
  va_start(args, nameFormat);
  std::vsnprintf(name, sizeof name, nameFormat, args);
  va_end(args);
  pendingDumps.Add(camera, image, name);
  // Every dump marks the end of a piece of work on a frame.
  StopIfProcessEnds();
}

void ShotRun::WritePendingFiles() const {
  if (directory[0] == '\0') return;
  if (shotIniPending) {
    // The flag is cleared before writing, so a second call does not write shot.ini again.
    shotIniPending = false;
    WriteShotIni(*this);
  }
  const int64_t start = platform::MonotonicMicros();
  // Time is counted only when WriteAll reports that it wrote something.
  if (pendingDumps.WriteAll(camera, directory)) CountWrite(start);
}

void ShotRun::StopIfProcessEnds() const {
  if (!deliveryBegun) process_end::ServeIfRequested();
}

Step ShotRun::End(int32_t endOutcome, const char* directorySuffix) {
  outcome = endOutcome;
  suffix = directorySuffix;
  return Step::kEnd;
}
