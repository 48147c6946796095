#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/FXName.h"
#include "audio/PName.h"
#include "core/RandomList.h"
#include "engine/audio/AudioClip.h"

namespace KIV {

class IPhraze {
  public:
    virtual ~IPhraze() = default;
    virtual std::shared_ptr<engine::AudioClip> GetClip() = 0;
    virtual float Length() = 0;
};

// A phrase of one clip.
class Phraze : public IPhraze {
  public:
    explicit Phraze(std::string name) : prototypeName_(std::move(name)) {}
    const std::string& prototypeName() const { return prototypeName_; }
    std::shared_ptr<engine::AudioClip> GetClip() override;
    // The clip's length; a missing clip logs "Audio clip <name> is missing." and counts 0.
    float Length() override;

  private:
    std::string prototypeName_;
};

// A phrase of several clips drawn from a shuffled bag. The next variant is drawn ahead, so Length()
// is the length of the clip that the next GetClip() returns.
class PhrazeVarianted : public IPhraze {
  public:
    explicit PhrazeVarianted(std::vector<std::string> names);
    Extensions::RandomList<std::string>& prototypeNames() { return prototypeNames_; }
    const std::string& lastGotFromList() const { return _lastGotFromList; }
    std::shared_ptr<engine::AudioClip> GetClip() override;
    float Length() override;

  private:
    Extensions::RandomList<std::string> prototypeNames_;
    std::string _lastGotFromList;
};

// The phrase table: every PName to its phrase object, built on first use.
class Phrazes {
  public:
    Phrazes() = delete;

    static const std::map<PName, std::unique_ptr<IPhraze>>& phrazes();
    // The clip names of a phrase as the table lists them.
    static std::vector<std::string> ClipNames(PName name);

    // A value missing from the table throws std::out_of_range.
    static std::shared_ptr<engine::AudioClip> GetClip(PName name);
    static IPhraze& GetPhraze(PName name);
    // A value missing from the table logs "Phraze <name> not found in dictionary." and counts 0.
    static float Length(PName name);
    static float Length(PName a, PName b) { return Length({a, b}); }
    static float Length(PName a, PName b, PName c) { return Length({a, b, c}); }
    static float Length(PName a, PName b, PName c, PName d) { return Length({a, b, c, d}); }
    static float Length(PName a, PName b, PName c, PName d, PName e) { return Length({a, b, c, d, e}); }
    static float Length(std::initializer_list<PName> names);
    static float Length(const std::vector<PName>& names);
};

// Effects by value; the value's name is the clip name.
class FXManager {
  public:
    FXManager() = delete;
    static std::shared_ptr<engine::AudioClip> GetClip(FXName name);
};

class LanguageAudio {
  public:
    LanguageAudio() = delete;
    // The flag has no effect: the localization manager tries the language clips first anyway.
    static std::shared_ptr<engine::AudioClip> GetSoundByName(std::string_view name, bool multilanguage = true);
};

}  // namespace KIV
