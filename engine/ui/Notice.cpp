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
    NoticeFade(float seconds, Ref<Image> panel, Ref<Text> label, Ref<Text> detail)
        : _seconds(std::max(seconds, 2 * FadeSeconds)), _panel(panel), _label(label), _detail(detail) {}

    void Update() override {
        _elapsed += Time::UnscaledDeltaTime();
        float alpha = std::min({1.f, _elapsed / FadeSeconds, (_seconds - _elapsed) / FadeSeconds});
        alpha = std::max(alpha, 0.f);
        if (auto* p = _panel.Get()) p->SetColor({0.05f, 0.07f, 0.16f, 0.88f * alpha});
        if (auto* l = _label.Get()) l->SetColor({1, 1, 1, alpha});
        if (auto* d = _detail.Get()) d->SetColor({0.55f, 0.89f, 0.89f, alpha});  // the menus' cyan
        if (_elapsed >= _seconds) Destroy(&GetGameObject());
    }

private:
    float _seconds;
    float _elapsed = 0;
    Ref<Image> _panel;
    Ref<Text> _label;
    Ref<Text> _detail;  // empty without a detail line
};

}  // namespace

void ShowNotice(const std::string& text, float seconds, float bottom, const std::string& detail) {
    if (GameObject* old = Find(NoticeObjectName)) Destroy(old);
    GameObject& root = CreateObject(NoticeObjectName);
    auto& canvas = root.AddComponent<Canvas>();
    canvas.SetSortingOrder(30000);  // above every panel of the game

    const bool twoLines = !detail.empty();
    GameObject& panelObj = CreateObject("NoticePanel", &root.GetTransform());
    auto& rt = panelObj.AddComponent<RectTransform>();
    rt.SetAnchors({0.5f, 0}, {0.5f, 0});
    rt.SetPivot({0.5f, 0});
    rt.SetSizeDelta(twoLines ? Vec2{1000, 180} : Vec2{860, 130});
    rt.SetAnchoredPosition({0, bottom});
    auto& panel = panelObj.AddComponent<Image>();
    panel.SetRaycastTarget(false);

    // The message over the upper part when a detail line goes below it, else the whole panel.
    GameObject& labelObj = CreateObject("NoticeText", &panelObj.GetTransform());
    auto& lrt = labelObj.AddComponent<RectTransform>();
    lrt.SetAnchors({0, twoLines ? 0.5f : 0.f}, {1, 1});
    lrt.SetSizeDelta({-40, twoLines ? -16.f : 0.f});
    lrt.SetAnchoredPosition({0, twoLines ? -8.f : 0.f});
    auto& label = labelObj.AddComponent<Text>();
    label.SetText(text);
    label.SetFontSize(twoLines ? 44 : 52);
    label.SetAlignment(TextAnchor::MiddleCenter);
    label.SetBestFit(true);
    label.SetRaycastTarget(false);

    Ref<Text> detailRef;
    if (twoLines) {
        // One unbroken line (an address must not break inside), shrunk to the panel's width.
        GameObject& detailObj = CreateObject("NoticeDetail", &panelObj.GetTransform());
        auto& drt = detailObj.AddComponent<RectTransform>();
        drt.SetAnchors({0, 0}, {1, 0.5f});
        drt.SetSizeDelta({-40, -16});
        drt.SetAnchoredPosition({0, 8});
        auto& d = detailObj.AddComponent<Text>();
        d.SetText(detail);
        d.SetFont("DejaVuSans");
        d.SetFontSize(40);
        d.SetAlignment(TextAnchor::MiddleCenter);
        d.SetWrap(false);
        d.SetBestFit(true);
        d.SetBestFitMinSize(1);
        d.SetRaycastTarget(false);
        detailRef = Ref<Text>(d);
    }

    root.AddComponent<NoticeFade>(seconds, Ref<Image>(panel), Ref<Text>(label), detailRef);
}

void InstallNoticeHandler() {
    Io::SetNoticeHandler([](std::string text) {
        // A notice that arrives while no engine is running is dropped.
        if (Runtime::CurrentOrNull()) ShowNotice(text);
    });
}

}  // namespace Engine::UI
