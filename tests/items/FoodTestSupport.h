#pragma once
// Shared by the item and character tests: an effect player with a sound table for food, and a
// log of the clips that start playing on its pooled sources.

#include <map>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/audio/AudioSource.h"

namespace FoodTest {

using namespace Zelvo::Platform;

inline AudioClipRef AddClip(Zelvo::Testing::TestWorld& w, const std::string& name, float seconds = 0.1f) {
    auto c = AudioClip::Tone(name, seconds, 440, 8000);
    AudioClips::Add(c, w.world);
    return c;
}

// The effect player "Audio" with its source template, and a food player "Food" whose tables are
// `foodPlayerFields` (the JSON members of the AudioFoodPlayer component).
inline std::string AudioJson(const std::string& foodPlayerFields) {
    return R"({"name": "Audio", "components": [{"type": "AudioPlayer", "source": {"ref": "src"}}],
               "children": [{"name": "Source", "id": "src", "components": [{"type": "AudioSource"}]}]},
              {"name": "Food", "components": [{"type": "AudioFoodPlayer", )" + foodPlayerFields + "}]}";
}

// Notes each clip that starts on any source of the world: poll after every step (or play).
struct PlayLog {
    std::vector<std::string> started;
    std::map<AudioSource*, std::pair<const AudioClip*, float>> last;  // playing clip and time

    void Poll(World& world) {
        std::vector<AudioSource*> sources;
        for (Scene* scene : world.Scenes())
            for (const auto& root : scene->roots()) {
                auto found = root->template GetComponentsInChildren<AudioSource>(true);
                sources.insert(sources.end(), found.begin(), found.end());
            }
        for (AudioSource* s : sources) {
            const AudioClip* clip = s->isPlaying() ? s->clip().get() : nullptr;
            auto it = last.find(s);
            const bool fresh = clip && (it == last.end() || it->second.first != clip || s->time() < it->second.second);
            if (fresh) started.push_back(clip->name());
            last[s] = {clip, clip ? s->time() : 0.0f};
        }
    }
    int Count(const std::string& clip) const {
        int n = 0;
        for (const auto& c : started) n += c == clip;
        return n;
    }
};

}  // namespace FoodTest
