#pragma once
// Named output groups: every source may route into one; a group scales the
// volume of its sources (and of its child groups) and can be muted. Groups are
// process-wide and found by name; the test harness clears them.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixerGroup {
  public:
    // The group of that name, made on first use (under parent when given).
    static std::shared_ptr<AudioMixerGroup> Get(std::string_view name,
                                                std::shared_ptr<AudioMixerGroup> parent = nullptr);
    // The group of that name, or null.
    static std::shared_ptr<AudioMixerGroup> Find(std::string_view name);
    static std::vector<std::shared_ptr<AudioMixerGroup>> All();
    static void ResetAll();

    const std::string& name() const { return name_; }
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = v < 0.f ? 0.f : v; }
    bool mute() const { return mute_; }
    void SetMute(bool m) { mute_ = m; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    // Volume after the parents' volumes and mutes (0 when this or a parent is muted).
    float effectiveVolume() const;

    explicit AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr)
        : name_(std::move(name)), parent_(std::move(parent)) {}

  private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    float volume_ = 1.f;
    bool mute_ = false;
};

}  // namespace engine
