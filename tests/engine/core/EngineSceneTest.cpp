// Scenes: building by name (Awake after the whole scene exists), switching at the end of the
// frame, objects kept across loads, background loads with progress and the activation switch,
// unknown names.
#include <stdexcept>

#include "EngineTestSupport.h"

using namespace Engine;
using namespace EngineTest;

namespace {

Log* g_log = nullptr;

// Finds another scene object by name in Awake: needs the whole scene to exist.
class FindsPartner : public Component {
public:
    GameObject* partner = nullptr;

protected:
    void Awake() override { partner = Find("Partner"); }
};

void RegisterTestScenes() {
    RegisterScene("EngineTestA", [](Scene&) {
        CreateObject("Seeker").AddComponent<FindsPartner>();
        CreateObject("Partner").AddComponent<Probe>(g_log, "A");
    });
    RegisterScene("EngineTestB", [](Scene&) { CreateObject("InB").AddComponent<Probe>(g_log, "B"); });
}

class EngineScenes : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        g_log = &log;
        RegisterTestScenes();
    }
};

}  // namespace

TEST_F(EngineScenes, EngineSceneBuildRunsAwakeOnceEverythingExists) {
    runtime->LoadSceneNow("EngineTestA");
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestA");
    GameObject* seeker = Find("Seeker");
    ASSERT_NE(seeker, nullptr);
    EXPECT_EQ(seeker->GetComponent<FindsPartner>()->partner, Find("Partner"));
}

TEST_F(EngineScenes, EngineSceneSwitchAtFrameEndKeepsPersistentObjects) {
    runtime->LoadSceneNow("EngineTestA");
    GameObject& keeper = CreateObject("Keeper");
    DontDestroyOnLoad(keeper);
    Ref<GameObject> partner = Find("Partner");
    Frames(1);
    log.clear();
    SceneManager::LoadScene("EngineTestB");
    EXPECT_TRUE(partner);  // the switch waits for the end of the frame
    Frames(1);
    EXPECT_FALSE(partner);
    EXPECT_NE(Find("Keeper"), nullptr);
    EXPECT_NE(Find("InB"), nullptr);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestB");
    Log a = Only(log, "A.");
    ASSERT_GE(a.size(), 2u);  // its last frame's updates, then it goes
    EXPECT_EQ(Log(a.end() - 2, a.end()), (Log{"A.OnDisable", "A.OnDestroy"}));
}

TEST_F(EngineScenes, EngineSceneBackgroundLoadReportsProgressAndWaitsForActivation) {
    runtime->LoadSceneNow("EngineTestA");
    auto op = SceneManager::LoadSceneAsync("EngineTestB");
    op->SetAllowSceneActivation(false);
    float last = op->Progress();
    for (int i = 0; i < SceneManager::AsyncLoadFrames + 3; ++i) {
        Frames(1);
        EXPECT_GE(op->Progress(), last);
        last = op->Progress();
    }
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestA");
    op->SetAllowSceneActivation(true);
    Frames(1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.f);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestB");
}

TEST_F(EngineScenes, EngineSceneUnknownNameIsAClearError) {
    try {
        SceneManager::LoadScene("NoSuchScene");
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("'NoSuchScene'"), std::string::npos);
    }
    EXPECT_THROW(SceneManager::LoadSceneAsync("NoSuchScene"), std::invalid_argument);
    EXPECT_THROW(runtime->LoadSceneNow("NoSuchScene"), std::invalid_argument);
}

namespace {

// Tries to replace the scene from inside its own Update.
class LoadsNowInUpdate : public Component {
protected:
    void Update() override { Runtime::Current().LoadSceneNow("EngineTestB"); }
};

}  // namespace

TEST_F(EngineScenes, EngineSceneLoadNowIsRefusedInsideAFrame) {
    runtime->LoadSceneNow("EngineTestA");
    CreateObject("Impatient").AddComponent<LoadsNowInUpdate>();
    Frames(1);
    // The old scene is intact (its objects were being updated) and the refusal is a counted error.
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestA");
    EXPECT_NE(Find("Partner"), nullptr);
    EXPECT_EQ(runtime->CallbackErrors(), 1);
    EXPECT_NE(runtime->LastCallbackError().find("inside a frame"), std::string::npos)
        << runtime->LastCallbackError();
    // Between frames it works as before.
    runtime->LoadSceneNow("EngineTestB");
    EXPECT_EQ(SceneManager::ActiveScene().Name(), "EngineTestB");
}
