// PresentTemplates.h — templates of the presentation helpers, for the scene builders: the radial
// loading indicator a CanvasControl clones, and the one-shot sound player.
//
// Contract:
//   - MakeRadialProgressTemplate: a canvas object (RectTransform, 120 × 120 units) with children
//     "Back", "Fill" (a Filled, Radial360 image; its fill amount is the load progress) and
//     "Frame"; the menus colour the images and set the fill.
//   - MakeAudioExtraTemplate: an AudioSource and an AudioExtraControl; clone it, then call
//     PlaySound in the same frame.
#pragma once

#include "core/Engine.h"

// The radial progress indicator.
Engine::Template MakeRadialProgressTemplate();
// The one-shot sound player.
Engine::Template MakeAudioExtraTemplate();
