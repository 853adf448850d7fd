// RobustTestUtil.cpp — helpers of the robustness tests.
#include "RobustTestUtil.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "GameCore/Core.h"
#include "platform/Paths.h"

namespace Robust {

TempDir::TempDir() {
    std::string pattern = (fs::temp_directory_path() / "bvrobustXXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    _path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(_path, ec);
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : _name(name) {
    if (const char* old = std::getenv(name)) _old = old;
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    if (_old) {
        setenv(_name, _old->c_str(), 1);
    } else {
        unsetenv(_name);
    }
}

void WriteText(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void SaveFixture::SetUp() {
    GameCore::Core::ResetInstance();
    fs::create_directories(_tmp.Path() / "resources");
    fs::copy(fs::path(BV_PACKAGED_RESOURCES) / "Data", _tmp.Path() / "resources" / "Data",
             fs::copy_options::recursive);
    Engine::SetResourceRoot(_tmp.Path() / "resources");
    _dataEnv.emplace("BRICKVOLLEY_DATA_DIR", DataDir().string());
    _lang.emplace("LANGUAGE", "en");
}

void SaveFixture::TearDown() {
    GameCore::Core::ResetInstance();
    GameCore::Core::SetWriteFailedHandler(nullptr);
    Engine::SetResourceRoot({});
}

void SaveFixture::Package(const std::string& name, std::string_view plain) {
    auto bytes = GameCore::Core::EncryptStringToBytes_Aes(plain);
    std::ofstream(_tmp.Path() / "resources" / "Data" / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace Robust
