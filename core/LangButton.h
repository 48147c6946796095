#pragma once
// The language button: the current language's flag and native caption, and
// the builder of the language toggles.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Languages.h"
#include "engine/object/Behaviour.h"
#include "engine/object/Ref.h"

namespace engine {
class GameObject;
class Image;
class Prefab;
class Sprite;
class Text;
class Transform;
}  // namespace engine

namespace KIV::Localization {

class LangButton : public engine::Behaviour {
  public:
    // Language -> index into lang_array; none until built.
    std::optional<std::map<Language, int>> lang_icons;
    engine::Ref<engine::Image> img;
    // One flag per language, each named like the language (case does not matter).
    std::vector<std::shared_ptr<engine::Sprite>> lang_array;
    // Hidden when the product offers one language or none.
    engine::Ref<engine::GameObject> parentSettings;
    engine::Ref<engine::Transform> toggles_parrent;
    std::shared_ptr<engine::Prefab> toggle_template;
    engine::Ref<engine::Text> language_text;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void SpawnToggles();
    void ParseIcons();
    std::shared_ptr<engine::Sprite> GetLangSprite(Language lang);
    void SetSprite(Language lang);
    static std::string GetLangText(Language lang);
    engine::Image* GetButtonImage() { return img.get(); }

    void VisitFields(engine::FieldVisitor& v) override;
};

}  // namespace KIV::Localization
