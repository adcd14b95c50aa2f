#include "console/camera_settings_save.h"

#include <QTimer>

#include "camera/operator_edits.h"

namespace console {

namespace {

constexpr int kRetryMs = 20;

void RetryUntilSaved(QObject* window, CMainCamera& camera) {
  if (SaveWaitingSettings(camera)) return;
  QTimer::singleShot(kRetryMs, window, [window, &camera] { RetryUntilSaved(window, camera); });
}

}  // namespace

void SaveCameraSettings(QObject* window, CMainCamera& camera) {
  // One retry chain per camera: a save asked while another waits is the same write.
  const bool retrying = SaveWaiting(camera);
  if (SaveSettingsOnceTaken(camera) || retrying) return;
  QTimer::singleShot(kRetryMs, window, [window, &camera] { RetryUntilSaved(window, camera); });
}

}  // namespace console
