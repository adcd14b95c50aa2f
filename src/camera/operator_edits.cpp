#include "camera/operator_edits.h"

#include <algorithm>

#include "VarnokV2.h"
#include "camera/window_origin.h"
#include "platform/sleep.h"

namespace {

// How long an idle camera is given to take an edit, so the console sees it at once as a rule.
constexpr int32_t kIdleTakeWaitMs = 200;

// Each edited area and the camera's own (never the copy shifted with the window).
struct AreaLink {
  CRectT OperatorEdits::*edit;
  CRectT ClubAreas::*camera;
};
constexpr AreaLink kAreaLinks[] = {
    {&OperatorEdits::driverArea, &ClubAreas::driverArea},
    {&OperatorEdits::ironArea, &ClubAreas::ironArea},
    {&OperatorEdits::putterArea, &ClubAreas::putterArea},
    {&OperatorEdits::roughArea, &ClubAreas::ironArea_Rough},
    {&OperatorEdits::bunkerArea, &ClubAreas::ironArea_Bunker},
};

void Apply(CMainCamera& camera, const OperatorEdits& e) {
  if (e.setPlaces) {
    std::copy_n(e.zigPoints, kZigPointCount, camera.m_zigPoints);
    std::copy_n(e.matPoints, kMatPointCount, camera.m_matPoints);
    for (const AreaLink& link : kAreaLinks) camera.m_areas.*link.camera = e.*link.edit;
  }
  if (e.setAdjustments) {
    for (size_t i = 0; i < std::size(kAdjustmentMembers); ++i) {
      camera.*kAdjustmentMembers[i] = e.adjustments[i];
    }
  }
  // After a mode switch the same step made, whose re-read would undo it.
  if (e.setBrightness) camera.SetBrightness(e.gain);
  if (e.moveWindow) {
    camera.cameraPosition = e.cameraPosition;
    const IntPoint home = HomeOrigin(camera);
    VarnokSetStartPos(camera.m_capture.m_cameraIndex, home.x, home.y);
  }
}

// The camera's values, read where nothing else writes them.
OperatorEdits CameraValues(const CMainCamera& camera) {
  OperatorEdits e;
  std::copy_n(camera.m_zigPoints, kZigPointCount, e.zigPoints);
  std::copy_n(camera.m_matPoints, kMatPointCount, e.matPoints);
  for (const AreaLink& link : kAreaLinks) e.*link.edit = camera.m_areas.*link.camera;
  e.cameraPosition = camera.cameraPosition;
  for (size_t i = 0; i < std::size(kAdjustmentMembers); ++i) {
    e.adjustments[i] = camera.*kAdjustmentMembers[i];
  }
  return e;
}

bool EditsTaken(const EditRequest& request) {
  return request.taken.load(std::memory_order_acquire) == request.asked;
}

bool ModeSwitchPending(const CMainCamera& camera) {
  return camera.m_capture.m_requestedMode.load(std::memory_order_acquire) != kNoModeRequest;
}

void Publish(EditRequest& request) {
  EditRequest::Slot& slot = request.buffers[request.controlSlot];
  slot.edits = request.wanted;
  slot.sequence = ++request.asked;
  const uint8_t handed = static_cast<uint8_t>(request.controlSlot | EditRequest::kFresh);
  request.controlSlot =
      request.middle.exchange(handed, std::memory_order_acq_rel) & EditRequest::kIndex;
}

// The swap the capture thread makes; false when there was nothing new.
bool TakeNewest(CMainCamera& camera) {
  EditRequest& request = *camera.m_editRequest;
  if ((request.middle.load(std::memory_order_relaxed) & EditRequest::kFresh) == 0) return false;
  request.captureSlot =
      request.middle.exchange(request.captureSlot, std::memory_order_acq_rel) & EditRequest::kIndex;
  const EditRequest::Slot& slot = request.buffers[request.captureSlot];
  Apply(camera, slot.edits);
  request.taken.store(slot.sequence, std::memory_order_release);
  return true;
}

// A camera without a running capture thread: an edit waiting in the middle is withdrawn (the
// wanted one replaces it as a whole) and the wanted edit is carried out here.
void ChangeAtOnce(CMainCamera& camera) {
  EditRequest& request = *camera.m_editRequest;
  const uint8_t middle = request.middle.exchange(request.controlSlot, std::memory_order_acq_rel);
  request.controlSlot = middle & EditRequest::kIndex;
  // A thread that took the newest edit just before it ended is done with the camera's fields
  // once it says so; the acquire also hands over whatever it changed before.
  const bool takenByThread = (middle & EditRequest::kFresh) == 0;
  while (request.taken.load(std::memory_order_acquire) != request.asked && takenByThread) {
    platform::SleepMs(1);
  }
  Apply(camera, request.wanted);
  request.taken.store(++request.asked, std::memory_order_release);
}

}  // namespace

CRectT& OperatorEdits::ClubArea(int32_t clubType) {
  switch (clubType) {
    case CLUB_DRIVER:
      return driverArea;
    case CLUB_IRON:
      return ironArea;
    case CLUB_PUTTER:
      return putterArea;
    case CLUB_ROUGH:
      return roughArea;
    default:
      return bunkerArea;
  }
}

bool CameraHoldsRequests(const CMainCamera& camera) {
  return EditsTaken(*camera.m_editRequest) && !ModeSwitchPending(camera);
}

OperatorEdits CurrentEdits(const CMainCamera& camera) {
  EditRequest& request = *camera.m_editRequest;
  if (CameraHoldsRequests(camera)) {
    request.wanted = CameraValues(camera);
    request.placesKnown = true;
  } else if (ModeSwitchPending(camera)) {
    request.placesKnown = false;
  }
  OperatorEdits e = request.wanted;
  e.setPlaces = request.placesKnown;
  return e;
}

bool RequestEdits(CMainCamera& camera, const OperatorEdits& edits) {
  EditRequest& request = *camera.m_editRequest;
  request.wanted = edits;
  if (!camera.m_capture.m_capture) {
    ChangeAtOnce(camera);
    return true;
  }
  const bool wasBusy = !EditsTaken(request);
  Publish(request);
  // A camera still busy with the last edit is not waited for again: the window stays responsive.
  if (wasBusy) return false;
  for (int32_t waited = 0; waited < kIdleTakeWaitMs; ++waited) {
    if (EditsTaken(request)) return true;
    if (!camera.m_capture.m_capture) {
      ChangeAtOnce(camera);
      return true;
    }
    platform::SleepMs(1);
  }
  return EditsTaken(request);
}

void ApplyRequestedEdits(CMainCamera& camera) {
  TakeNewest(camera);
}

void ApplyEditsLeftByCaptureThread(CMainCamera& camera) {
  TakeNewest(camera);
  camera.m_editRequest->saveWaiting = false;
}

bool SaveSettingsOnceTaken(CMainCamera& camera) {
  camera.m_editRequest->saveWaiting = true;
  return SaveWaitingSettings(camera);
}

bool SaveWaiting(const CMainCamera& camera) {
  return camera.m_editRequest->saveWaiting;
}

bool SaveWaitingSettings(CMainCamera& camera) {
  EditRequest& request = *camera.m_editRequest;
  if (!request.saveWaiting) return true;
  if (!CameraHoldsRequests(camera)) return false;
  camera.WriteSettings();
  request.saveWaiting = false;
  return true;
}

void ForgetUnsavedEdits(CMainCamera& camera) {
  EditRequest& request = *camera.m_editRequest;
  SaveWaitingSettings(camera);
  // What was asked to be saved is kept, and put back after the re-read.
  if (request.saveWaiting) return;
  request.placesKnown = false;
  if (!EditsTaken(request) && request.wanted.setPlaces) {
    request.wanted.setPlaces = false;
    Publish(request);
  }
}
