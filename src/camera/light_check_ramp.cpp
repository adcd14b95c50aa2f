/*
 * Runs the light-check gain ramp on one camera. Start resets the counter and sends the window
 * home; each Step reads the latest mat-point results and raises the gain until all of them pass or
 * the ceiling is passed. ViewFront stops the ramp, and Message turns an outcome into the camera's
 * message line.
 */
#include "camera/light_check_ramp.h"

#include "camera/main_camera.h"

namespace {

bool AllMatPointsPass(const CMainCamera& camera) {
  for (const CCheckLight& check : camera.m_matCheck) {
    if (!check.m_pass) return false;
  }
  return true;
}

}  // namespace

void LightCheckRamp::Start(CMainCamera& camera) {
  counter_ = kStartGain;
  camera.ApplyGain(counter_);
  camera.m_viewFront = 0;
  camera.m_windowMoved = true;
  running_ = true;
  last_ = RampOutcome::kStepping;
}

RampOutcome LightCheckRamp::Step(CMainCamera& camera) {
  // A stopped ramp keeps repeating its final outcome.
  if (!running_) return last_;
  // Only the mat points decide; the zig points are measured for the operator to see.
  if (AllMatPointsPass(camera)) {
    // The passing gain gets a further raise.
    counter_ += kPassRaise;
    camera.ApplyGain(counter_);
    running_ = false;
    last_ = RampOutcome::kChanged;
    return last_;
  }
  counter_ += kStepRaise;
  // From 210 in steps of 4, the counter reaches 362 on the 38th raise; 358 stays applied.
  if (counter_ > kCeiling) {
    running_ = false;
    last_ = RampOutcome::kCannotChange;
    return last_;
  }
  camera.ApplyGain(counter_);
  last_ = RampOutcome::kStepping;
  return last_;
}

void LightCheckRamp::ViewFront(CMainCamera& camera, bool on) {
  running_ = false;
  camera.m_viewFront = on ? 1 : 0;
  camera.m_windowMoved = true;
  if (on) {
    // Reapplies the camera's current gain.
    counter_ = camera.gain;
    camera.ApplyGain(counter_);
  }
}

const char* LightCheckRamp::Message(RampOutcome outcome) {
  switch (outcome) {
    case RampOutcome::kChanged:
      return "Changed the price of gain";
    case RampOutcome::kCannotChange:
      return "Can not change the price of gain";
    case RampOutcome::kStepping:
      break;
  }
  return "Changing the price of gain";
}
