// PresentTemplates.cpp — the presentation helpers' templates (see the header).
#include "present/PresentTemplates.h"

#include "present/AudioExtraControl.h"
#include "ui/UI.h"

using namespace Engine;

Template MakeAudioExtraTemplate() {
    return {"AudioExtra", [](GameObject& o) {
                o.AddComponent<AudioSource>();
                o.AddComponent<AudioExtraControl>();
            }};
}
