// UIFwd.h — forward declarations of the UI components, for headers that only hold references or
// pointers to them (include UI.h, or the component's own header, where they are used).
#pragma once

namespace Engine::UI {

class Button;
class Canvas;
class Graphic;
class Image;
class RectTransform;
class ScrollView;
class Text;
class TextMesh;

}  // namespace Engine::UI
