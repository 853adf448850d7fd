#include "ui/Notice.h"

#include <algorithm>

#include "core/Engine.h"
#include "io/Application.h"
#include "ui/UI.h"

namespace Engine::UI {

namespace {

constexpr const char* NoticeObjectName = "Notice";
constexpr float FadeSeconds = 0.3f;

// Fades the notice in and out on real time and removes it when its time is up.
class NoticeFade : public Component {
public:
    NoticeFade(float seconds, Ref<Image> panel, Ref<Text> label)
        : _seconds(std::max(seconds, 2 * FadeSeconds)), _panel(panel), _label(label) {}

    void Update() override {
        _elapsed += Time::UnscaledDeltaTime();
        float alpha = std::min({1.f, _elapsed / FadeSeconds, (_seconds - _elapsed) / FadeSeconds});
        alpha = std::max(alpha, 0.f);
        if (auto* p = _panel.Get()) p->SetColor({0.05f, 0.07f, 0.16f, 0.88f * alpha});
        if (auto* l = _label.Get()) l->SetColor({1, 1, 1, alpha});
        if (_elapsed >= _seconds) Destroy(&GetGameObject());
    }

private:
    float _seconds;
    float _elapsed = 0;
    Ref<Image> _panel;
    Ref<Text> _label;
};

}  // namespace

void ShowNotice(const std::string& text, float seconds, float bottom) {
    if (GameObject* old = Find(NoticeObjectName)) Destroy(old);
    GameObject& root = CreateObject(NoticeObjectName);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(30000);  // above every panel of the game

    GameObject& panelObj = CreateObject("NoticePanel", &root.GetTransform());
    auto& rt = panelObj.AddComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0}, {0.5f, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta({860, 130});
    rt.SetAnchoredPosition({0, bottom});
    auto& panel = panelObj.AddComponent<Image>();
    panel.SetRaycastTarget(false);

    GameObject& labelObj = CreateObject("NoticeText", &panelObj.GetTransform());
    auto& lrt = labelObj.AddComponent<RectTransform>();
    lrt.SetAnchors({0, 0}, {1, 1});
    lrt.SetSizeDelta({-40, 0});
    auto& label = labelObj.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(52);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetBestFit(true);
    label.SetRaycastTarget(false);

    root.AddComponent<NoticeFade>(seconds, Ref<Image>(panel), Ref<Text>(label));
}

void InstallNoticeHandler() {
    Io::SetNoticeHandler([](std::string text) {
        if (Runtime::CurrentOrNull()) ShowNotice(text);
    });
}

}  // namespace Engine::UI
