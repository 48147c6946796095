#pragma once
// The voice-clip store of the localization: the clips of the loaded language
// and the language-free clips, each by lower-cased name.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Languages.h"
#include "core/SafeEvent.h"

namespace engine {
class AudioClip;
}

namespace KIV::Localization {

// Clips by lower-cased name. A clip of the built-in resources is registered by its path and decoded
// on first use, so start-up lists the clip folders instead of decoding every sound.
class ClipMap {
  public:
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    std::size_t count(const std::string& key) const { return entries_.count(key); }
    void clear() { entries_.clear(); }
    // False when the key is taken; the first entry stays.
    bool Add(std::string key, std::shared_ptr<engine::AudioClip> clip);
    bool AddResource(std::string key, std::string path);
    // The clip of the key, decoded now if nobody holds it; false when the key is absent.
    bool TryGet(const std::string& key, std::shared_ptr<engine::AudioClip>& clip);
    std::vector<std::string> Keys() const;

  private:
    // A clip from the resources is held by whoever plays it, not here: the phrases of a recipe go
    // with its scene instead of staying decoded for the rest of the run.
    struct Entry {
        std::string path;
        std::shared_ptr<engine::AudioClip> clip;  // a clip added as it is (no path to reload it from)
        std::weak_ptr<engine::AudioClip> decoded;
    };
    std::map<std::string, Entry> entries_;
};

class LocalizationStorage {
  public:
    virtual ~LocalizationStorage() = default;

    ClipMap language_sounds;
    ClipMap nonlanguage_sounds;
    Language loaded_lang = Language::None;

    // Raised once the clips of a newly loaded language are in place.
    static inline SafeEvent<void(Language)> OnLanguageLoaded;

    // Picks a language (the detection) and loads it.
    virtual void InitLanguage() = 0;
    virtual void InitLanguage(Language required) = 0;
    // The loaded language, or the unchecked detection while none is loaded.
    virtual Language GetLoadedLang();
    virtual bool IsLanguageReady();
    virtual bool TryGetSoundLang(std::string_view name, std::shared_ptr<engine::AudioClip>& clip);
    // With no language-free clips at all the lookup counts as found, with no clip.
    virtual bool TryGetSoundNonLang(std::string_view name, std::shared_ptr<engine::AudioClip>& clip);

    // Adds under the lower-cased clip name; a second clip of that name is refused (logged) and the
    // first stays.
    void AddSound(const std::shared_ptr<engine::AudioClip>& clip, ClipMap& target);
    // The same for a clip of the built-in resources, by its path ("Sounds/NonLanguage/click").
    void AddSound(const std::string& resourcePath, ClipMap& target);
    // Marks the language loaded, starts its text table, saves the choice when asked, raises the event.
    void SetReadyLanguage(Language lang, bool save);
};

// Clips from the built-in resources: "Sounds/NonLanguage/" at creation, "Sounds/MultiLanguage/<Name>/"
// per language.
class LocalizationResources : public LocalizationStorage {
  public:
    static constexpr const char* multilanguage_path = "Sounds/MultiLanguage/";
    static constexpr const char* nonlanguage_path = "Sounds/NonLanguage/";

    LocalizationResources();

    void InitLanguage() override;
    void InitLanguage(Language required) override;

  private:
    void InitLanguageSounds(Language required);
};

}  // namespace KIV::Localization
