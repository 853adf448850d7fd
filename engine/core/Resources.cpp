// Resources.cpp — loading packaged sprites, materials and clips by name, once per process.
#include "core/Resources.h"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/AppIdentity.h"
#include "platform/Paths.h"
#include "platform/ResourceFiles.h"
#include "render/Render.h"

namespace Engine {

namespace {
struct Cache {
    std::map<std::string, std::vector<SpritePtr>, std::less<>> atlases;
    std::map<std::string, AudioClipPtr, std::less<>> clips;
    std::map<std::string, std::vector<AudioClipPtr>, std::less<>> folders;
    std::optional<std::vector<std::string>> ahead;  // atlases LoadArtAhead has still to try
    std::string loadingName;                        // the atlas LoadArtAhead is part-way through
    std::unique_ptr<Render::AtlasLoad> loading;
};
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// Atlas loading needs a Renderer only for its signature (textures are CPU pixel data): a tiny
// offscreen one serves every load, so resources load the same with or without a window.
Render::Renderer& LoaderRenderer() {
    static std::unique_ptr<Render::Renderer> r = Render::Renderer::Offscreen(1, 1);
    return *r;
}

std::string Where(std::string_view rel) {
    return rel.empty() ? "" : " (looked for " + std::string(rel) + " in " + ResourceRoot().string() + ")";
}

// Names are relative and may not climb out of the resource folder.
void CheckName(const char* kind, std::string_view name) {
    bool bad = name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos;
    for (size_t i = 0; !bad && i < name.size();) {
        size_t j = name.find('/', i);
        std::string_view part = name.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i);
        bad = part == ".." || part == "." || part.empty();
        if (j == std::string_view::npos) break;
        i = j + 1;
    }
    if (bad) throw ResourceError(std::string("refused ") + kind + " name '" + std::string(name) + "'");
}

const std::vector<SpritePtr>& Atlas(std::string_view name) {
    Cache& c = TheCache();
    auto it = c.atlases.find(name);
    if (it != c.atlases.end()) return it->second;
    std::string rel = "sprites/" + std::string(name) + ".atlas";
    if (name.empty() || !ResourceExists(rel))
        throw ResourceError("missing sprite atlas '" + std::string(name) + "'" + Where(rel));
    std::vector<SpritePtr> sprites;
    try {
        if (c.loading && c.loadingName == name) {  // part-loaded ahead: finish it
            std::unique_ptr<Render::AtlasLoad> load = std::move(c.loading);
            c.loadingName.clear();
            sprites = load->Take();
        } else {
            sprites = Render::LoadAtlas(LoaderRenderer(), ResourceRoot() / rel);
        }
        // Asked for by what is being built, which draws from it next: unpacked with the loading
        // rather than in the first frame that draws it.
        if (!sprites.empty() && sprites.front()->texture) sprites.front()->texture->Pixels();
    } catch (const std::exception& e) {
        throw ResourceError("sprite atlas '" + std::string(name) + "' could not be loaded: " + e.what());
    }
    return c.atlases.emplace(std::string(name), std::move(sprites)).first->second;
}
// A sound file: WAV (the desktop's), or Ogg Vorbis (the browser build's, smaller to download).
bool IsClipFile(std::string_view f) {
    return f.size() > 4 && (f.ends_with(".wav") || f.ends_with(".ogg"));
}

}  // namespace

SpritePtr Resources::LoadSprite(std::string_view name) {
    CheckName("sprite", name);
    size_t slash = name.find('/');
    if (slash == std::string_view::npos) {
        const auto& all = Atlas(name);
        if (all.empty()) throw ResourceError("sprite atlas '" + std::string(name) + "' holds no sprite");
        return all.front();
    }
    std::string_view atlas = name.substr(0, slash), sprite = name.substr(slash + 1);
    for (const SpritePtr& s : Atlas(atlas))
        if (s->name == sprite) return s;
    throw ResourceError("missing sprite '" + std::string(sprite) + "' in atlas '" + std::string(atlas) + "'" +
                        Where("sprites/" + std::string(atlas) + ".atlas"));
}

std::vector<SpritePtr> Resources::LoadAllSprites(std::string_view atlas) {
    CheckName("sprite atlas", atlas);
    return Atlas(atlas);
}

Material Resources::LoadMaterial(std::string_view name) {
    Material m;
    m.SetMainTexture(LoadSprite(name));
    m.SetName(m.MainTexture()->name);
    return m;
}

std::vector<Material> Resources::LoadAllMaterials(std::string_view atlas) {
    CheckName("material atlas", atlas);
    std::vector<Material> out;
    for (const SpritePtr& s : Atlas(atlas)) {
        Material m;
        m.SetMainTexture(s);
        m.SetName(s->name);
        out.push_back(std::move(m));
    }
    return out;
}

AudioClipPtr Resources::LoadClip(std::string_view name) {
    Cache& c = TheCache();
    CheckName("sound clip", name);
    auto it = c.clips.find(name);
    if (it != c.clips.end()) return it->second;
    std::string rel = "audio/" + std::string(name);
    if (!IsClipFile(rel))
        rel += ResourceExists(rel + ".wav") || !ResourceExists(rel + ".ogg") ? ".wav" : ".ogg";
    if (name.empty() || !ResourceExists(rel))
        throw ResourceError("missing sound clip '" + std::string(name) + "'" + Where(rel));
    AudioClipPtr clip;
    try {
        clip = Io::LoadClip(ResourceRoot() / rel);
    } catch (const std::exception& e) {
        throw ResourceError("sound clip '" + std::string(name) + "' could not be loaded: " + e.what());
    }
    return c.clips.emplace(std::string(name), clip).first->second;
}

std::vector<AudioClipPtr> Resources::LoadAllClips(std::string_view folder) {
    Cache& c = TheCache();
    CheckName("sound folder", folder);
    auto it = c.folders.find(folder);
    if (it != c.folders.end()) return it->second;
    std::string rel = "audio/" + std::string(folder);
    std::vector<std::string> files;
    try {
        files = ListResourceFolder(rel);
    } catch (const std::exception& e) {
        throw ResourceError("missing sound folder '" + std::string(folder) + "': " + e.what());
    }
    std::vector<AudioClipPtr> clips;
    for (const std::string& f : files) {
        if (!IsClipFile(f)) continue;
        clips.push_back(LoadClip(std::string(folder) + "/" + f.substr(0, f.size() - 4)));
    }
    if (clips.empty())
        throw ResourceError("sound folder '" + std::string(folder) + "' holds no .wav or .ogg clip" +
                            Where(rel));
    return c.folders.emplace(std::string(folder), std::move(clips)).first->second;
}

std::vector<uint8_t> Resources::ReadBytes(std::string_view path) {
    return ReadResourceBytes(path);
}

void Resources::PreloadArt() {
    // <PREFIX>PRELOAD_ART=0 loads the art on the spot, as before (to measure the difference).
    if (const char* v = AppEnv("PRELOAD_ART"); v && std::string_view(v) == "0") return;
    std::vector<std::filesystem::path> files;
    try {
        for (const std::string& f : ListResourceFolder("sprites"))
            if (f.size() > 4 && f.compare(f.size() - 4, 4, ".png") == 0)
                files.push_back(ResourceRoot() / "sprites" / f);
    } catch (const std::exception&) {
        return;
    }
    // Decoding is the slow part of a scene load; spare cores finish the art long before a scene
    // asks for it. On a single core there is nothing to overlap with: decoding every atlas ahead
    // only delays the first scene (which needs a few), so the art loads on demand there.
#ifdef __EMSCRIPTEN__
    const int cores = 1;  // a page has no threads: its art loads ahead on the main loop only
#else
    cpu_set_t allowed;
    int cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                    ? CPU_COUNT(&allowed)
                    : int(std::thread::hardware_concurrency());
#endif
    if (cores < 2) return;
    Render::PreloadImages(std::move(files), std::clamp(cores, 1, 4));
}

bool Resources::LoadArtAhead(double seconds) {
    Cache& c = TheCache();
    if (!c.ahead) {
        c.ahead.emplace();
        try {
            for (const std::string& f : ListResourceFolder("sprites"))
                if (f.size() > 6 && f.compare(f.size() - 6, 6, ".atlas") == 0)
                    c.ahead->push_back(f.substr(0, f.size() - 6));
        } catch (const std::exception&) {
            // No art folder: the loads that need one say so.
        }
        std::reverse(c.ahead->begin(), c.ahead->end());  // taken from the back, in name order
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto left = [&] { return seconds - std::chrono::duration<double>(Clock::now() - start).count(); };
    do {
        if (!c.loading) {
            while (!c.ahead->empty() && c.atlases.count(c.ahead->back())) c.ahead->pop_back();
            if (c.ahead->empty()) return false;
            c.loadingName = std::move(c.ahead->back());
            c.ahead->pop_back();
            c.loading =
                std::make_unique<Render::AtlasLoad>(ResourceRoot() / "sprites" / (c.loadingName + ".atlas"));
        }
        if (!c.loading->Step(std::max(0.0, left()))) return true;
        std::unique_ptr<Render::AtlasLoad> load = std::move(c.loading);
        std::string name = std::move(c.loadingName);
        c.loadingName.clear();
        try {
            c.atlases.emplace(std::move(name), load->Take());
        } catch (const std::exception&) {
            // Left for the load that needs it to report, with its own context.
        }
    } while (left() > 0);
    return !c.ahead->empty();
}

void Resources::ClearCache() {
    Render::DropPreloadedImages();
    Cache& c = TheCache();
    c.ahead.reset();
    c.loading.reset();
    c.loadingName.clear();
    c.atlases.clear();
    c.clips.clear();
    c.folders.clear();
}

}  // namespace Engine
