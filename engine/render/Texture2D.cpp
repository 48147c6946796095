/*
 * Holds an image as rows of Color32 and converts it to and from PNG and JPEG through SDL_image.
 * Loading runs from FromFile through FromBytes and LoadImage to Decode, which checks the size in
 * the header before the decoder runs. SDL surfaces start with the top row, so both directions
 * reverse the row order. The pixel setters and Fill leave the version alone, so callers must
 * follow them with Apply(); Reinitialize and LoadImage call it themselves.
 */
#include "engine/render/Texture2D.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

#include "engine/log/Log.h"
#include "engine/render/DeviceTextures.h"

namespace engine {

namespace {

// The static's initialiser runs once, on the first call, so every path that needs SDL_image can
// call this freely.
void EnsureImageInit() {
    static bool done = [] {
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
        return true;
    }();
    (void)done;
}

// A surface of the pixels, top row first, as SDL expects.
SDL_Surface* ToSurface(int w, int h, const std::vector<Color32>& pixels) {
    // RGBA32 names a byte order, R, G, B, A in memory on any platform, which lets whole rows be
    // copied without swizzling.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    for (int y = 0; y < h; ++y) {
        // Surface row 0 comes from the last stored row. The destination steps by pitch, not w * 4,
        // because SDL may pad its rows.
        const Color32* src = pixels.data() + static_cast<std::size_t>(h - 1 - y) * w;
        std::memcpy(static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch, src,
                    static_cast<std::size_t>(w) * 4);
    }
    return s;
}

// A jpegQuality of 0 selects PNG and a positive one JPEG. The result is empty when there are no
// pixels or encoding fails.
std::vector<std::uint8_t> Encode(int w, int h, const std::vector<Color32>& pixels, int jpegQuality) {
    std::vector<std::uint8_t> out;
    if (w <= 0 || h <= 0) return out;
    EnsureImageInit();
    SDL_Surface* s = ToSurface(w, h, pixels);
    if (!s) return out;
    // SDL has no growable memory stream: a small one writing into `out`.
    struct Sink {
        std::vector<std::uint8_t>* buf;
        Sint64 pos = 0;
    };
    // Lives on the stack, which is enough because the stream is used and closed before this
    // function returns.
    Sink sink{&out};
    SDL_RWops* ops = SDL_AllocRW();
    ops->type = SDL_RWOPS_UNKNOWN;
    ops->hidden.unknown.data1 = &sink;
    ops->size = [](SDL_RWops* c) -> Sint64 {
        return static_cast<Sint64>(static_cast<Sink*>(c->hidden.unknown.data1)->buf->size());
    };
    ops->seek = [](SDL_RWops* c, Sint64 off, int whence) -> Sint64 {
        auto* k = static_cast<Sink*>(c->hidden.unknown.data1);
        Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? k->pos : Sint64(k->buf->size());
        k->pos = base + off;
        return k->pos;
    };
    ops->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    ops->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
        auto* k = static_cast<Sink*>(c->hidden.unknown.data1);
        std::size_t n = size * num;
        // Grows only when the write passes the end, so bytes rewritten after a seek back replace
        // the old ones. With 100 bytes held and pos 90, writing 20 extends the buffer to 110.
        if (k->buf->size() < static_cast<std::size_t>(k->pos) + n) k->buf->resize(k->pos + n);
        std::memcpy(k->buf->data() + k->pos, p, n);
        k->pos += static_cast<Sint64>(n);
        // SDL expects the number of objects written, not the number of bytes.
        return num;
    };
    ops->close = [](SDL_RWops* c) -> int {
        SDL_FreeRW(c);
        return 0;
    };
    // The argument 1 hands the stream to the encoder, which closes it; the close callback frees
    // it, so ops must not be used after this.
    int rc = jpegQuality > 0 ? IMG_SaveJPG_RW(s, ops, 1, jpegQuality) : IMG_SavePNG_RW(s, ops, 1);
    SDL_FreeSurface(s);
    if (rc != 0) {
        Log::Error(std::string("Texture2D: encoding failed: ") + IMG_GetError());
        // A failed encoder may already have written part of the data, and callers take empty to
        // mean failure.
        out.clear();
    }
    return out;
}

// Only the formats the game ships are decoded, and their size is read from the
// header before anything is allocated: a hostile header must not ask for gigabytes.
constexpr int kMaxImageSide = 8192;
// Works together with the side limit: 8192x2048 just fits, while 8192x8192 passes the side test
// and fails this one. At four bytes a pixel the cap is 64 MiB.
constexpr long long kMaxImagePixels = 4096LL * 4096;

// A null type means an unknown format. A set type with zero sizes means the format was recognised
// but no size could be read.
struct ImageHeader {
    const char* type = nullptr;  // "PNG" or "JPG"
    int width = 0;
    int height = 0;
};

// Each byte is widened before shifting, since a top byte of 0x80 or more would otherwise reach the
// sign bit of an int. Bytes 0, 0, 1, 0 give 256.
std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

ImageHeader ReadImageHeader(const std::vector<std::uint8_t>& b) {
    ImageHeader h;
    static const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (b.size() >= 8 && std::memcmp(b.data(), png, 8) == 0) {
        h.type = "PNG";
        // The first chunk must be IHDR: width and height, big-endian, below 2^31.
        if (b.size() >= 24 && std::memcmp(b.data() + 12, "IHDR", 4) == 0) {
            // The sizes follow the 8-byte signature, the 4-byte chunk length and the 4-byte chunk
            // name, hence offsets 16 and 20 and the 24 bytes required above.
            std::uint32_t w = Be32(b.data() + 16), hh = Be32(b.data() + 20);
            const std::uint32_t big = std::numeric_limits<int>::max();
            // A larger value is capped rather than cast to a negative int, so Decode reports it as
            // too large.
            h.width = static_cast<int>(std::min(w, big));
            h.height = static_cast<int>(std::min(hh, big));
        }
        return h;
    }
    if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) {
        h.type = "JPG";
        // Walk the segments up to the first start-of-frame marker.
        std::size_t i = 2;
        // Four bytes cover a marker and its length, the most that is read before a further size
        // check.
        while (i + 4 <= b.size()) {
            if (b[i] != 0xFF) return h;
            std::uint8_t m = b[i + 1];
            // Extra 0xFF bytes may pad the space before a marker, so step one byte and look again.
            if (m == 0xFF) {
                ++i;
                continue;
            }
            // These markers stand alone, with no length field to skip by.
            if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
                i += 2;
                continue;
            }
            std::size_t len = (std::size_t(b[i + 2]) << 8) | b[i + 3];
            if (len < 2) return h;
            // C4, C8 and CC lie inside the frame marker range but do not start a frame, so their
            // contents must not be read as a size.
            bool sof = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
            if (sof) {
                // A frame header holds the marker (2 bytes), length (2), precision (1), height (2)
                // and width (2). Height comes before width.
                if (i + 9 > b.size()) return h;
                h.height = (int(b[i + 5]) << 8) | b[i + 6];
                h.width = (int(b[i + 7]) << 8) | b[i + 8];
                return h;
            }
            if (m == 0xDA || m == 0xD9) return h;  // scan data before any frame header
            // The length counts its own two bytes but not the marker: a length of 16 moves on by
            // 18.
            i += 2 + len;
        }
    }
    return h;
}

}  // namespace

Texture2D::Texture2D(int width, int height) { Reinitialize(width, height); }

Texture2D::~Texture2D() { DeviceTextures::Release(cache_); }

void Texture2D::Reinitialize(int width, int height) {
    width_ = width < 0 ? 0 : width;
    height_ = height < 0 ? 0 : height;
    // Old contents are dropped even when the size is unchanged. The cast makes the product a
    // size_t, so it cannot overflow an int.
    pixels_.assign(static_cast<std::size_t>(width_) * height_, Color32(0, 0, 0, 0));
    Apply();
}

Color Texture2D::GetPixel(int x, int y) const { return Color(GetPixel32(x, y)); }

Color32 Texture2D::GetPixel32(int x, int y) const {
    // Must precede the clamps, which would have no valid range in an empty texture. In a 4x4
    // texture, (9, -3) reads (3, 0).
    if (pixels_.empty()) return Color32(0, 0, 0, 0);
    x = math::Clamp(x, 0, width_ - 1);
    y = math::Clamp(y, 0, height_ - 1);
    return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void Texture2D::SetPixel(int x, int y, Color c) { SetPixel32(x, y, Color32(c)); }

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

// Returns a converted copy, so edits to it reach the texture only through SetPixels.
std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(pixels_.size());
    for (auto p : pixels_) out.push_back(Color(p));
    return out;
}

void Texture2D::SetPixels(const std::vector<Color>& colors) {
    if (colors.size() != pixels_.size()) {
        Log::Error("Texture2D.SetPixels: " + std::to_string(colors.size()) + " colours for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    for (std::size_t i = 0; i < colors.size(); ++i) pixels_[i] = Color32(colors[i]);
}

void Texture2D::SetPixels32(const std::vector<Color32>& colors) {
    if (colors.size() != pixels_.size()) {
        Log::Error("Texture2D.SetPixels32: " + std::to_string(colors.size()) + " colours for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return;
    }
    pixels_ = colors;
}

void Texture2D::Fill(Color32 c) { std::fill(pixels_.begin(), pixels_.end(), c); }

// The checks run from cheap to costly, and each failure goes through fail(), which accepts a null
// error pointer.
std::shared_ptr<Texture2D> Texture2D::Decode(const std::vector<std::uint8_t>& bytes, std::string* error) {
    EnsureImageInit();
    auto fail = [&](std::string why) -> std::shared_ptr<Texture2D> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (bytes.empty()) return fail("no image data");
    ImageHeader head = ReadImageHeader(bytes);
    if (!head.type) return fail("not a PNG or JPEG image");
    if (head.width <= 0 || head.height <= 0)
        return fail(std::string("bad ") + head.type + " header: no image size");
    if (head.width > kMaxImageSide || head.height > kMaxImageSide ||
        static_cast<long long>(head.width) * head.height > kMaxImagePixels)
        return fail(std::string(head.type) + " image too large: " + std::to_string(head.width) + "x" +
                    std::to_string(head.height));
    // SDL takes the length as an int, so the size must fit before the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return fail("image file too large");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* raw = nullptr;
    if (rw) {
        raw = std::strcmp(head.type, "PNG") == 0 ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
        // The loaders leave the stream open, so it is closed here whether or not decoding worked.
        SDL_RWclose(rw);
    }
    if (!raw) return fail(std::string("cannot decode image: ") + IMG_GetError());
    // The limits were tested on the header's numbers, so an image that decodes to another size is
    // refused.
    if (raw->w <= 0 || raw->h <= 0 || raw->w != head.width || raw->h != head.height) {
        SDL_FreeSurface(raw);
        return fail("cannot decode image: its size does not match its header");
    }
    // The decoder may return palette or 24-bit pixels; after this each pixel has the four bytes
    // that the row copy relies on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!s) return fail(std::string("cannot convert image: ") + SDL_GetError());
    auto t = std::make_shared<Texture2D>(s->w, s->h);
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
        std::memcpy(t->pixels_.data() + static_cast<std::size_t>(s->h - 1 - y) * s->w,
                    static_cast<std::uint8_t*>(s->pixels) + static_cast<std::size_t>(y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return t;
}

bool Texture2D::LoadImage(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto t = Decode(bytes, &error);
    if (!t) {
        Log::Error("Texture2D.LoadImage" + (name.empty() ? std::string() : " (" + name + ")") + ": " + error);
        return false;
    }
    // Only the size and pixels are taken over. This texture keeps its name, filter, wrap mode and
    // device cache, and Apply() marks that cached copy as out of date.
    width_ = t->width_;
    height_ = t->height_;
    pixels_ = std::move(t->pixels_);
    Apply();
    return true;
}

std::vector<std::uint8_t> Texture2D::EncodeToPNG() const { return Encode(width_, height_, pixels_, 0); }

std::vector<std::uint8_t> Texture2D::EncodeToJPG(int quality) const {
    // The lower bound of 1 matters: 0 would make Encode write a PNG.
    return Encode(width_, height_, pixels_, math::Clamp(quality, 1, 100));
}

std::shared_ptr<Texture2D> Texture2D::FromBytes(const std::vector<std::uint8_t>& bytes,
                                                const std::string& nameForErrors) {
    auto t = std::make_shared<Texture2D>();
    // Set before loading so that LoadImage can put the name in its error line.
    t->name = nameForErrors;
    if (!t->LoadImage(bytes)) return nullptr;
    return t;
}

std::shared_ptr<Texture2D> Texture2D::FromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Texture2D: cannot read " + path);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(bytes, path);
}

std::shared_ptr<Texture2D> Texture2D::whiteTexture() {
    // Built on first use and then shared, so a change to its pixels shows wherever it is used.
    // Fill needs no Apply() here because nothing can have drawn the new texture yet.
    static std::shared_ptr<Texture2D> white = [] {
        auto t = std::make_shared<Texture2D>(4, 4);
        t->Fill(Color32(255, 255, 255, 255));
        t->name = "white";
        return t;
    }();
    return white;
}

}  // namespace engine
