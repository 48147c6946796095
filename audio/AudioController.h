/*
 * Declares the StreamGroup-typed front of the audio system, made of static functions over the
 * groups that AudioControllerBase holds. AudioController adds typed versions of the base calls and
 * a family of PlaySound overloads that differ in what is played and where. Common answers
 * questions about a group, and AudioHandlerExtensions sets the group on a request that is still
 * being built. None of these classes holds state of its own.
 */
#pragma once
// The game's facades over the audio groups that take a StreamGroup.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/AudioControllerBase.h"
#include "audio/StreamGroup.h"

namespace KIV {

// The using declarations are needed because a name declared here hides all base overloads of that
// name. Without them, calls such as the base's StopSound with a fade duration or GetGroup with an
// int would no longer be found through this class.
class AudioController : public Audio::AudioControllerBase {
  public:
    using Clip = std::shared_ptr<engine::AudioClip>;
    using AudioControllerBase::GetGroup;
    using AudioControllerBase::IsSoundPlaying;
    using AudioControllerBase::Release;
    using AudioControllerBase::StopSound;

    // Null when the value has no configured group; the container stays owned by the base, so
    // callers must not delete it.
    static Audio::AudioStreamContainer* GetGroup(StreamGroup group);
    // Immediate and not saved.
    static void SetStreamsVolume(StreamGroup group, float volume);
    // Same call with the arguments swapped, for callers that put the volume first.
    static void SetStreamsVolume(float volume, StreamGroup group) { SetStreamsVolume(group, volume); }
    // Picks the groups by whether they are music-like, so it can change several at once.
    static void SetStreamsVolume(float volume, bool is_music);
    static void MuteStreams(StreamGroup group, bool param, bool save_settings = false);
    // The MUSIC group's mute, saved.
    static void EnableMusic(bool enable);
    // Stops without a fade and returns the group's own count, or 0 when the group does not exist.
    static int StopSound(std::string_view snd_name, StreamGroup group);
    static void Release(StreamGroup group);
    // Returns 0 for a group that does not exist, which looks the same as a group turned down to
    // silence.
    static float GetGroupVolume(StreamGroup group);
    static float GetStreamVolume(StreamGroup group) { return GetGroupVolume(group); }
    static bool IsSoundPlaying(std::string_view snd_name, StreamGroup group);

    // The overloads without a source return a handle to the started sound. Those with a source
    // return seconds instead.
    static Audio::PlayingSound PlaySound(const Clip& clip, StreamGroup group = StreamGroup::FX,
                                         float volume_override = 1.0f, bool loop = false);
    // The name is resolved to a clip before the request is built; a name that is not found leads
    // to an empty request.
    static Audio::PlayingSound PlaySound(std::string_view name, StreamGroup group = StreamGroup::FX,
                                         float volume_override = 1.0f, bool loop = false);
    // The intervals are optional, and null leaves the sequence without pauses.
    static Audio::PlayingSound PlaySound(const std::vector<Clip>& clips, StreamGroup group = StreamGroup::FX,
                                         const std::vector<float>* intervals = nullptr,
                                         float volume_override = 1.0f, bool loop = false);
    // With an interval above 0, one pause of that length per name.
    static Audio::PlayingSound PlaySound(const std::vector<std::string>& names, StreamGroup group = StreamGroup::FX,
                                         float interval = 0.0f, float volume_override = 1.0f, bool loop = false);

    // On a caller-owned source; the sound's time left in seconds.
    static float PlaySound(const Clip& clip, engine::AudioSource* source, StreamGroup group = StreamGroup::FX,
                           float volume_override = 1.0f, bool loop = false, float pitch = 1.0f,
                           Action on_complete = {});
    // The source as second argument is what selects this overload over the one that returns a
    // handle. The callback is attached only when it is not empty.
    static float PlaySound(std::string_view name, engine::AudioSource* source, StreamGroup group = StreamGroup::FX,
                           float volume_override = 1.0f, bool loop = false, float pitch = 1.0f,
                           Action on_complete = {});
    static float PlaySound(const std::vector<Clip>& clips, engine::AudioSource* source,
                           StreamGroup group = StreamGroup::FX, const std::vector<float>* intervals = nullptr,
                           float volume_override = 1.0f, bool loop = false, float pitch = 1.0f,
                           Action on_complete = {});
    // As in the version without a source, an interval of 0 or less adds no pauses; any written as
    // PAUSE entries among the names remain.
    static float PlaySound(const std::vector<std::string>& names, engine::AudioSource* source,
                           StreamGroup group = StreamGroup::FX, float interval = 0.0f, float volume_override = 1.0f,
                           bool loop = false, float pitch = 1.0f, Action on_complete = {});
};

}  // namespace KIV

namespace KIV::Audio {

// Read-only queries by group; each gives false or 0 when the group is missing.
class Common {
  public:
    Common() = delete;
    static bool IsMusicLikeGroup(StreamGroup group);
    // The MUSIC group's mute for a music-like group, else the FX group's.
    static bool IsGroupSettingsMuted(StreamGroup group);
    static float GetGroupVolume(StreamGroup group);
    static bool IsSoloGroup(StreamGroup group);
};

}  // namespace KIV::Audio

namespace KIV {

// Free-function form of the request's group setter. Group and SetGroup do the same thing and
// return the request they were given, so a chain can go on from either.
class AudioHandlerExtensions {
  public:
    AudioHandlerExtensions() = delete;
    static Audio::AudioHandler& Group(Audio::AudioHandler& request, StreamGroup group = StreamGroup::FX) {
        return request.Group(group);
    }
    static Audio::AudioHandler& SetGroup(Audio::AudioHandler& request, StreamGroup group = StreamGroup::FX) {
        return request.Group(group);
    }
    static Audio::AudioStreamContainer* Container(StreamGroup group) { return AudioController::GetGroup(group); }
};

}  // namespace KIV
