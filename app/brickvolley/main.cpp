// main.cpp — the brickvolley program: engine options, the program's own options, then a host.
//
// Program options (besides the engine's, see core/Host.h):
//     --scene NAME     the scene to start in (default: "SelectGameMode"; "GamePlay" with --mode/--stage)
//     --mode MODE      OneBall, MultiStream or OneStream, in any case (default OneBall)
//     --stage N        the stage to play, 1-based (default 1; OneStream has only stage 1)
//     --report         print the play state as one JSON line when the run ends
//     --ads PROVIDER   house, http, scripted or off (default: $BRICKVOLLEY_ADS, else the build's)
//     --bot [POLICY]   a bot plays to the end of the stage or endless game (docs/bot.md)
//     --help           this help
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "AdSettings.h"
#include "GameCore/Core.h"
#include "Scenes.h"
#include "bot/BotPlayer.h"
#include "core/Host.h"
#include "core/Runtime.h"
#include "core/Scene.h"
#include "menu/GameQuit.h"
#include "platform/Paths.h"
#include "render/Render.h"
#include "report/PlayReport.h"
#include "ui/Notice.h"

namespace {

void PrintUsage() {
    std::printf(
        "usage: brickvolley [options]\n%s"
        "Program options:\n"
        "  --scene NAME         start in the named scene (default SelectGameMode;\n"
        "                       GamePlay when --mode or --stage is given)\n"
        "  --mode MODE          OneBall, MultiStream or OneStream (default OneBall)\n"
        "  --stage N            stage number, 1-based (default 1)\n"
        "  --report             print the play state as one JSON line at the end\n"
        "  --ads PROVIDER       house, http, scripted or off (default $BRICKVOLLEY_ADS, else house)\n"
        "  --bot [POLICY]       a bot plays to the end (POLICY default, human or random)\n"
        "  --help               this help\n",
        Engine::CommandLineUsage().c_str());
}

// Exit status when another copy of the game holds the save.
constexpr int SaveInUseExitStatus = 3;

struct ProgramOptions {
    std::string scene = FirstScene;
    GameCore::GameModeType mode = GameCore::GameModeType::OneBall;
    int stage = 1;
    bool report = false;
    bool sceneGiven = false, playGiven = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Mode names in any case: "multistream" typed at a shell means MultiStream.
std::optional<GameCore::GameModeType> ParseMode(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (s == "oneball") return GameCore::GameModeType::OneBall;
    if (s == "multistream") return GameCore::GameModeType::MultiStream;
    if (s == "onestream") return GameCore::GameModeType::OneStream;
    return std::nullopt;
}

ProgramOptions ParseProgramOptions(const std::vector<std::string>& rest, bool& help) {
    ProgramOptions p;
    for (size_t i = 0; i < rest.size(); ++i) {
        std::string arg = rest[i];
        std::string value;
        bool hasValue = false;
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasValue = true;
        }
        auto needValue = [&]() -> const std::string& {
            if (!hasValue) {
                if (i + 1 >= rest.size()) throw UsageError(arg + " needs a value");
                value = rest[++i];
            }
            return value;
        };
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--scene") {
            p.scene = needValue();
            p.sceneGiven = true;
        } else if (arg == "--mode") {
            auto mode = ParseMode(needValue());
            if (!mode) throw UsageError("unknown mode '" + value + "' (OneBall, MultiStream or OneStream)");
            p.mode = *mode;
            p.playGiven = true;
        } else if (arg == "--stage") {
            const std::string& v = needValue();
            size_t used = 0;
            int n = 0;
            try {
                n = std::stoi(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            if (used == 0 || used != v.size())
                throw UsageError("--stage needs a whole number, got '" + v + "'");
            p.stage = n;
            p.playGiven = true;
        } else if (arg == "--ads") {
            if (!Ads::SetProviderChoice(needValue()))
                throw UsageError("unknown advert provider '" + value + "' (house, http, scripted or off)");
        } else if (arg == "--report") {
            if (hasValue) throw UsageError("--report takes no value");
            p.report = true;
        } else {
            throw UsageError("unknown option '" + arg + "'");
        }
    }
    // A mode or a stage on the command line opens that stage directly (tests, bug reports).
    if (p.playGiven && !p.sceneGiven) p.scene = "GamePlay";
    return p;
}

// Points the data core at the chosen mode and stage; throws UsageError for a stage outside the set.
void ChoosePlay(const ProgramOptions& p) {
    GameCore::Core& core = GameCore::Core::Instance();
    const int count = int(core.StagesOf(p.mode).size());
    if (p.stage < 1 || p.stage > count)
        throw UsageError("stage " + std::to_string(p.stage) + " is outside the set (1 to " +
                         std::to_string(count) + ")");
    core.SetGameStages(p.mode);
    core.PlayStage(p.stage - 1);
}

template <typename Host>
int RunHost(const Engine::EngineOptions& options, const ProgramOptions& p,
            const std::optional<BotOptions>& bot) {
    int status = 0;
    {
        Host host(options);
        if (bot) StartBot(*bot);
        if (p.report) host.SetRunEnded([] { std::printf("%s\n", PlayReportJson().c_str()); });
        status = host.Run(p.scene);
    }
    ShutDownGame();  // however the run ended (exit "yes", the window closed, the frame limit)
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    Engine::EngineOptions options;
    ProgramOptions program;
    std::optional<BotOptions> bot;
    try {
        options = Engine::ParseCommandLine(argc, argv);
        BotOptions botOptions;
        std::string botError;
        if (TakeBotOption(options.rest, botOptions, botError)) {
            if (!botError.empty()) throw UsageError(botError);
            bot = botOptions;
            // A bot game runs to its end, not to the headless default of one minute.
            if (!options.frames && options.headless) options.frames = BotMaxFrames;
        }
        bool help = false;
        program = ParseProgramOptions(options.rest, help);

        if (help) {
            PrintUsage();
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brickvolley: %s (see --help)\n", e.what());
        return 2;
    }
    RegisterAppScenes();
    Engine::UI::InstallNoticeHandler();
    // A write that did not reach the save is told to the player (the log has the details).
    GameCore::Core::SetWriteFailedHandler([](const std::string&) {
        const GameCore::Content& text = GameCore::Core::Instance().Language();
        if (Engine::Runtime::CurrentOrNull() && text.Contains("save_failed"))
            Engine::UI::ShowNotice(text["save_failed"]);
    });
    if (!Engine::IsSceneRegistered(program.scene)) {
        std::fprintf(stderr, "brickvolley: unknown scene '%s'\n", program.scene.c_str());
        return 2;
    }
    try {
        // Required resources fail here, naming the file, rather than drawing nothing later.
        for (const char* font : {"DejaVuSans", "DejaVuSans-Bold"})
            Engine::Render::CheckFontFile(Engine::ResourceRoot() / "fonts" / (std::string(font) + ".ttf"));
        ChoosePlay(program);
        // The desktop matches the window to its menu entry by the class, and shows the icon.
        options.windowClass = "org.brickvolley.BrickVolley";
        options.windowIcon = (Engine::ResourceRoot() / "icon.png").string();
    } catch (const GameCore::SaveInUseError& e) {
        std::fprintf(stderr, "brickvolley: %s\n", e.what());
        return SaveInUseExitStatus;
    } catch (const UsageError& e) {
        std::fprintf(stderr, "brickvolley: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        // The packaged data or the save could not be loaded: nothing can be played.
        std::fprintf(stderr, "brickvolley: cannot load the game data: %s\n", e.what());
        return 2;
    }
    try {
        if (options.headless) return RunHost<Engine::HeadlessHost>(options, program, bot);
        return RunHost<Engine::WindowHost>(options, program, bot);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brickvolley: %s\n", e.what());
        return 2;
    }
}
