# Who the program is, for the engine (engine/platform/AppIdentity.h): the window's title, the
# folder of its saved data and installed resources, the prefix of its settings in the environment.
# Included by app/brickvolley/CMakeLists.txt and by the fuzz build, which compiles the platform
# layer itself.
set(BV_APP_IDENTITY_DEFINITIONS
  BV_APP_TITLE="Brick Volley" BV_APP_FOLDER="brickvolley" BV_APP_ENV_PREFIX="BRICKVOLLEY_")
