/*
 * Reads a shot's frames into the run's frame store. Each read comes from the ShotFrameSource on
 * the camera's analysis state when one is set, and otherwise from the camera library with a wait
 * derived from the current exposure. ReadShotFrames fills slots 1 to frameCount-1, then copies the
 * live frame into slot 0; any failed read ends the run as no shot.
 */
#include "analysis/shot_frames.h"

#include <climits>
#include <cstring>

#include "VarnokV2.h"
#include "analysis/shot_frame_source.h"
#include "analysis/shot_run.h"
#include "camera/process_end.h"

namespace {

int32_t AnalysisWaitMs(int32_t cameraIndex) {
  // Without a camera index, -1 is passed on as the wait.
  if (cameraIndex == -1) return -1;
  int32_t exposureValue = 0;
  int32_t autoFlag = 0;
  VarnokGetControlValue(cameraIndex, VARNOK_CONTROL_EXPOSURE, &exposureValue, &autoFlag);
  // The sum is done in 64 bits and clamped to the int32 range: an exposure value of 1000 gives
  // (1000*2+500)*10 = 25000.
  const int64_t wait = (int64_t{exposureValue} * 2 + 500) * 10;
  if (wait > INT32_MAX) return INT32_MAX;
  return wait < 0 ? 0 : static_cast<int32_t>(wait);
}

}  // namespace

int32_t ReadAndDropFrame(CMainCamera& camera) {
  if (ShotFrameSource* source = camera.m_analysis.frameSource) return source->PassFrame();
  FrameBuffers& buffers = camera.m_buffers;
  // The frame is only consumed: it lands in the spare buffer, or in the live buffer when there is
  // no spare.
  return ReadAnalysisFrame(camera, buffers.spare ? buffers.spare.get() : buffers.live.get());
}

int32_t ReadAnalysisFrame(CMainCamera& camera, uint8_t* buffer) {
  if (ShotFrameSource* source = camera.m_analysis.frameSource) {
    return source->ReadShotFrame(buffer, camera.m_buffers.imageSize);
  }
  const int32_t id = camera.m_capture.m_cameraIndex;
  // A read may wait long for its frame; a camera error that ends the process meanwhile need not.
  process_end::BeginBlockingCall();
  // The wait follows the exposure read just now, so an exposure change reaches the next read.
  const int32_t result =
      VarnokGetVideoData(id, buffer, camera.m_buffers.imageSize, AnalysisWaitMs(id));
  process_end::EndBlockingCall();
  return result;
}

Step ReadShotFrames(ShotRun& run) {
  CMainCamera& camera = run.camera;
  // The loop starts at 1 because slot 0 is filled from the live frame after all reads succeed.
  for (int32_t i = 1; i < run.frameCount; ++i) {
    if (run.IsPutter()) {
      // A putt is slow: every second camera frame is enough, and it doubles the track's reach.
      if (camera.m_capture.m_pause) return run.End(ANALYSIS_NO_SHOT, "---");
      if (camera.m_capture.m_capture) ReadAndDropFrame(camera);
    }
    if (ReadAnalysisFrame(camera, run.ShotFrame(i)) != 0) {
      // This is set before End so that the camera error procedure can run later.
      run.frameReadFailed = true;
      return run.End(ANALYSIS_NO_SHOT, "---");
    }
  }
  // Each slot holds W*H bytes, one byte per pixel.
  std::memcpy(run.ShotFrame(0), camera.LiveFrame(), static_cast<size_t>(run.W) * run.H);
  return Step::kGoOn;
}
