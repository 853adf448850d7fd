// AdsTestSupport.h — a headless engine with the AdManager over a provider of the test's choice,
// frames of 1/60 s, and the log captured.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "AdManager.h"
#include "core/Engine.h"
#include "io/Application.h"
#include "platform/Log.h"

// Collects log lines (the sink may be called from the worker thread).
class LogCapture {
public:
    LogCapture() {
        Engine::SetLogSink([this](Engine::LogLevel, std::string_view text) {
            std::lock_guard lock(_mutex);
            _lines.emplace_back(text);
        });
    }
    ~LogCapture() { Engine::SetLogSink(nullptr); }
    // Lines that contain `fragment`.
    int Count(std::string_view fragment) const {
        std::lock_guard lock(_mutex);
        int n = 0;
        for (const auto& l : _lines)
            if (l.find(fragment) != std::string::npos) ++n;
        return n;
    }
    std::string All() const {
        std::lock_guard lock(_mutex);
        std::string out;
        for (const auto& l : _lines) out += l + "\n";
        return out;
    }

private:
    mutable std::mutex _mutex;
    std::vector<std::string> _lines;
};

class AdsFixture : public ::testing::Test {
protected:
    static constexpr float FrameSeconds = 1.f / 60.f;

    void TearDown() override {
        Ads::AdManager::ResetInstance();
        if (_runtime) {
            EXPECT_EQ(_runtime->CallbackErrors(), 0) << _runtime->LastCallbackError();
        }
        _runtime.reset();
        Engine::Io::SetReachabilityOverride(std::nullopt);
        Engine::Io::SetUrlOpener(nullptr);
    }

    // A 1080 × 1920 engine with an empty scene and the manager over `provider`, started.
    Ads::AdManager& Start(std::shared_ptr<Ads::AdProvider> provider, int maxFrames = 600) {
        Engine::RuntimeOptions options;
        options.viewSize = {1080, 1920};
        options.seed = 7;
        _runtime = std::make_unique<Engine::Runtime>(options);
        Engine::RegisterScene("AdsTest", [](Engine::Scene&) {
            Engine::CreateObject("Main Camera").AddComponent<Engine::Camera>();
        });
        _runtime->LoadSceneNow("AdsTest");
        Ads::AdManager::UseProvider(std::move(provider));
        Ads::AdManager& ads = Ads::AdManager::Instance();
        FramesUntil([&] { return ads.IsStarted(); }, maxFrames);
        return ads;
    }

    // Runs n frames.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            _runtime->Input().BeginFrame();
            _runtime->Frame(FrameSeconds);
        }
    }
    // Runs frames until `done` holds (at most maxFrames); true when it did.
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frames(1);
            // Non-deterministic providers answer on the worker's own time: give it a moment.
            if (i > 2) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    std::unique_ptr<Engine::Runtime> _runtime;
};
