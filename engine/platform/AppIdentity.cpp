// AppIdentity.cpp — the program's identity as its build gives it (see AppIdentity.h).
#include "platform/AppIdentity.h"

#include <cstdlib>

#ifndef BV_APP_TITLE
#define BV_APP_TITLE "App"
#endif
#ifndef BV_APP_FOLDER
#define BV_APP_FOLDER "app"
#endif
#ifndef BV_APP_ENV_PREFIX
#define BV_APP_ENV_PREFIX "APP_"
#endif

namespace Engine {

const AppIdentity& App() {
    static constexpr AppIdentity identity{BV_APP_TITLE, BV_APP_FOLDER, BV_APP_ENV_PREFIX};
    return identity;
}

std::string AppEnvName(std::string_view name) {
    return std::string(App().envPrefix) + std::string(name);
}

const char* AppEnv(std::string_view name) {
    return std::getenv(AppEnvName(name).c_str());
}

}  // namespace Engine
