// RobustTestUtil.cpp — helpers of the robustness tests.
#include "RobustTestUtil.h"

#include "GameCore/Core.h"
#include "GameCore/Database.h"
#include "platform/Paths.h"

namespace Robust {

void SaveFixture::SetUp() {
    GameCore::Core::ResetInstance();
    fs::create_directories(_tmp.Path() / "resources");
    fs::copy(fs::path(BV_PACKAGED_RESOURCES) / "Data", _tmp.Path() / "resources" / "Data",
             fs::copy_options::recursive);
    Engine::SetResourceRoot(_tmp.Path() / "resources");
    _dataEnv.emplace("BRICKVOLLEY_DATA_DIR", DataDir().string());
    _lang.emplace("LANGUAGE", "en");
    // A write that meets a foreign lock fails after 50 ms here, not after the game's 2 s.
    GameCore::Database::SetBusyTimeout(std::chrono::milliseconds(50));
}

void SaveFixture::TearDown() {
    GameCore::Core::ResetInstance();
    GameCore::Core::SetWriteFailedHandler(nullptr);
    Engine::SetResourceRoot({});
    GameCore::Database::SetBusyTimeout(GameCore::Database::DefaultBusyTimeout);
}

// Call it after SetUp, which makes the copy that is overwritten here.
void SaveFixture::Package(const std::string& name, std::string_view plain) {
    TestFiles::WriteBytes(_tmp.Path() / "resources" / "Data" / name,
                          GameCore::Core::EncryptStringToBytes_Aes(plain));
}

}  // namespace Robust
