// The console's writes of a camera's settings file. The file holds the camera's values, so it is
// written once the camera holds every edit asked of it: at once as a rule, and on a later turn of
// the window's event loop while the capture thread is busy (a shot analysis).
#pragma once

#include <QObject>

#include "camera/main_camera.h"

namespace console {

// window: the object whose event loop retries; a retry dies with it.
void SaveCameraSettings(QObject* window, CMainCamera& camera);

}  // namespace console
