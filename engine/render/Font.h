#pragma once
// A TrueType font (through SDL_ttf). Sizes are pixel heights; a font keeps one
// open face per (size, style) and caches rendered text runs, so drawing the same
// label every frame costs one lookup.
//
// Resources: Resources::Load<Font>("Fonts/Name") finds "<path>.ttf"/".otf".
// Font::GetBuiltin("Arial.ttf") (also "Arial", "LiberationSans") gives Liberation
// Sans, which has the same metrics; its bold face is used for bold runs.

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/object/Math.h"
#include "engine/render/Texture2D.h"

struct _TTF_Font;

namespace engine {

// Where a text block sits against its reference point (text meshes and UI texts).
enum class TextAnchor : int {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};

enum class FontStyle : int { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font {
  public:
    Font(std::string name, std::string regularFile, std::string boldFile = {}, std::string italicFile = {},
         std::string boldItalicFile = {});
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    bool valid() const { return valid_; }  // the regular face's file was there when the font was made

    // Metrics at a pixel size.
    int lineHeight(int size, FontStyle style = FontStyle::Normal);  // recommended line advance
    int height(int size, FontStyle style = FontStyle::Normal);      // ascent to descent: a run's height
    int ascent(int size, FontStyle style = FontStyle::Normal);
    int descent(int size, FontStyle style = FontStyle::Normal);  // negative
    // Width in pixels of a single-line UTF-8 run.
    int MeasureWidth(std::string_view utf8, int size, FontStyle style = FontStyle::Normal);
    // Horizontal advance of one code point.
    int Advance(char32_t codepoint, int size, FontStyle style = FontStyle::Normal);
    bool HasGlyph(char32_t codepoint, int size = 16);

    // A white run with coverage in alpha, height(size) pixels tall (the
    // baseline at ascent from the top). Cached; tint it when drawing. Null for
    // empty text or when the face is missing.
    std::shared_ptr<Texture2D> RenderRun(std::string_view utf8, int size,
                                         FontStyle style = FontStyle::Normal);

    // Cached runs kept per font (least recently used dropped first).
    static constexpr std::size_t kRunCacheSize = 512;

    static std::shared_ptr<Font> GetBuiltin(std::string_view name = "Arial.ttf");
    // Loads a font file; null (and an error line) when it can't be opened.
    static std::shared_ptr<Font> FromFile(const std::string& path, const std::string& name = {});
    // The directory searched for the built-in faces (overridable for tests).
    static std::string systemFontDir();

  private:
    _TTF_Font* Face(int size, FontStyle style);

    std::string name_;
    std::string files_[4];
    bool valid_ = false;
    std::map<std::pair<int, int>, _TTF_Font*> faces_;
    struct RunKey {
        std::string text;
        int size;
        int style;
        bool operator==(const RunKey& o) const {
            return size == o.size && style == o.style && text == o.text;
        }
    };
    struct RunKeyHash {
        std::size_t operator()(const RunKey& k) const;
    };
    std::list<RunKey> lru_;
    struct RunEntry {
        std::shared_ptr<Texture2D> texture;
        std::list<RunKey>::iterator pos;
    };
    std::unordered_map<RunKey, RunEntry, RunKeyHash> runs_;
};

}  // namespace engine
