// PanelButton.h — on each stage-select cell's button: a click plays the click sound, stores the
// stage named by the button object in Core.PlayStage and starts the play scene's load.
//
// Contract: the button object's name must be a decimal stage index inside the current set; any
// other name is refused with an error naming the object (nothing is loaded). The click is bound
// when the cell starts.
#pragma once

#include <optional>
#include <string_view>

#include "core/Engine.h"

class PanelButton : public Engine::Component {
public:
    // The click sound player (given by the controller).
    void SetAudioSource(Engine::AudioSource* source) { _audioSource = source; }
    // The click.
    void OnClick();

    // The stage index a name stands for, when it is a whole decimal number.
    static std::optional<int> ParseStage(std::string_view name);

protected:
    void Start() override;

private:
    Engine::Ref<Engine::AudioSource> _audioSource;
};
