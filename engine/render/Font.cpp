/*
 * Opens TrueType faces through SDL_ttf on demand and turns text runs into white textures. Metrics,
 * measuring and rendering all go through Face, which starts the library, picks the file for the
 * style and remembers the result per size and style, a failed open included. RenderRun puts a
 * second cache on top: a hash map finds the texture, and a list ordered by last use decides which
 * run is dropped. The end of the file makes the shared built-in font and registers the loader for
 * font resources.
 */
#include "engine/render/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "engine/log/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// The static runs its initialiser once, so a failed start is logged once and each later call
// returns the remembered false.
bool EnsureTtf() {
    static bool ok = [] {
        if (TTF_WasInit() || TTF_Init() == 0) return true;
        Log::Error(std::string("Font: SDL_ttf failed to start: ") + TTF_GetError());
        return false;
    }();
    return ok;
}

// The styles work as bits, 1 for bold and 2 for italic, so 3 is both. The mask keeps the result
// inside files_.
int StyleIndex(FontStyle s) { return static_cast<int>(s) & 3; }

}  // namespace

std::size_t Font::RunKeyHash::operator()(const RunKey& k) const {
    return std::hash<std::string>()(k.text) ^ (static_cast<std::size_t>(k.size) * 131u + k.style);
}

Font::Font(std::string name, std::string regularFile, std::string boldFile, std::string italicFile,
           std::string boldItalicFile)
    : name_(std::move(name)) {
    files_[0] = std::move(regularFile);
    files_[1] = std::move(boldFile);
    files_[2] = std::move(italicFile);
    files_[3] = std::move(boldItalicFile);
    // Decided once: texts ask every frame, and a file check each time costs a system call.
    std::error_code ec;
    valid_ = !files_[0].empty() && std::filesystem::is_regular_file(files_[0], ec);
}

Font::~Font() {
    if (!TTF_WasInit()) return;
    for (auto& [key, face] : faces_)
        if (face) TTF_CloseFont(face);
}

// Sizes are clamped before the lookup, so 0 and 1 share a face. Callers must be ready for null.
_TTF_Font* Font::Face(int size, FontStyle style) {
    if (!EnsureTtf()) return nullptr;
    size = math::Clamp(size, 1, 1000);
    int s = StyleIndex(style);
    auto key = std::make_pair(size, s);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    // A style without a file of its own borrows the regular one: bold italic (s = 3) then opens
    // files_[0] and gets both style flags.
    const std::string& file = !files_[s].empty() ? files_[s] : files_[0];
    TTF_Font* f = TTF_OpenFont(file.c_str(), size);
    if (!f) {
        Log::Error("Font " + name_ + ": cannot open " + file + ": " + TTF_GetError());
    } else if (files_[s].empty() && s != 0) {
        // No face of its own: let SDL_ttf synthesise the style.
        TTF_SetFontStyle(f, (s & 1 ? TTF_STYLE_BOLD : 0) | (s & 2 ? TTF_STYLE_ITALIC : 0));
    }
    // Null is stored too, so a file that can't be opened is tried and logged once per size and
    // style.
    faces_[key] = f;
    return f;
}

// Without a face the metrics fall back to the size itself, and descent to 0, so a layout still
// gets usable numbers.
int Font::lineHeight(int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    return f ? TTF_FontLineSkip(f) : size;
}
int Font::height(int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    return f ? TTF_FontHeight(f) : size;
}
int Font::ascent(int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    return f ? TTF_FontAscent(f) : size;
}
int Font::descent(int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    return f ? TTF_FontDescent(f) : 0;
}

int Font::MeasureWidth(std::string_view utf8, int size, FontStyle style) {
    if (utf8.empty()) return 0;
    TTF_Font* f = Face(size, style);
    if (!f) return 0;
    // SDL_ttf reads up to a terminating zero, which a string_view need not have.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

int Font::Advance(char32_t cp, int size, FontStyle style) {
    TTF_Font* f = Face(size, style);
    if (!f) return 0;
    int minx, maxx, miny, maxy, adv = 0;
    if (TTF_GlyphMetrics32(f, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return 0;
    return adv;
}

bool Font::HasGlyph(char32_t cp, int size) {
    TTF_Font* f = Face(size, FontStyle::Normal);
    return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp)) != 0;
}

std::shared_ptr<Texture2D> Font::RenderRun(std::string_view utf8, int size, FontStyle style) {
    if (utf8.empty()) return nullptr;
    RunKey key{std::string(utf8), size, StyleIndex(style)};
    auto it = runs_.find(key);
    if (it != runs_.end()) {
        // Splicing moves the node to the front without invalidating iterators, so the stored pos
        // stays good.
        lru_.splice(lru_.begin(), lru_, it->second.pos);
        return it->second.texture;
    }
    TTF_Font* f = Face(size, style);
    if (!f) return nullptr;
    SDL_Surface* raw = TTF_RenderUTF8_Blended(f, key.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!raw) return nullptr;
    // Gives four bytes per pixel in the order r, g, b, a, so whole rows can be copied.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return nullptr;
    auto tex = std::make_shared<Texture2D>(s->w, s->h);
    tex->name = key.text;
    SDL_LockSurface(s);
    auto& px = tex->pixels32();
    // The surface starts at the top row and the texture at the bottom one: with h = 20, surface
    // row 0 lands in texture row 19. Source rows are stepped by pitch, which may be wider than w *
    // 4.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(px.data() + static_cast<std::size_t>(s->h - 1 - y) * s->w,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    tex->Apply();
    // The list comes first because the map entry stores the iterator to the new front node.
    lru_.push_front(key);
    runs_[key] = RunEntry{tex, lru_.begin()};
    // The map entry is erased while the list node still holds its key. Callers that share a
    // dropped texture keep it alive.
    while (runs_.size() > kRunCacheSize) {
        runs_.erase(lru_.back());
        lru_.pop_back();
    }
    return tex;
}

std::string Font::systemFontDir() {
    if (const char* env = std::getenv("KIV_FONT_DIR")) return env;
    return "/usr/share/fonts/truetype/liberation2";
}

// The font is made at the first request and then shared, so a later change of the font directory
// has no effect on it.
std::shared_ptr<Font> Font::GetBuiltin(std::string_view name) {
    static std::shared_ptr<Font> sans;
    if (name == "Arial.ttf" || name == "Arial" || name == "LiberationSans" || name == "LiberationSans.ttf" ||
        name.empty()) {
        if (!sans) {
            std::string d = systemFontDir() + "/";
            sans = std::make_shared<Font>("Arial", d + "LiberationSans-Regular.ttf",
                                          d + "LiberationSans-Bold.ttf", d + "LiberationSans-Italic.ttf",
                                          d + "LiberationSans-BoldItalic.ttf");
            if (!sans->valid()) Log::Error("Font: the built-in font is missing in " + systemFontDir());
        }
        return sans;
    }
    Log::Error("Font: no built-in font \"" + std::string(name) + "\"");
    return nullptr;
}

// An empty name becomes the file's stem: "a/Title.ttf" gives "Title".
std::shared_ptr<Font> Font::FromFile(const std::string& path, const std::string& name) {
    auto f = std::make_shared<Font>(name.empty() ? std::filesystem::path(path).stem().string() : name, path);
    if (!f->valid()) {
        Log::Error("Font: cannot open " + path);
        return nullptr;
    }
    return f;
}

namespace {
struct FontLoaderRegistrar {
    FontLoaderRegistrar() {
        Resources::RegisterLoader<Font>(
            {".ttf", ".otf"},
            [](const ResourceFile& f) -> std::shared_ptr<Font> {
                auto font = std::make_shared<Font>(f.name, f.file.string());
                // A failed load leaves through an exception, so this loader never returns an
                // invalid font.
                if (!font->valid()) throw std::runtime_error("cannot open the font file");
                return font;
            },
            "Font");
    }
} fontLoaderRegistrar;
}  // namespace

}  // namespace engine
