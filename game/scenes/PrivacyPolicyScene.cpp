// PrivacyPolicyScene.cpp — the offline privacy page: a header with the title and the back button
// (PrivacyPolicyBackButton, which the back key also triggers) over a scrolling column of the
// policy's paragraphs in the player's language. On the desktop the paragraph on removing the data
// is followed by the folder the save really is in.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GameCore/Core.h"
#include "SceneNames.h"
#include "menu/MenuSupport.h"
#include "menu/PrivacyPolicyBackButton.h"
#include "scenes/MenuSceneParts.h"
#include "scenes/MenuScenes.h"
#include "scenes/SceneKit.h"

using namespace Engine;
using namespace SceneKit;
using namespace MenuSceneParts;

namespace {

constexpr float HeaderHeight = 190;
constexpr float ColumnWidth = 920;
constexpr int Paragraphs = 7;  // texts "privacy_1" to "privacy_7"

// Code points of a UTF-8 text.
int CodePoints(const std::string& s) {
    int n = 0;
    for (unsigned char ch : s)
        if ((ch & 0xC0) != 0x80) ++n;
    return n;
}

// Lines the text takes when wrapped at width, from a generous average glyph width (bold glyphs are
// wider): the page is laid out before anything is drawn, so it errs towards a little extra space.
int EstimatedLines(const std::string& text, float fontSize, float width, bool bold) {
    const float glyph = fontSize * (bold ? 0.7f : 0.54f);
    const int perLine = std::max(1, int(width / glyph));
    int lines = 1, used = 0;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(' ', at);
        if (end == std::string::npos) end = text.size();
        const int word = CodePoints(text.substr(at, end - at));
        if (used > 0 && used + 1 + word > perLine) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        at = end + 1;
    }
    return lines;
}

#ifndef __EMSCRIPTEN__
// The folder of the save as the player would type it: the home folder written "~".
std::string SaveFolderForPlayer() {
    const std::filesystem::path folder = GameCore::Core::Instance().DatabasePath().parent_path();
    const std::string text = folder.string();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string h = std::filesystem::path(home).lexically_normal().string();
        while (h.size() > 1 && h.back() == '/') h.pop_back();
        if (h != "/" && text.rfind(h, 0) == 0 && (text.size() == h.size() || text[h.size()] == '/'))
            return "~" + text.substr(h.size());
    }
    return text;
}
#endif

}  // namespace

void BuildPrivacyPolicyScene(Scene&) {
    Transform& canvas = BeginMenuScene(false);  // the page loads nothing in the background
    UI::ScrollView& view = AddVerticalScrollView(ObjectNames::ScrollViewPolicy, canvas, HeaderHeight);
    Transform& content = view.Content->GetTransform();
    float y = -60;
    auto paragraph = [&](const std::string& name, const std::string& text, bool heading, Color colour) {
        const float size = heading ? 50.f : 40.f;
        const float height = float(EstimatedLines(text, size, ColumnWidth, heading)) * size * 1.25f;
        GameObject& p = UiAt(name.c_str(), content, {0.5f, 1}, {0, y}, {ColumnWidth, height}, {0.5f, 1});
        auto& t = AddText(p, text, size, colour, UI::TextAnchor::UpperLeft);
        if (!heading) t.SetFont("DejaVuSans");
        y -= height + 44;
    };
    for (int i = 1; i <= Paragraphs; ++i) {
        const std::string name = "Paragraph" + std::to_string(i);
        const std::string key = "privacy_" + std::to_string(i);
#ifdef __EMSCRIPTEN__
        paragraph(name, GameText(i == 6 ? key + "_web" : key), i == 1, i == 1 ? Gold : PanelText);
#else
        paragraph(name, GameText(key), i == 1, i == 1 ? Gold : PanelText);
        if (i == 6) paragraph(ObjectNames::SaveFolder, SaveFolderForPlayer(), false, Gold);
#endif
    }
    view.Content->SetSizeWithCurrentAnchors(1, -y + 60);

    Header header = AddHeader(canvas, HeaderHeight, ObjectNames::ButtonBack);
    header.title->SetText(GameText("menu_options_privacy"));
    GameObject& back = header.back->GetGameObject();
    back.AddComponent<AudioSource>();  // the click, given by the registry when the page starts
    back.AddComponent<PrivacyPolicyBackButton>();
    // Opened because the web page could not be: its address, as the menu would have shown it.
    if (TakePrivacyPageNotice()) ShowLinkNotice(PrivacyUrl());
}
