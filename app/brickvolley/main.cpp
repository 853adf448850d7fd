// main.cpp — the brickvolley program: engine options, the program's own options, then a host.
//
// Program options (besides the engine's, see core/Host.h):
//     --scene NAME    the scene to start in (default: the program's first scene)
//     --help          this help
#include <cstdio>
#include <string>

#include "Scenes.h"
#include "core/Host.h"
#include "core/Scene.h"

namespace {
void PrintUsage() {
    std::printf(
        "usage: brickvolley [options]\n%s"
        "Program options:\n"
        "  --scene NAME         start in the named scene\n"
        "  --help               this help\n",
        Engine::CommandLineUsage().c_str());
}
}  // namespace

int main(int argc, char** argv) {
    Engine::EngineOptions options;
    try {
        options = Engine::ParseCommandLine(argc, argv);
    } catch (const Engine::CommandLineError& e) {
        std::fprintf(stderr, "brickvolley: %s (see --help)\n", e.what());
        return 2;
    }
    std::string scene = FirstScene;
    for (size_t i = 0; i < options.rest.size(); ++i) {
        const std::string& arg = options.rest[i];
        if (arg == "--help" || arg == "-h") {
            PrintUsage();
            return 0;
        } else if (arg == "--scene" || arg.rfind("--scene=", 0) == 0) {
            if (arg == "--scene") {
                if (i + 1 >= options.rest.size()) {
                    std::fprintf(stderr, "brickvolley: --scene needs a value\n");
                    return 2;
                }
                scene = options.rest[++i];
            } else {
                scene = arg.substr(8);
            }
        } else {
            std::fprintf(stderr, "brickvolley: unknown option '%s' (see --help)\n", arg.c_str());
            return 2;
        }
    }
    RegisterAppScenes();
    if (!Engine::IsSceneRegistered(scene)) {
        std::fprintf(stderr, "brickvolley: unknown scene '%s'\n", scene.c_str());
        return 2;
    }
    return Engine::RunEngine(options, scene);
}
