// Resources.h — packaged resources by name: sprites from atlases, materials, sound clips and raw
// data bytes, loaded once per process and shared.
//
// Contract:
//   - Names are relative to the resource folder (beside the executable, or $<PREFIX>RESOURCES):
//       Load<Sprite>("Star")              the first sprite of sprites/Star.atlas
//       Load<Sprite>("BrickAtlas/B_3")    the sprite named "B_3" in sprites/BrickAtlas.atlas
//       LoadAll<Sprite>("BrickAtlas")     every sprite of sprites/BrickAtlas.atlas, document order
//       LoadAll<Material>("Name")         one material per sprite of sprites/Name.atlas (the sprite
//                                         is its main texture; properties at their defaults), in
//                                         document order; Load<Material> gives the first
//       Load<AudioClip>("Audio/00_click") audio/Audio/00_click.wav
//       LoadAll<AudioClip>("Audio")       every .wav of audio/Audio/, file names sorted byte-wise
//       ReadBytes("Data/c1b")             the raw bytes of a data file
//   - Results are cached for the life of the process: loading again returns the same objects.
//     Materials are values: LoadAll<Material> returns copies of the cached ones.
//   - A missing or broken asset throws ResourceError naming the asset and the file looked for.
//   - Paths that are absolute or climb out of the resource folder ("..") are refused.
//   - PreloadArt() starts reading every atlas image on worker threads (given two cores or more);
//     a later sprite load picks the result up (the same sprites and errors as without it, only
//     sooner). Images with a pixel cache stay packed until drawn, and give their unpacked pixels
//     back while no new look needs them (Render::ReleaseIdlePixels, run by the Runtime each frame).
//   - LoadArtAhead(seconds) loads atlases nobody has asked for yet, a little per call, so that a scene
//     or an advert showing later finds its art loaded (hosts call it once a frame through the
//     Runtime). A broken atlas is skipped there and reported by the load that needs it.
//   - Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/Audio.h"
#include "core/SpriteRenderer.h"
#include "platform/ResourceFiles.h"

namespace Engine {

// Static access to the packaged resources.
class Resources {
public:
    // One asset (see the contract for what the name means per type).
    template <typename T>
    static auto Load(std::string_view name);
    // Every asset of a folder, in the documented order.
    template <typename T>
    static auto LoadAll(std::string_view folder);
    // The raw bytes of a data file under the resource folder.
    static std::vector<uint8_t> ReadBytes(std::string_view path);
    // Drops the caches and the pending preloads (tests that swap the resource folder).
    static void ClearCache();
    // Starts decoding the images of sprites/ in the background (best effort: a missing folder
    // is reported by the load that needs it, as without a preload).
    static void PreloadArt();
    // Loads atlases of sprites/ not loaded yet until `seconds` have passed, a piece at a time (at
    // least one per call; see Render::AtlasLoad). False once every atlas is loaded (or was tried).
    static bool LoadArtAhead(double seconds);

    // Typed loaders behind Load/LoadAll.
    static SpritePtr LoadSprite(std::string_view name);
    static std::vector<SpritePtr> LoadAllSprites(std::string_view atlas);
    static Material LoadMaterial(std::string_view name);
    static std::vector<Material> LoadAllMaterials(std::string_view atlas);
    static AudioClipPtr LoadClip(std::string_view name);
    static std::vector<AudioClipPtr> LoadAllClips(std::string_view folder);
};

template <typename T>
auto Resources::Load(std::string_view name) {
    if constexpr (std::is_same_v<T, Sprite>)
        return LoadSprite(name);
    else if constexpr (std::is_same_v<T, Material>)
        return LoadMaterial(name);
    else if constexpr (std::is_same_v<T, AudioClip>)
        return LoadClip(name);
    else
        static_assert(sizeof(T) == 0, "Resources::Load<T>: T must be Sprite, Material or AudioClip");
}

template <typename T>
auto Resources::LoadAll(std::string_view folder) {
    if constexpr (std::is_same_v<T, Sprite>)
        return LoadAllSprites(folder);
    else if constexpr (std::is_same_v<T, Material>)
        return LoadAllMaterials(folder);
    else if constexpr (std::is_same_v<T, AudioClip>)
        return LoadAllClips(folder);
    else
        static_assert(sizeof(T) == 0, "Resources::LoadAll<T>: T must be Sprite, Material or AudioClip");
}

}  // namespace Engine
