// TextLayerOrder.cpp — the sorting order of an object's text (see the header).
#include "present/TextLayerOrder.h"

#include "platform/Log.h"

#include "ui/UI.h"

using namespace Engine;

void TextLayerOrder::Apply() {
    if (auto* mesh = GetComponent<UI::TextMesh>()) {
        mesh->SetSortingOrder(SortingOrder);
    } else if (auto* text = GetComponent<UI::Text>()) {
        text->SetSortingOrder(SortingOrder);
    } else {
        LogWarning("TextLayerOrder on \"" + GetGameObject().Name() + "\": no text on the object");
    }
}
