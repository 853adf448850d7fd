// DemoScene.cpp — the engine demo, and the smallest example of a scene: a camera, static walls,
// dynamic circles that bounce and flash, a packaged sprite that spins, and a UI button whose
// clicks a label counts.
#include <cmath>
#include <string>
#include <vector>

#include "Scenes.h"
#include "core/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "ui/UI.h"

using namespace Engine;

namespace {

// A round sprite drawn in code, so the demo needs no art beyond the one packaged sprite.
SpritePtr DiscSprite(Color color, int px) {
    std::vector<uint32_t> argb(size_t(px) * size_t(px));
    float r = px * 0.5f;
    for (int y = 0; y < px; ++y)
        for (int x = 0; x < px; ++x) {
            float dx = x + 0.5f - r, dy = y + 0.5f - r;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp(r - d, 0.f, 1.f);  // one pixel of soft edge
            float shade = 1.f - 0.35f * std::clamp((dx + dy) / (2 * r), 0.f, 1.f);
            auto ch = [&](float c) { return uint32_t(std::lround(std::clamp(c * shade, 0.f, 1.f) * 255)); };
            argb[size_t(y) * size_t(px) + size_t(x)] = (uint32_t(std::lround(a * 255)) << 24) |
                                                       (ch(color.r) << 16) | (ch(color.g) << 8) | ch(color.b);
        }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "disc";
    sprite->texture = Render::Texture::FromPixels(px, px, argb);
    sprite->region = {0, 0, px, px};
    sprite->pixelsPerUnit = float(px);  // one world unit across
    return sprite;
}

// Keeps a circle at its speed and flashes it brighter for a moment at every bounce.
class Bouncer : public Component {
public:
    float Speed = 4;

protected:
    void Awake() override {
        _rb = GetComponent<Rigidbody2D>();
        _sr = GetComponent<SpriteRenderer>();
    }
    void Update() override {
        Vec2 v = _rb->Velocity();
        if (v.SqrMagnitude() > 0) _rb->SetVelocity(v.Normalized() * Speed);
    }
    void OnCollisionEnter2D(const Collision2D&) override {
        StopAllRoutines();
        StartRoutine(Flash());
    }

private:
    Routine Flash() {
        static const int bright = Material::PropertyToID("_HsvBright");
        _sr->GetMaterial().SetFloat(bright, 1.8f);
        co_await WaitForSeconds{0.12f};
        _sr->GetMaterial().SetFloat(bright, 1.f);
    }
    Rigidbody2D* _rb = nullptr;
    SpriteRenderer* _sr = nullptr;
};

// Turns its object at a steady rate.
class Spinner : public Component {
public:
    float DegreesPerSecond = 45;

protected:
    void Update() override {
        Transform& t = GetTransform();
        t.SetLocalRotation(t.LocalRotation() + DegreesPerSecond * Time::DeltaTime());
    }
};

// Counts the button's clicks on the label.
class ClickCounter : public Component {
public:
    Ref<UI::Text> Label;
    void OnClick() {
        ++_clicks;
        if (Label) Label->SetText("Clicks: " + std::to_string(_clicks));
    }

private:
    int _clicks = 0;
};

void AddWall(const char* name, Vec2 center, Vec2 size) {
    GameObject& wall = CreateObject(name);
    wall.SetLayer(8);
    wall.GetTransform().SetPosition(center);
    wall.AddComponent<BoxCollider2D>().SetSize(size);
}

}  // namespace

void BuildDemoScene(Scene&) {
    GameObject& cam = CreateObject("Main Camera");
    cam.AddComponent<Camera>().SetBackgroundColor(Color::Hex(0x1B2140));

    // The walls sit just outside the 5.625 × 10 view.
    const float hw = 2.8125f, hh = 5.f, t = 0.5f;
    AddWall("WallLeft", {-hw - t / 2, 0}, {t, 2 * hh + 2 * t});
    AddWall("WallRight", {hw + t / 2, 0}, {t, 2 * hh + 2 * t});
    AddWall("WallTop", {0, hh + t / 2}, {2 * hw, t});
    AddWall("WallBottom", {0, -hh - t / 2}, {2 * hw, t});

    const Color colors[] = {Color::Hex(0xF25F5C), Color::Hex(0xFFE066), Color::Hex(0x70C1B3),
                            Color::Hex(0x50B4F2), Color::Hex(0xB388EB), Color::Hex(0xFF9F1C)};
    Random& rnd = Random::Shared();
    for (int i = 0; i < 6; ++i) {
        GameObject& ball = CreateObject("Ball" + std::to_string(i));
        ball.SetTag("ball");
        ball.GetTransform().SetPosition({-1.8f + 0.72f * float(i), 1.5f - 0.5f * float(i % 3), 0});
        float size = 0.4f + 0.1f * float(i % 3);
        ball.GetTransform().SetLocalScale({size, size, 1});
        auto& sr = ball.AddComponent<SpriteRenderer>();
        sr.SetSprite(DiscSprite(colors[i], 64));
        sr.SetSortingOrder(i);
        ball.AddComponent<CircleCollider2D>().SetRadius(0.5f);
        auto& rb = ball.AddComponent<Rigidbody2D>();
        float a = rnd.Range(0.f, 6.2831853f);
        rb.SetVelocity(Vec2(std::cos(a), std::sin(a)) * 4.f);
        ball.AddComponent<Bouncer>();
    }

    // A packaged sprite; the demo goes on without it when the art has not been built.
    try {
        GameObject& star = CreateObject("Star");
        star.GetTransform().SetPosition({0, -2.2f, 0});
        star.AddComponent<SpriteRenderer>().SetSprite(Resources::Load<Sprite>("Star"));
        star.AddComponent<Spinner>();
    } catch (const ResourceError& e) {
        LogWarning(std::string("demo: ") + e.what());
    }

    // The UI: a title label at the top, a button with a click counter at the bottom.
    GameObject& canvas = CreateObject("Canvas");
    canvas.AddComponent<UI::Canvas>();

    GameObject& title = CreateObject("Title", &canvas.GetTransform());
    auto& trt = title.AddComponent<UI::RectTransform>();
    trt.SetAnchors({0, 1}, {1, 1});
    trt.SetPivot({0.5f, 1});
    trt.SetSizeDelta({0, 200});
    trt.SetAnchoredPosition({0, -60});
    auto& titleText = title.AddComponent<UI::Text>();
    titleText.SetText("Brick Volley — engine demo");
    titleText.SetFontSize(64);
    titleText.SetAlignment(UI::TextAnchor::MiddleCenter);

    GameObject& button = CreateObject("ButtonClick", &canvas.GetTransform());
    auto& brt = button.AddComponent<UI::RectTransform>();
    brt.SetAnchors({0.5f, 0}, {0.5f, 0});
    brt.SetPivot({0.5f, 0});
    brt.SetSizeDelta({560, 180});
    brt.SetAnchoredPosition({0, 140});
    button.AddComponent<UI::Image>().SetColor(Color::Hex(0x3A86FF));
    auto& counter = button.AddComponent<ClickCounter>();
    button.AddComponent<UI::Button>().OnClick().AddListener([&counter, ref = Ref<ClickCounter>(counter)] {
        if (ref) counter.OnClick();
    });

    GameObject& label = CreateObject("Label", &button.GetTransform());
    auto& lrt = label.AddComponent<UI::RectTransform>();
    lrt.SetAnchors({0, 0}, {1, 1});
    lrt.SetSizeDelta({0, 0});
    auto& text = label.AddComponent<UI::Text>();
    text.SetText("Click me");
    text.SetFontSize(56);
    text.SetAlignment(UI::TextAnchor::MiddleCenter);
    counter.Label = text;
}
