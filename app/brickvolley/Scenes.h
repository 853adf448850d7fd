// Scenes.h — the scenes this program knows.
//
// Contract: RegisterAppScenes() registers every scene once, before the host runs; the first scene
// comes from --scene (default FirstScene).
#pragma once

namespace Engine {
class Scene;
}

// The scene a run starts in when --scene is not given: the main menu (--mode or --stage without
// --scene open the play scene instead).
inline constexpr const char* FirstScene = "SelectGameMode";

// Registers every scene of the program with the engine.
void RegisterAppScenes();

// The engine demo: bouncing circles in a walled box, a sprite, a button and a label.
void BuildDemoScene(Engine::Scene& scene);
