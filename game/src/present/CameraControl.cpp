// CameraControl.cpp — the main camera's view size (see the header).
#include "present/CameraControl.h"

#include "platform/Log.h"

#include <cmath>

using namespace Engine;

void CameraControl::Start() {
    Camera* cam = Camera::Main();
    if (!cam) {
        LogWarning("CameraControl on \"" + GetGameObject().Name() + "\": the scene has no main camera");
        return;
    }
    // Written as a negated comparison so that NaN is refused too; orthoSize <= 0 would be false
    // for NaN and let it through.
    if (!(orthoSize > 0)) {
        LogError("CameraControl on \"" + GetGameObject().Name() + "\": orthoSize must be positive, keeping " +
                 std::to_string(cam->OrthographicSize()));
        return;
    }
    cam->SetOrthographicSize(orthoSize);
    // The tolerance absorbs float rounding. An aspect of 0.6 differs from 0.5625 by 0.0375 and is
    // logged, with orthoSize already applied.
    if (std::fabs(aspect - cam->Aspect()) > 1e-4f)
        LogWarning("CameraControl on \"" + GetGameObject().Name() + "\": aspect " + std::to_string(aspect) +
                   " asked, the view stays 9:16");
}
