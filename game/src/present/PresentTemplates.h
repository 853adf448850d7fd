// PresentTemplates.h — templates of the presentation helpers, for the scene builders: the one-shot
// sound player (the radial loading indicator is the scene kit's MakeRadialProgressTemplate).
//
// Contract:
//   - MakeAudioExtraTemplate: an AudioSource and an AudioExtraControl; clone it, then call
//     PlaySound in the same frame.
#pragma once

#include "core/Engine.h"

// The one-shot sound player.
Engine::Template MakeAudioExtraTemplate();
