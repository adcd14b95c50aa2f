/*
 * Waits for the side camera's result while keeping the main camera's stream drained. Each pass may
 * serve a process end, then drops one frame if capturing and unpaused. It stops once TopSideResult
 * yields values into run.fromSide. For a putter, right-handed ends the run as no shot and
 * left-handed stops waiting at once.
 */
#include "analysis/side_camera_wait.h"

#include "analysis/shot_frames.h"
#include "analysis/shot_run.h"

Step WaitForSideCamera(ShotRun& run) {
  CMainCamera& camera = run.camera;
  // Integer halving: a frame unit of 9 gives 4 passes, and 0 or 1 gives none.
  const int32_t passes = camera.m_whiteNum.m_frameUnit / 2;
  for (int32_t pass = 0; pass < passes; ++pass) {
    run.StopIfProcessEnds();
    if (run.IsPutter()) {
      if (run.track.handedness == HAND_RIGHT) {
        run.Log("-> Putting - Right Hands Use Cam2 - HAngleTopSide : %f, speedTopSide : %f <-\n",
                static_cast<double>(kNotMeasured), static_cast<double>(kNotMeasured));
        return run.End(ANALYSIS_NO_SHOT, "---");
      }
      if (run.track.handedness == HAND_LEFT) break;
    }
    if (camera.m_capture.m_capture && !camera.m_capture.m_pause) {
      // A failed read starts the camera error procedure, which may end the process.
      if (ReadAndDropFrame(camera) != 0) camera.CameraError(kCameraErrorRead);
    }
    if (TopSideResult().TryTake(&run.fromSide)) break;
  }
  return Step::kGoOn;
}
