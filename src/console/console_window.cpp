/*
 * Runs the console's main window. The constructor wires timers, controls and the core's callbacks.
 * Initialise sets processor affinities, starts the cleanup and affinity-keeper threads, opens both
 * cameras through the core and fills the controls from their settings; timers then drive the
 * status display, the light-check ramps, the reported gain and reconnection. Shot records and
 * client commands arrive on other threads and are queued by invokeMethod onto the user-interface
 * thread. Every way out goes through done, whose Shutdown runs once and stops the timers, the
 * keeper and the core; the destructor then clears the callbacks and joins the threads.
 */
#include "console/console_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <chrono>
#include <ctime>
#include <filesystem>

#include "console/adjustment_fields.h"
#include "console/app_icon.h"
#include "console/camera_settings_save.h"
#include "console/camera_view.h"
#include "console/control_ids.h"
#include "console/data_cleanup.h"
#include "console/status_texts.h"
#include "platform/debug_output.h"
#include "platform/power_settings.h"
#include "platform/process_list.h"
#include "platform/thread_control.h"

namespace {

using console::CameraControls;

constexpr const char* kVersionText = "2.0.0.70";
constexpr const char* kCaption = "VarnokGolfV";
constexpr const char* kClientProcessFile = "process.txt";
constexpr const char* kPutterFlagFile = "putter.txt";
// Shown in each camera's message box, by index, while that camera is not open.
constexpr const char* kCameraMissing[2] = {"Check camera(1) line/usb(-1)",
                                           "Check camera(2) line/usb(-1)"};
// The status labels and the view repaint refresh every quarter second.
constexpr int kStatusPeriodMs = 250;
constexpr int kAutoBrightnessPeriodMs = 5000;
// Shared by camera reconnection and the client-link retry.
constexpr int kReconnectPeriodMs = 3000;
// Upper end of the brightness up-down; the lower end is 1.
constexpr int kGainRangeMax = 1000;
constexpr auto kLightCheckPause = std::chrono::milliseconds(100);

// The processor the console's worker threads share: the first of the sensor's three.
int WorkerProcessor() {
  // Example: 8 processors give 5; with 2 the result wraps to 31, the same bit SensorAffinityMask
  // takes first.
  return ((platform::ProcessorCount() - 3) % 32 + 32) % 32;
}

QString Number(int32_t value) {
  return QString::asprintf("%d", value);
}

}  // namespace

// core_ takes the working directory here; no camera opens until Initialise calls Start.
CTestKestrixDlg::CTestKestrixDlg(const std::string& workingDirectory)
    : core_(workingDirectory),
      workingDirectory_(workingDirectory),
      keeper_(clientName_),
      passwordLock_(this, workingDirectory) {
  setWindowIcon(console::AppIcon());
  // The paint covers the whole client area, so nothing is erased first and nothing flickers.
  setAttribute(Qt::WA_OpaquePaintEvent);
  console::BuildControls(this, controls_);
  statusTimer_.setObjectName("timer1000");
  lightCheckTimers_[0].setObjectName("timer1001");
  lightCheckTimers_[1].setObjectName("timer1004");
  autoBrightnessTimer_.setObjectName("timer1008");
  reconnectTimer_.setObjectName("timer1011");
  // All six timers are stopped together in Shutdown.
  for (QTimer* timer : {&statusTimer_, &lightCheckTimers_[0], &lightCheckTimers_[1],
                        &autoBrightnessTimer_, &reconnectTimer_, &clientLinkTimer_}) {
    timer->setParent(this);
  }
  // Light-check timers fire once; LightCheckTick starts them again only while the ramp is still
  // stepping.
  for (QTimer& timer : lightCheckTimers_) timer.setSingleShot(true);
  connect(&statusTimer_, &QTimer::timeout, this, &CTestKestrixDlg::StatusTick);
  connect(&lightCheckTimers_[0], &QTimer::timeout, this, [this] { LightCheckTick(0); });
  connect(&lightCheckTimers_[1], &QTimer::timeout, this, [this] { LightCheckTick(1); });
  connect(&autoBrightnessTimer_, &QTimer::timeout, this, &CTestKestrixDlg::AutoBrightnessTick);
  connect(&reconnectTimer_, &QTimer::timeout, this, &CTestKestrixDlg::ReconnectTick);
  connect(&clientLinkTimer_, &QTimer::timeout, this, [this] {
    // The retry stops as soon as the core reports the link up; a failed try waits for the next
    // timeout.
    if (core_.RetryClientLink()) clientLinkTimer_.stop();
  });
  for (int index = 0; index < 2; ++index) {
    ConnectEditing(index);
    ConnectCommands(index);
  }
  ConnectWindowCommands();
  // The static handlers get this window as their context, so the destructor clears each
  // registration before the window goes.
  core_.SetRecordObserver(&CTestKestrixDlg::OnRecord, this);
  core_.SetClubSelectionHooks(
      {&CTestKestrixDlg::OnClientGameMode, &CTestKestrixDlg::OnClientClubType, this});
  // Client codes heard by the listener run here, on the user-interface thread.
  core_.SetControlWake(&CTestKestrixDlg::OnControlWork, this);
}

CTestKestrixDlg::~CTestKestrixDlg() {
  // Shutdown first, so the capture threads have stopped before the hooks they call are cleared;
  // the worker threads are joined last.
  Shutdown();
  core_.SetControlWake(nullptr, nullptr);
  core_.SetRecordObserver(nullptr, nullptr);
  core_.SetClubSelectionHooks({});
  keeper_.Join();
  if (cleanup_.joinable()) cleanup_.join();
}

CMainCamera& CTestKestrixDlg::Camera(int index) {
  // Index 0 is the main camera, any other index the side camera.
  return index == 0 ? static_cast<CMainCamera&>(core_.mainCamera())
                    : static_cast<CMainCamera&>(core_.sideCamera());
}

void CTestKestrixDlg::Initialise() {
  platform::KeepProcessorsAwake();
  controls_.version->setText(kVersionText);
  QFont messageFont(QStringLiteral("Arial"));
  messageFont.setPixelSize(13);
  messageFont.setWeight(QFont::DemiBold);
  for (CameraControls& camera : controls_.cameras) camera.message->setFont(messageFont);
  // The sensor mask goes on the whole process before the worker threads start, and the client's
  // name is read before the keeper's first round.
  ApplySensorAffinity();
  ReadClientProcessName();
  console::ApplyClientAffinity(clientName_.Get());
  StartWorkerThreads();

  for (CameraControls& camera : controls_.cameras) {
    camera.simulate->hide();
    camera.simulateText->hide();
  }
  setWindowTitle(kCaption);

  // The window is pinned to the screen's corner; the main view's origin is fixed and the side
  // view's is derived from the controls.
  move(0, 0);
  resize(width(), console::kWindowHeight);
  viewOrigins_[0] = QPoint(46, 20);
  viewOrigins_[1] = console::SideViewOrigin(controls_);

  // Both cameras open through the core: the main camera first, then the side camera, wired to
  // each other; the putter flag and the client link are taken up there too.
  core_.Start();
  // Read right after Start, so the messages and the reconnect timer below follow each camera's
  // open state.
  const bool opened[2] = {core_.MainOpen(), core_.SideOpen()};
  CMainCamera& main = Camera(0);
  // Only auto gain on the main camera starts the reported-gain timer, which then updates both
  // cameras' labels; each camera with auto gain loses its light-check button.
  if (main.autoGain == 1) {
    autoBrightnessTimer_.start(kAutoBrightnessPeriodMs);
    controls_.cameras[0].checkLight->setEnabled(false);
  } else {
    controls_.cameras[0].autoBrightnessLabel->hide();
    controls_.cameras[0].autoBrightness->hide();
  }
  SelectComboFromSettings();
  if (Camera(1).autoGain == 1) {
    controls_.cameras[1].checkLight->setEnabled(false);
  } else {
    controls_.cameras[1].autoBrightnessLabel->hide();
    controls_.cameras[1].autoBrightness->hide();
  }
  for (int index = 0; index < 2; ++index) {
    if (opened[index]) continue;
    controls_.cameras[index].message->setText(kCameraMissing[index]);
    // Started for either missing camera; a second start only restarts the period.
    reconnectTimer_.start(kReconnectPeriodMs);
  }
  // The client link is retried on the same period until the core listens.
  if (!core_.ListeningToClient()) clientLinkTimer_.start(kReconnectPeriodMs);

  // Sets the combo without calling ChangeClub, since setCurrentIndex does not fire activated.
  controls_.club->setCurrentIndex(0);
  SetUpCameraConsole(0);
  // Filled from the main camera's members, through each field's format and member pointer.
  for (const console::AdjustmentField& field : console::kAdjustmentFields) {
    controls_.adjustments.at(field.id)->setText(
        QString::asprintf(field.format, static_cast<double>(main.*field.member)));
  }
  SetUpCameraConsole(1);

  statusTimer_.start(kStatusPeriodMs);
  // The window starts minimised, so paintEvent draws only the icon until it is restored.
  setWindowState(windowState() | Qt::WindowMinimized);

  std::error_code noFlag;
  // Only the flag file's existence counts; an error while checking reads as no flag.
  if (std::filesystem::exists(std::filesystem::path(workingDirectory_) / kPutterFlagFile, noFlag)) {
    ShowClubType(CLUB_PUTTER);
  }
}

void CTestKestrixDlg::SelectComboFromSettings() {
  const CMainCamera& main = Camera(0);
  // Maps -1 to "Both", 1 to "Right" and 0 to "Left", matching the handler's table; any other value
  // leaves the combo as it was.
  switch (main.isRightHand) {
    case -1:
      controls_.scanType->setCurrentIndex(0);
      break;
    case 0:
      controls_.scanType->setCurrentIndex(2);
      break;
    case 1:
      controls_.scanType->setCurrentIndex(1);
      break;
    default:
      break;
  }
  // A driverReady other than 0 or 1 leaves the combo as it was.
  if (main.driverReady == 0) controls_.driverReady->setCurrentIndex(0);
  if (main.driverReady == 1) controls_.driverReady->setCurrentIndex(1);
}

void CTestKestrixDlg::SetUpCameraConsole(int index) {
  CameraControls& c = controls_.cameras[index];
  const CMainCamera& camera = Camera(index);
  c.brightness->setText(Number(camera.gain));
  {
    // Start-up places the up-down without writing the edit again.
    const QSignalBlocker quiet(c.brightnessSpin);
    // Range before value: a gain above the spin box's old range would otherwise be clamped.
    c.brightnessSpin->setRange(1, kGainRangeMax);
    c.brightnessSpin->setValue(camera.gain);
  }
  c.ballDirection->setChecked(false);
  c.lightCheck->setChecked(false);
  c.clubArea->setChecked(false);
  c.gameMode->setChecked(true);
  console::PlaceViewButtons(c, viewOrigins_[index], console::kViewSize, console::kViewSize);
  // Game mode: none of the editing controls around the view.
  ShowModeControls(index);
}

const ViewSnapshot* CTestKestrixDlg::ViewOf(int index) const {
  const CMainCamera& camera = index == 0 ? core_.mainCamera() : core_.sideCamera();
  // Null until the capture thread has published a view; callers fall back then.
  return camera.m_view.Latest();
}

void CTestKestrixDlg::ApplySensorAffinity() {
  const uint32_t mask = console::SensorAffinityMask(platform::ProcessorCount());
  // A failure is only logged; the process keeps the affinity it had.
  if (!platform::SetProcessAffinityMask(platform::CurrentProcessId(), mask)) {
    platform::OutputDebugStringA("-> SetProcessAffinityMask - error <-\n");
  }
}

void CTestKestrixDlg::ReadClientProcessName() {
  QFile file(QString::fromStdString(
      (std::filesystem::path(workingDirectory_) / kClientProcessFile).string()));
  // Without the file the name stays empty, and ApplyClientAffinity then does nothing.
  if (!file.open(QIODevice::ReadOnly)) return;
  // At most kBufferSize bytes; FromFileBytes cuts them down to the name.
  const QByteArray bytes = file.read(console::ClientProcessName::kBufferSize);
  clientName_.Set(console::ClientProcessName::FromFileBytes(bytes.toStdString()));
}

void CTestKestrixDlg::StartWorkerThreads() {
  const std::string folder = workingDirectory_;
  // The folder is copied into the thread, so the cleanup does not read the window's member.
  cleanup_ = std::thread([folder] { console::CleanDataFolder(folder, std::time(nullptr)); });
  keeper_.Start();
  // Both workers share one processor. They are pinned after starting, so each may run briefly
  // elsewhere first.
  for (std::thread* worker : {&cleanup_, &keeper_.thread()}) {
    if (!platform::SetSingleProcessorAffinity(*worker, WorkerProcessor())) {
      platform::OutputDebugStringA("-> SetThreadAffinityMask CTestKestrixDlgT - error <-\n");
    }
  }
}

void CTestKestrixDlg::StatusTick() {
  for (int index = 0; index < 2; ++index) {
    const CMainCamera& camera = Camera(index);
    CameraControls& c = controls_.cameras[index];
    // Asks only for a repaint of each view's area; paintEvent does the drawing.
    update(QRect(viewOrigins_[index], QSize(camera.FrameWidth(), camera.FrameHeight())));
    c.fps->setText(QString::asprintf("%d (%.2f)",
                                     static_cast<int>(camera.m_capture.m_framesLastSecond),
                                     static_cast<double>(camera.m_capture.m_fpsForFrame2Frame)));
    c.ballStatus->setText(console::BallStateName(camera.m_watch.m_ballState));
    if (index == 0) {
      const char* path = console::ClubPathName(camera.m_clubPathClass);
      // An empty name leaves the last club path shown.
      if (path[0] != '\0') controls_.clubPath->setText(path);
    }
    c.status->setText(Number(camera.m_capture.m_statusCode));
  }
}

void CTestKestrixDlg::StartLightCheck(int index) {
  CameraControls& c = controls_.cameras[index];
  c.message->clear();
  // No ramp while the front view is on.
  if (c.viewFront->isChecked()) return;
  lightCheckTimers_[index].stop();
  std::this_thread::sleep_for(kLightCheckPause);
  CMainCamera& camera = Camera(index);
  ramps_[index].Start(camera);
  c.brightness->setText(Number(camera.gain));
  lightCheckTimers_[index].start(LightCheckRamp::kStepMs);
  c.message->setText(LightCheckRamp::Message(RampOutcome::kStepping));
}

void CTestKestrixDlg::LightCheckTick(int index) {
  // Stopped first; it is started again below only while the ramp is still stepping.
  lightCheckTimers_[index].stop();
  CMainCamera& camera = Camera(index);
  CameraControls& c = controls_.cameras[index];
  const RampOutcome outcome = ramps_[index].Step(camera);
  // Only a changed gain is saved; kCannotChange also leaves the brightness text as it was.
  if (outcome == RampOutcome::kChanged) console::SaveCameraSettings(this, camera);
  if (outcome != RampOutcome::kCannotChange) c.brightness->setText(Number(camera.gain));
  if (outcome == RampOutcome::kStepping) lightCheckTimers_[index].start(LightCheckRamp::kStepMs);
  c.message->setText(LightCheckRamp::Message(outcome));
}

void CTestKestrixDlg::AutoBrightnessTick() {
  for (int index = 0; index < 2; ++index) {
    controls_.cameras[index].autoBrightness->setText(Number(Camera(index).ReadReportedGain()));
  }
}

void CTestKestrixDlg::ReconnectTick() {
  // The core decides; kTooFewConnected waits for the next tick and leaves the messages as they
  // are.
  switch (core_.ReconnectTick()) {
    case SensorCore::Reconnect::kTooFewConnected:
      return;
    case SensorCore::Reconnect::kBothOpen:
      for (CameraControls& c : controls_.cameras) c.message->clear();
      reconnectTimer_.stop();
      return;
    case SensorCore::Reconnect::kStillMissing:
      for (int index = 0; index < 2; ++index) {
        controls_.cameras[index].message->setText(kCameraMissing[index]);
      }
      return;
  }
}

void CTestKestrixDlg::RunControlCommands() {
  core_.RunControlCommands();
  // A close asked by the client ends the dialog through done, like the close box.
  if (core_.CloseRequested()) done(QDialog::Accepted);
}

void CTestKestrixDlg::Shutdown() {
  // Runs once; the later calls, from done and from the destructor, return here.
  if (shutDown_) return;
  shutDown_ = true;
  // A camera dialog that is up is rejected, so its exec returns and ViewPopup clears checkCamera_.
  if (checkCamera_ != nullptr) checkCamera_->reject();
  keeper_.Stop();
  for (QTimer* timer : {&statusTimer_, &lightCheckTimers_[0], &lightCheckTimers_[1],
                        &autoBrightnessTimer_, &reconnectTimer_, &clientLinkTimer_}) {
    timer->stop();
  }
  // Stops the main camera, then the side camera, waiting for each capture thread, and deletes
  // "putter.txt".
  core_.Shutdown();
}

// Every command that ends the dialog (the close box and Esc cancel, Enter's default command,
// the client's close, a signal) ends it through here.
void CTestKestrixDlg::done(int) {
  // A prompt that is up must not hold the closing window for its twenty seconds.
  passwordLocked_ = false;
  passwordLock_.Dismiss();
  Shutdown();
  // Always Accepted, whatever result was asked for.
  QDialog::done(QDialog::Accepted);
}

// The close box, also for a window that is not shown (minimised, or never shown).
void CTestKestrixDlg::closeEvent(QCloseEvent* event) {
  // done has already closed the dialog; accepting the event lets the close go on.
  done(QDialog::Accepted);
  event->accept();
}

void CTestKestrixDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter accepts, which ends in done; other keys, Esc among them, go to QDialog's own handling.
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// On a capture thread: the record waits in a mailbox and the window is told.
void CTestKestrixDlg::OnRecord(int32_t sensorType, const ShotResultRecord& record, void* context) {
  // The side camera's records are told on the debug output only (by the core).
  if (sensorType != SENSOR_MAIN) return;
  auto* window = static_cast<CTestKestrixDlg*>(context);
  (record.m_HAngle != kNotMeasured ? window->shot_ : window->clubNotice_).Put(record);
  // Queued, so ShowRecords runs on the user-interface thread, not on the capture thread that
  // called here.
  QMetaObject::invokeMethod(window, "ShowRecords", Qt::QueuedConnection);
}

// On the listener's or a signal's thread.
void CTestKestrixDlg::OnControlWork(void* context) {
  QMetaObject::invokeMethod(static_cast<CTestKestrixDlg*>(context), "RunControlCommands",
                            Qt::QueuedConnection);
}

void CTestKestrixDlg::ShowRecords() {
  ShotResultRecord record;
  // Each mailbox is taken once per call, and both may hold a record.
  if (shot_.Take(record)) {
    const auto show = [](QLabel* field, float value) {
      field->setText(QString::asprintf("%.2f", static_cast<double>(value)));
    };
    show(controls_.speed, record.m_speed);
    show(controls_.hAngle, record.m_HAngle);
    show(controls_.vAngle, record.m_VAngle);
    show(controls_.sideSpin, record.m_sideSpin);
    show(controls_.backSpin, record.m_backSpin);
  }
  // The club type travels in the vertical angle as a float and is truncated to an int.
  if (clubNotice_.Take(record)) ShowClubType(static_cast<int32_t>(record.m_VAngle));
}

// The combo's change handler is connected to the operator's choice (activated) only, so a club
// shown here is not switched to once more.
void CTestKestrixDlg::ShowClubType(int32_t clubType) {
  // Types outside the combo's items are ignored.
  if (clubType < 0 || clubType >= controls_.club->count()) return;
  controls_.club->setCurrentIndex(clubType);
}

// Both cameras through the handler of their "game mode" boxes, as if the operator had clicked
// them: boxes, editing state, the controls around the views and the camera switch go together.
void CTestKestrixDlg::OnClientGameMode(void* context) {
  auto* window = static_cast<CTestKestrixDlg*>(context);
  for (int index = 0; index < 2; ++index) window->SelectMode(index, CameraMode::Game);
}

void CTestKestrixDlg::OnClientClubType(int32_t clubType, void* context) {
  static_cast<CTestKestrixDlg*>(context)->ShowClubType(clubType);
}

void CTestKestrixDlg::paintEvent(QPaintEvent*) {
  QPainter window(this);
  // A minimised window shows only its icon, centred.
  if (isMinimized()) {
    const QIcon icon = windowIcon();
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    icon.paint(&window, QRect((width() - size) / 2, (height() - size) / 2, size, size));
    return;
  }
  // Qt paints a window into its back buffer and shows it whole, so nothing flickers; the paint
  // covers the whole client area, so no background is erased before it.
  window.fillRect(rect(), palette().color(QPalette::Button));
  for (int index = 0; index < 2; ++index) {
    CMainCamera& camera = Camera(index);
    const ViewSnapshot* view = camera.m_view.Latest();
    // A camera that has not published a view leaves its area as plain background.
    if (view == nullptr) continue;
    const CameraControls& c = controls_.cameras[index];
    const console::ViewModes modes{c.gameMode->isChecked(), c.lightCheck->isChecked(),
                                   c.ballDirection->isChecked()};
    console::PaintCameraView(window, *view, viewOrigins_[index], modes,
                             {camera.m_whiteNum.m_ballSizeX, camera.m_whiteNum.m_ballSizeY});
  }
  // Next is called for both cameras after painting, even for one with no view.
  for (int index = 0; index < 2; ++index) Camera(index).m_view.Next();
}

void CTestKestrixDlg::LockWithPassword() {
  passwordLocked_ = true;
  // Queued, so the prompt opens after the current event has returned.
  QMetaObject::invokeMethod(&passwordLock_, &console::PasswordLock::AskNow, Qt::QueuedConnection);
}

// Every activation and every minimise or restore goes past the password lock.
void CTestKestrixDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // While unlocked, window changes pass without a prompt.
  if (!passwordLocked_) return;
  if (event->type() == QEvent::WindowStateChange || event->type() == QEvent::ActivationChange) {
    passwordLock_.OnWindowChange();
  }
}
