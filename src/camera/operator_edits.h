// What the operator edits on a camera from the console: the ten light-check points (four of them
// the ball-direction markers), the five club areas, the capture window's place on the sensor, the
// shot adjustments and the brightness. The capture thread reads all of them, so a capturing camera
// takes an edit on its own thread, before its next watch step, as it takes a mode switch; a camera
// that is not capturing is changed at once.
//
// The control thread keeps the edit it last asked for and builds the next one on it, so quick
// edits of different fields all survive while a busy camera (a shot analysis) has not taken the
// first yet: each edit replaces the earlier as a whole. The settings file is written once the
// camera holds what was asked, from the camera's own values.
#pragma once

#include <atomic>

#include "camera/main_camera.h"

// The installer's corrections that every shot gets, as the console lists them.
inline constexpr float CMainCamera::*kAdjustmentMembers[10] = {
    &CMainCamera::m_HAngleAdjForPlus,        &CMainCamera::m_HAngleAdjForPlusForPutter,
    &CMainCamera::m_VAngleDriverAdjForPlus,  &CMainCamera::m_VAngleIronAdjForPlus,
    &CMainCamera::m_speedPuttingAdjForMulti, &CMainCamera::m_speedAdjForMulti,
    &CMainCamera::m_sideSpinAdjForMulti,     &CMainCamera::m_sideSpinAdjForMulti_Slice,
    &CMainCamera::m_sideSpinAdjForPlus,      &CMainCamera::m_backSpinAdjForMulti,
};

struct OperatorEdits {
  CRectT zigPoints[kZigPointCount];
  CRectT matPoints[kMatPointCount];
  CRectT driverArea;
  CRectT ironArea;
  CRectT putterArea;
  CRectT roughArea;
  CRectT bunkerArea;
  // The points and areas above are part of the edit. Off while the camera re-reads them for a
  // mode switch: what the control thread knew of them is stale until the camera has switched.
  bool setPlaces = true;
  IntPoint cameraPosition;
  // cameraPosition is part of the edit, and the camera library is told the new window place.
  bool moveWindow = false;
  // The ten shot adjustments, in the order of kAdjustmentMembers, when setAdjustments.
  bool setAdjustments = false;
  float adjustments[10] = {};
  // The operator's gain, with exposure, gamma and flips back at their defaults, when setBrightness.
  bool setBrightness = false;
  int32_t gain = 0;

  // The area of a club type as the Club combo numbers them (0 driver ... 4 bunker).
  CRectT& ClubArea(int32_t clubType);
};

// Control thread. The values the next edit starts from: the camera's own once it holds everything
// asked of it, else the edit last asked for (setPlaces off while a mode switch re-reads them).
OperatorEdits CurrentEdits(const CMainCamera& camera);

// Control thread. Hands the edit to the camera; it replaces any earlier one the camera has not
// taken yet. A camera that is not capturing is changed at once; a capturing one that was idle is
// given a moment to take it. True once the camera holds the edit; a busy camera (a shot analysis)
// takes it before its next watch step.
bool RequestEdits(CMainCamera& camera, const OperatorEdits& edits);

// Capture thread, once per frame: carries out the newest edit it has not taken.
void ApplyRequestedEdits(CMainCamera& camera);

// Control thread, after the capture thread ended: carries out an edit it left, for the settings
// file the stop writes next (which then also stands for a save still waiting).
void ApplyEditsLeftByCaptureThread(CMainCamera& camera);

// Control thread. The camera holds every edit and mode switch asked of it, so its values can be
// read and written here.
bool CameraHoldsRequests(const CMainCamera& camera);

// Control thread. Writes the settings file with the camera's values once it holds every edit
// asked of it: at once when it does (true), else when SaveWaitingSettings finds it does.
bool SaveSettingsOnceTaken(CMainCamera& camera);
bool SaveWaiting(const CMainCamera& camera);
// Writes a waiting settings file if the camera now holds its edits; true when none waits.
bool SaveWaitingSettings(CMainCamera& camera);

// Control thread, before it asks for a mode switch (which re-reads the settings): a waiting save
// is written first if it can be, and points and areas not saved are not put back after the
// re-read.
void ForgetUnsavedEdits(CMainCamera& camera);

// Where the edits travel. Three buffers go round without a lock: the control thread fills its
// own and swaps it with the middle one; the capture thread swaps its own with the middle one when
// that holds a newer edit. Neither ever waits for the other.
struct EditRequest {
  struct Slot {
    OperatorEdits edits;
    uint32_t sequence = 0;
  };
  static constexpr uint8_t kFresh = 0x4;  // with the middle index: not taken yet
  static constexpr uint8_t kIndex = 0x3;

  Slot buffers[3];
  std::atomic<uint8_t> middle{1};
  uint8_t controlSlot = 0;  // the control thread's only
  uint8_t captureSlot = 2;  // the capture thread's only (the control thread's once it ended)
  // Sequence of the newest edit the camera holds; released after the camera changed.
  std::atomic<uint32_t> taken{0};

  // The control thread's own.
  uint32_t asked = 0;  // sequence of the newest edit asked for
  OperatorEdits wanted;
  bool placesKnown = true;
  bool saveWaiting = false;
};
