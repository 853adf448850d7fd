// AppIdentity.h — who the program is, for the engine: the window's title, the folder name of its
// saved data and installed resources, and the prefix of its settings in the environment.
//
// The engine names no program itself: the app hands these to the build (its bv_app_identity
// target's compile definitions BV_APP_TITLE, BV_APP_FOLDER and BV_APP_ENV_PREFIX); a build
// without an app gets a neutral identity ("App", "app", "APP_"). Below, <PREFIX>NAME is the
// program's setting NAME in the environment.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

struct AppIdentity {
    std::string_view title;      // the window's title
    std::string_view folder;     // <data home>/<folder>, <prefix>/share/<folder>/resources
    std::string_view envPrefix;  // settings in the environment are <envPrefix>NAME
};

// The program's identity.
const AppIdentity& App();
// The environment name of the program's setting `name` ("RENDERER" → "<PREFIX>RENDERER").
std::string AppEnvName(std::string_view name);
// The value of that setting, or null when it is not set.
const char* AppEnv(std::string_view name);

}  // namespace Engine
