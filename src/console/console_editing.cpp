// The installer's editing of a camera from the main window: the four mode boxes, picking and
// moving the light-check points and markers, dragging club areas, moving the capture window,
// "reset", and "save" of the ball direction. Every change reaches a capturing camera through
// its edit and mode requests, taken by its capture thread before the next watch step.
#include <QMouseEvent>
#include <cmath>

#include "camera/camera_modes.h"
#include "console/camera_settings_save.h"
#include "console/console_window.h"
#include "console/point_editing.h"

namespace {

using console::CameraControls;

constexpr int32_t kWindowStep = 2;  // sensor rows or columns per press
constexpr const char* kNoBallDirection =
    "Not saved: the top and bottom markers lie on one row, so there is no direction";

}  // namespace

void CTestKestrixDlg::ConnectEditing(int index) {
  CameraControls& c = controls_.cameras[index];
  // Each box goes to SelectMode with its own mode, which sets all four boxes, so clicking a box
  // that is already checked leaves it checked rather than clearing it.
  const std::pair<QCheckBox*, CameraMode> boxes[] = {{c.lightCheck, CameraMode::LightCheck},
                                                     {c.ballDirection, CameraMode::BallDirection},
                                                     {c.clubArea, CameraMode::ClubArea},
                                                     {c.gameMode, CameraMode::Game}};
  for (const auto& [box, mode] : boxes) {
    connect(box, &QCheckBox::clicked, this,
            [this, index, mode = mode] { SelectMode(index, mode); });
  }
  // The signs are per button: "top" adds to y and "left" adds to x; MoveCaptureWindow only sums
  // the step into the camera position.
  const std::pair<QPushButton*, IntPoint> moves[] = {{c.top, {0, kWindowStep}},
                                                     {c.bottom, {0, -kWindowStep}},
                                                     {c.left, {kWindowStep, 0}},
                                                     {c.right, {-kWindowStep, 0}}};
  for (const auto& [button, step] : moves) {
    connect(button, &QPushButton::clicked, this,
            [this, index, step = step] { MoveCaptureWindow(index, step); });
  }
  connect(c.reset, &QPushButton::clicked, this, [this, index] { Reset(index); });
  connect(c.save, &QPushButton::clicked, this, [this, index] { SaveBallDirection(index); });
}

void CTestKestrixDlg::SelectMode(int index, CameraMode mode) {
  CameraControls& c = controls_.cameras[index];
  c.message->clear();
  c.lightCheck->setChecked(mode == CameraMode::LightCheck);
  c.ballDirection->setChecked(mode == CameraMode::BallDirection);
  c.clubArea->setChecked(mode == CameraMode::ClubArea);
  c.gameMode->setChecked(mode == CameraMode::Game);
  // Drops any drag in progress and its size; point picking is then turned on only for the two
  // modes whose clicks pick points.
  editing_[index] = {};
  editing_[index].pointEditing =
      mode == CameraMode::LightCheck || mode == CameraMode::BallDirection;
  // Drops the picks, re-reads the settings, lays the points out and applies the gain again, on
  // the capture thread when the camera captures.
  ForgetUnsavedEdits(Camera(index));
  RequestCameraMode(Camera(index), mode);
  // Light check always runs with the iron. Both the combo and the core are switched, since setting
  // the combo's index does not fire its activated handler.
  if (mode == CameraMode::LightCheck) {
    controls_.club->setCurrentIndex(CLUB_IRON);
    ChangeClub(CLUB_IRON);
  }
  ShowModeControls(index);
}

void CTestKestrixDlg::ShowModeControls(int index) {
  CameraControls& c = controls_.cameras[index];
  // Hides every editing control first, then shows the set of the checked mode; game mode shows
  // none.
  for (QWidget* control : std::initializer_list<QWidget*>{
           c.left, c.right, c.top, c.bottom, c.reset, c.save, c.checkLight, c.viewFront,
           c.viewPopup, c.apply, c.brightnessLabel, c.brightness, c.brightnessSpin}) {
    control->hide();
  }
  c.viewFront->setChecked(false);
  CMainCamera& camera = Camera(index);
  // Leaving or entering any mode ends the front view, and m_windowMoved is raised for the camera
  // to act on.
  if (camera.m_viewFront) {
    camera.m_viewFront = 0;
    camera.m_windowMoved = true;
  }
  if (c.ballDirection->isChecked()) {
    for (QWidget* control : {c.left, c.right, c.top, c.bottom, c.reset, c.save}) control->show();
  }
  if (c.lightCheck->isChecked()) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{c.checkLight, c.viewFront, c.viewPopup, c.apply,
                                         c.brightnessLabel, c.brightness, c.brightnessSpin}) {
      control->show();
    }
  }
  if (c.clubArea->isChecked()) {
    // Club area mode shows only reset and apply.
    c.reset->show();
    c.apply->show();
  }
}

void CTestKestrixDlg::ChangeClub(int32_t clubType) {
  core_.SwitchClubType(clubType);
}

std::optional<QPoint> CTestKestrixDlg::CameraPixel(int index, QPoint client) const {
  const ViewSnapshot* view = ViewOf(index);
  // Before the camera has published a view, the bounds fall back to the fixed view size.
  const int w = view != nullptr ? view->width : console::kViewSize;
  const int h = view != nullptr ? view->height : console::kViewSize;
  const QPoint o = viewOrigins_[index];
  // Both edges count as inside. Example: with w of 640, a click at o.x + 640 maps to x 640.
  if (client.x() < o.x() || client.x() > o.x() + w || client.y() < o.y() ||
      client.y() > o.y() + h) {
    return std::nullopt;
  }
  // The result is relative to the view's top-left corner.
  return client - o;
}

void CTestKestrixDlg::mousePressEvent(QMouseEvent* event) {
  // A new press forgets the size of any earlier drag, so a click without movement cannot resize an
  // area.
  for (CameraEditing& e : editing_) e.dragSize = {};
  for (int index = 0; index < 2; ++index) {
    const std::optional<QPoint> pixel = CameraPixel(index, event->position().toPoint());
    if (!pixel) continue;
    CMainCamera& camera = Camera(index);
    CameraEditing& e = editing_[index];
    OperatorEdits edits = CurrentEdits(camera);
    // The camera is still re-reading its points and areas for a mode switch: click again.
    if (!edits.setPlaces) continue;
    if (e.pointEditing) {
      const ViewSnapshot* view = ViewOf(index);
      ViewSnapshot none;
      // edits is a copy: the pick reaches the camera only through the RequestEdits that follows.
      console::ClickPoint(edits, pixel->x(), pixel->y(),
                          controls_.cameras[index].ballDirection->isChecked(),
                          view != nullptr ? *view : none, camera.m_whiteNum.m_ballLevel);
      RequestEdits(camera, edits);
    }
    if (controls_.cameras[index].clubArea->isChecked()) {
      e.dragging = true;
      e.dragStart = *pixel;
      edits = CurrentEdits(camera);
      // The press sets only the area's corner; its width and height come from the drag, in
      // ResizeDraggedArea.
      CRectT& area = edits.ClubArea(camera.m_clubType);
      area.m_x = pixel->x();
      area.m_y = pixel->y();
      RequestEdits(camera, edits);
    }
  }
}

void CTestKestrixDlg::ResizeDraggedArea(int index) {
  const CameraEditing& e = editing_[index];
  // No resize until the pointer has moved right of and below the start, so a click alone keeps the
  // area's old size.
  if (e.dragSize.width() <= 0 || e.dragSize.height() <= 0) return;
  CMainCamera& camera = Camera(index);
  OperatorEdits edits = CurrentEdits(camera);
  if (!edits.setPlaces) return;
  // The area is the one of the club shown in the combo.
  CRectT& area = edits.ClubArea(controls_.club->currentIndex());
  area.m_width = e.dragSize.width();
  area.m_height = e.dragSize.height();
  RequestEdits(camera, edits);
}

void CTestKestrixDlg::mouseMoveEvent(QMouseEvent* event) {
  for (int index = 0; index < 2; ++index) {
    CameraEditing& e = editing_[index];
    if (!e.dragging) continue;
    const std::optional<QPoint> pixel = CameraPixel(index, event->position().toPoint());
    // Only moves down and to the right change the size; a move back above or left of the start
    // keeps the last size. Example: start (10,20) and pointer (50,45) give 40 by 25.
    if (pixel && pixel->x() > e.dragStart.x() && pixel->y() > e.dragStart.y()) {
      e.dragSize = QSize(pixel->x() - e.dragStart.x(), pixel->y() - e.dragStart.y());
    }
    // Called on every move, even one off the view, so the camera follows the last valid size at
    // once.
    ResizeDraggedArea(index);
  }
}

void CTestKestrixDlg::mouseReleaseEvent(QMouseEvent*) {
  for (int index = 0; index < 2; ++index) {
    // The release resizes once more, then ends the drag for both views.
    if (editing_[index].dragging) ResizeDraggedArea(index);
  }
  for (CameraEditing& e : editing_) e.dragging = false;
}

void CTestKestrixDlg::MoveCaptureWindow(int index, IntPoint step) {
  CMainCamera& camera = Camera(index);
  OperatorEdits edits = CurrentEdits(camera);
  // Steps add up in the edit; reset brings the position back to zero.
  edits.cameraPosition.x += step.x;
  edits.cameraPosition.y += step.y;
  edits.moveWindow = true;
  RequestEdits(camera, edits);
  // Unlike a club area, the window position goes to the settings file at once.
  console::SaveCameraSettings(this, camera);
}

void CTestKestrixDlg::Reset(int index) {
  CMainCamera& camera = Camera(index);
  OperatorEdits edits = CurrentEdits(camera);
  if (controls_.cameras[index].clubArea->isChecked()) {
    // While the camera re-reads its places, a reset is dropped; press again.
    if (!edits.setPlaces) return;
    // Only in the camera until the next save.
    edits.ClubArea(controls_.club->currentIndex()) = CRectT{};
    RequestEdits(camera, edits);
    return;
  }
  // Outside club area mode, reset puts the capture window back to its zero position and saves it.
  edits.cameraPosition = {};
  edits.moveWindow = true;
  RequestEdits(camera, edits);
  console::SaveCameraSettings(this, camera);
}

void CTestKestrixDlg::SaveBallDirection(int index) {
  CMainCamera& camera = Camera(index);
  const OperatorEdits edits = CurrentEdits(camera);
  // The markers are being re-read for a mode switch: press again once the camera has them.
  if (!edits.setPlaces) return;
  // The top marker is the fourth zig point and the bottom marker the second mat point.
  const CRectT& top = edits.zigPoints[3];
  const CRectT& bottom = edits.matPoints[1];
  const auto dx = static_cast<float>(bottom.m_x - top.m_x);
  const auto dy = static_cast<float>(bottom.m_y - top.m_y);
  // With both markers on one row the line has no direction and no length: keep what was saved.
  if (dy == 0.0f) {
    controls_.cameras[index].message->setText(kNoBallDirection);
    return;
  }
  // Angle from the vertical, in degrees, negated. Example: dx 10 and dy 100 give atan 0.0997 rad,
  // a zeroAngle of about -5.71.
  const float quotient = dx / dy;
  const float angle = std::atan(quotient);
  // A dx of zero stores a plain 0 rather than the negated atan result.
  camera.zeroAngle = dx == 0.0f ? 0.0f : static_cast<float>(-angle * 180.0 / 3.1415926535);
  // Inversely proportional to dy and truncated toward zero. Example: dy 189 gives 42; a negative
  // dy gives a negative value.
  camera.SetMeter(static_cast<int32_t>(42.0f * 189.0f / dy));
  // Saved here and again after the tee widths; a save asked while another waits joins it instead
  // of starting a second retry chain.
  console::SaveCameraSettings(this, camera);
  // The tee reference follows the capture window while it is moved; the view shows where.
  const ViewSnapshot* view = ViewOf(index);
  const CRectT tee = view != nullptr ? view->teeReference : camera.TeeReferenceRect();
  // Widths in view pixels: left is the tee's x minus the first zig point's x, right is the first
  // mat point's x minus the tee's x.
  camera.leftImageWidthFromTeePosition = static_cast<float>(tee.m_x - edits.zigPoints[0].m_x);
  camera.rightImageWidthFromTeePosition = static_cast<float>(edits.matPoints[0].m_x - tee.m_x);
  console::SaveCameraSettings(this, camera);
}
