/*
 * Resolves phrase and effect values to audio clips and durations. The phrase table macro is
 * expanded once into a list of entries, from which a map of phrase objects is built on first use.
 * Clip and length lookups go through that map, while clip names are read straight from the list.
 * Phrases with several clips keep state between calls, so asking for a clip changes what the next
 * length query answers.
 */
#include "audio/Phrazes.h"

#include <stdexcept>

#include "audio/AudioPlayer.h"
#include "core/LocalizationManager.h"
#include "engine/log/Log.h"

namespace KIV {

namespace {

float ClipLength(const std::string& name) {
    auto clip = AudioPlayer::GetLangClip(name);
    if (!clip) {
        engine::Log::Error("Audio clip " + name + " is missing.");
        return 0.0f;
    }
    return clip->length();
}

struct TableEntry {
    PName value;
    std::vector<std::string> clips;
};

const std::vector<TableEntry>& Entries() {
// The table's first column is dropped here; only the enumerator name and the clip names after it
// are kept.
#define KIV_PNAME_ENTRY(value, name, ...) {PName::name, {__VA_ARGS__}},
    static const std::vector<TableEntry> entries = {KIV_PNAME_TABLE(KIV_PNAME_ENTRY)};
#undef KIV_PNAME_ENTRY
    return entries;
}

}  // namespace

std::shared_ptr<engine::AudioClip> Phraze::GetClip() { return AudioPlayer::GetLangClip(prototypeName_); }
float Phraze::Length() { return ClipLength(prototypeName_); }

// The second initializer draws from prototypeNames_, so that member must stay declared before
// _lastGotFromList.
PhrazeVarianted::PhrazeVarianted(std::vector<std::string> names)
    : prototypeNames_(std::move(names)), _lastGotFromList(prototypeNames_.Get()) {}

std::shared_ptr<engine::AudioClip> PhrazeVarianted::GetClip() {
    // Copied before the next draw overwrites it. If the bag yields A then B, this call returns A
    // and leaves B pending, so a caller needing the duration of A must ask Length() first.
    std::string current = _lastGotFromList;
    _lastGotFromList = prototypeNames_.Get();
    return AudioPlayer::GetLangClip(current);
}

float PhrazeVarianted::Length() { return ClipLength(_lastGotFromList); }

const std::map<PName, std::unique_ptr<IPhraze>>& Phrazes::phrazes() {
    static const std::map<PName, std::unique_ptr<IPhraze>> table = [] {
        std::map<PName, std::unique_ptr<IPhraze>> t;
        for (const TableEntry& e : Entries()) {
            // emplace keeps the first entry for a repeated value, which matches the first-match
            // search in ClipNames().
            if (e.clips.size() == 1)
                t.emplace(e.value, std::make_unique<Phraze>(e.clips.front()));
            else
                t.emplace(e.value, std::make_unique<PhrazeVarianted>(e.clips));
        }
        return t;
    }();
    return table;
}

std::vector<std::string> Phrazes::ClipNames(PName name) {
    for (const TableEntry& e : Entries())
        if (e.value == name) return e.clips;
    return {};
}

IPhraze& Phrazes::GetPhraze(PName name) {
    const auto& t = phrazes();
    auto it = t.find(name);
    if (it == t.end()) throw std::out_of_range("Phraze " + Enum::Name(name) + " not found in dictionary.");
    return *it->second;
}

std::shared_ptr<engine::AudioClip> Phrazes::GetClip(PName name) { return GetPhraze(name).GetClip(); }

float Phrazes::Length(PName name) {
    const auto& t = phrazes();
    auto it = t.find(name);
    if (it == t.end()) {
        engine::Log::Error("Phraze " + Enum::Name(name) + " not found in dictionary.");
        return 0.0f;
    }
    return it->second->Length();
}

// The explicit vector selects the other overload; passing names directly would call this one again
// without end.
float Phrazes::Length(std::initializer_list<PName> names) { return Length(std::vector<PName>(names)); }

float Phrazes::Length(const std::vector<PName>& names) {
    float total = 0.0f;
    // Length() draws nothing, so a varied phrase listed twice counts the same pending clip twice.
    // An empty list gives 0.
    for (PName n : names) total += Length(n);
    return total;
}

std::shared_ptr<engine::AudioClip> FXManager::GetClip(FXName name) { return AudioPlayer::GetClip(Enum::Name(name)); }

std::shared_ptr<engine::AudioClip> LanguageAudio::GetSoundByName(std::string_view name, bool) {
    return LocalizationManager::GetSound(name);
}

}  // namespace KIV
