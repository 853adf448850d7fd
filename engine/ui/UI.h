// UI.h — the engine's user interface: include this one to build menus, HUDs and labels.
//
//     GameObject& canvasObj = CreateObject("Canvas");
//     canvasObj.AddComponent<UI::Canvas>();                        // screen canvas, 1080 × 1920 units
//     GameObject& btn = CreateObject("ButtonPause", &canvasObj.GetTransform());
//     auto& rt = btn.AddComponent<UI::RectTransform>();
//     rt.SetAnchors({1, 1}, {1, 1});                               // top-right corner
//     rt.SetPivot({1, 1});
//     rt.SetSizeDelta({160, 160});
//     rt.SetAnchoredPosition({-20, -20});
//     btn.AddComponent<UI::Image>().SetSprite(pauseSprite);
//     btn.AddComponent<UI::Button>().OnClick().AddListener([this] { OnClickPauseButton(); });
//     GameObject& label = CreateObject("Text", &btn.GetTransform());
//     auto& lrt = label.AddComponent<UI::RectTransform>();
//     lrt.SetAnchors({0, 0}, {1, 1});                              // stretch over the button
//     lrt.SetSizeDelta({0, 0});
//     label.AddComponent<UI::Text>().SetText("¿Pausa?");
//
// Pieces (each header carries its own contract):
//   RectMath.h      Rect, RectLayout, TextAnchor: the pure layout arithmetic
//   RectTransform.h anchors, offsets, pivot, anchored position; world/screen corners; screen →
//                   local point conversion
//   Canvas.h        screen canvas (reference 1080 × 1920, scale = view height / 1920) or world canvas;
//                   draws its graphics in hierarchy order above the world
//   Graphic.h       colour, button tint, raycast target, sorting override
//   Image.h         sprite or colour; Simple, Sliced, Tiled, Filled (horizontal, vertical, radial)
//   Text.h          UTF-8 label; nine alignments; size in canvas units; wrap; best fit
//   Button.h        click handlers, interactable, tinted looks
//   EventSystem.h   touch routing, topmost-first hit-testing, IsPointerOverUI
//   Focus.h         keyboard and gamepad focus over the front panel's buttons, and its ring
//   TextMesh.h      world-space text on world objects (brick numbers, floating scores)
//   ClickEvent.h    the multicast handler list
//   BindClick.h     a click bound to a component's member function, safe once the component is gone
//   ScrollView.h    a dragged / wheel-scrolled viewport with inertia, an elastic edge and a bar
//   UIFwd.h         the components' forward declarations, for headers that only refer to them
//
// What you must not do: move or scale a screen canvas's own object (the canvas drives it), keep
// raw pointers to UI components across frames (use Ref<T>), or change the UI from a click handler
// of a button that you destroy in the same handler and then touch again.
#pragma once

#include "ui/BindClick.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/ClickEvent.h"
#include "ui/EventSystem.h"
#include "ui/Focus.h"
#include "ui/Graphic.h"
#include "ui/Image.h"
#include "ui/RectMath.h"
#include "ui/RectTransform.h"
#include "ui/ScrollView.h"
#include "ui/Text.h"
#include "ui/TextMesh.h"
