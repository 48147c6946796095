/*
 * Keeps the process-wide list of named groups and multiplies volumes along a group's chain of
 * parents.
 */
#include "engine/audio/AudioMixerGroup.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<AudioMixerGroup>>& groups() {
    // Allocated and never deleted, so the list stays usable while other static objects are
    // destroyed at exit.
    static auto* g = new std::vector<std::shared_ptr<AudioMixerGroup>>();
    return *g;
}
}  // namespace

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Find(std::string_view name) {
    for (auto& g : groups())
        if (g->name() == name) return g;
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Get(std::string_view name,
                                                      std::shared_ptr<AudioMixerGroup> parent) {
    // An existing group is answered as it is, and the parent argument is then ignored.
    if (auto g = Find(name)) return g;
    auto g = std::make_shared<AudioMixerGroup>(std::string(name), std::move(parent));
    groups().push_back(g);
    return g;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixerGroup::All() { return groups(); }

void AudioMixerGroup::ResetAll() { groups().clear(); }

float AudioMixerGroup::effectiveVolume() const {
    float v = 1.f;
    int depth = 0;
    // The limit of 64 levels ends the walk even if the chain is very long. Volumes 0.5 under 0.5
    // give 0.25.
    for (const AudioMixerGroup* g = this; g && depth < 64; g = g->parent_.get(), ++depth) {
        if (g->mute_) return 0.f;
        v *= g->volume_;
    }
    return v;
}

}  // namespace engine
