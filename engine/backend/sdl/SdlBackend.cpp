/*
 * Translates SDL window, mouse, touch and keyboard events into calls on Input, Engine and
 * Application, and shows frames through an SDL renderer. Open creates the window and then the
 * renderer, and ends in UpdateSize, which passes the drawable size to Screen and the renderer to
 * Graphics. PollEvents drains SDL's queue through HandleEvent, whose Input calls only queue work
 * until the next Input::BeginFrame. Close undoes Open in reverse order, and the destructor runs it
 * too.
 */
#include "engine/backend/sdl/SdlBackend.h"

#include <cstdlib>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/object/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Graphics.h"

namespace engine {

// Printable keys pass through unchanged, so KeyCode has to keep ASCII values for them. The rest go
// through the switch or one of the two range offsets at the end.
int SdlKeyToKeyCode(SDL_Keycode k) {
    // Tested first because SDL's escape code is 27, below the printable range. The Android back
    // button gives the same key.
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return static_cast<int>(KeyCode::Escape);
    if (k >= 32 && k < 127) return static_cast<int>(k);  // printable ASCII: SDL uses lower case too
    switch (k) {
        case SDLK_BACKSPACE:
            return static_cast<int>(KeyCode::Backspace);
        case SDLK_TAB:
            return static_cast<int>(KeyCode::Tab);
        case SDLK_RETURN:
            return static_cast<int>(KeyCode::Return);
        case SDLK_PAUSE:
            return static_cast<int>(KeyCode::Pause);
        case SDLK_DELETE:
            return static_cast<int>(KeyCode::Delete);
        // SDL orders the keypad 1 to 9 and then 0, so 0 can't share the offset used for the other
        // digits below.
        case SDLK_KP_0:
            return static_cast<int>(KeyCode::Keypad0);
        case SDLK_KP_ENTER:
            return static_cast<int>(KeyCode::KeypadEnter);
        case SDLK_UP:
            return static_cast<int>(KeyCode::UpArrow);
        case SDLK_DOWN:
            return static_cast<int>(KeyCode::DownArrow);
        case SDLK_RIGHT:
            return static_cast<int>(KeyCode::RightArrow);
        case SDLK_LEFT:
            return static_cast<int>(KeyCode::LeftArrow);
        case SDLK_INSERT:
            return static_cast<int>(KeyCode::Insert);
        case SDLK_HOME:
            return static_cast<int>(KeyCode::Home);
        case SDLK_END:
            return static_cast<int>(KeyCode::End);
        case SDLK_PAGEUP:
            return static_cast<int>(KeyCode::PageUp);
        case SDLK_PAGEDOWN:
            return static_cast<int>(KeyCode::PageDown);
        case SDLK_RSHIFT:
            return static_cast<int>(KeyCode::RightShift);
        case SDLK_LSHIFT:
            return static_cast<int>(KeyCode::LeftShift);
        case SDLK_RCTRL:
            return static_cast<int>(KeyCode::RightControl);
        case SDLK_LCTRL:
            return static_cast<int>(KeyCode::LeftControl);
        case SDLK_RALT:
            return static_cast<int>(KeyCode::RightAlt);
        case SDLK_LALT:
            return static_cast<int>(KeyCode::LeftAlt);
        case SDLK_MENU:
            return static_cast<int>(KeyCode::Menu);
        default:
            break;
    }
    // Both enums number these digits consecutively, so the distance from 1 carries over: SDLK_KP_4
    // is 3 past SDLK_KP_1 and becomes Keypad1 + 3.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return static_cast<int>(KeyCode::Keypad1) + (k - SDLK_KP_1);
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<int>(KeyCode::F1) + (k - SDLK_F1);
    // HandleEvent drops keys that end up here, so they produce neither a down nor an up.
    return static_cast<int>(KeyCode::None);
}

SdlBackend::SdlBackend(SdlBackendOptions options) : options_(std::move(options)) {}

SdlBackend::~SdlBackend() { Close(); }

bool SdlBackend::Open() {
    // A second call while the window is open changes nothing and reports success.
    if (window_) return true;
    // SDL counts subsystem starts, so each later failure path and Close must make one matching
    // SDL_QuitSubSystem call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("SDL window backend: cannot start video: ") + SDL_GetError());
        return false;
    }
    // Touch screens: fingers are read directly; their synthesised mouse events are skipped.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With high DPI allowed, the drawable can have more pixels than the window has units, which is
    // why HandleEvent rescales mouse positions.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               options_.width, options_.height, flags);
    if (!window_) {
        Log::Error(std::string("SDL window backend: cannot open a window: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const char* env = std::getenv("KIV_SOFTWARE_RENDERER");
    // Any non-empty value that doesn't begin with 0 selects software: "1" and "yes" do, while "0"
    // and an empty value don't.
    bool software = options_.forceSoftware || (env && *env && *env != '0');
    Uint32 vs = options_.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    // Each attempt runs only if the one before left renderer_ null: accelerated, then software
    // with the requested vsync, then software without it. The last step means a window can open
    // unsynchronised even when vsync was asked for.
    if (!software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | vs);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | vs);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
        Log::Error(std::string("SDL window backend: no renderer: ") + SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Zeroed first, so if the query fails the backend reports an empty name and no acceleration.
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer_, &info);
    accelerated_ = (info.flags & SDL_RENDERER_ACCELERATED) != 0;
    rendererName_ = info.name ? info.name : "";
    Log::Info("SDL window backend: " + std::to_string(options_.width) + "x" +
              std::to_string(options_.height) + " with the " + rendererName_ +
              (accelerated_ ? " (accelerated)" : " (software)") + " renderer");
    // SDL_TEXTINPUT events arrive only while text input is started; Close stops it again.
    SDL_StartTextInput();
    UpdateSize();
    return true;
}

// Graphics holds the renderer pointer, so it is detached before the renderer is destroyed, and the
// renderer goes before its window. Clearing both pointers makes a repeated call do nothing and
// lets Open start afresh.
void SdlBackend::Close() {
    if (renderer_) {
        Graphics::DetachDevice();
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void SdlBackend::UpdateSize() {
    int w = 0, h = 0;
    // A failed query or an empty drawable keeps the last good size, so width_ and height_ never
    // become zero after a valid one.
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    width_ = w;
    height_ = h;
    Screen::SetSize(w, h);
    // The desktop fullscreen flag includes this bit, so the test covers both fullscreen modes.
    Screen::SetFullScreen((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0);
    Graphics::AttachDevice(renderer_, w, h);
}

void SdlBackend::HandleEvent(const SDL_Event& e) {
    // Window coordinates to drawable pixels, origin bottom-left.
    auto toScreen = [this](float x, float y) {
        int ww = 1, wh = 1;
        if (window_) SDL_GetWindowSize(window_, &ww, &wh);
        float sx = ww > 0 ? static_cast<float>(width_) / ww : 1.0f,
              sy = wh > 0 ? static_cast<float>(height_) / wh : 1.0f;
        // With a 1280x720 window and a 2560x1440 drawable, both scales are 2, so the mouse at
        // (100, 50) becomes (200, 1440 - 100) = (200, 1340).
        return Vector2(x * sx, static_cast<float>(height_) - y * sy);
    };
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    UpdateSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Engine::SendApplicationFocus(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // A release may happen while another window has focus, so held input is let go
                    // here. It is queued and shows up at the next BeginFrame, whereas the focus
                    // message is sent at once.
                    Input::InjectReleaseAll();
                    Engine::SendApplicationFocus(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    Engine::SendApplicationPause(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    Engine::SendApplicationPause(false);
                    break;
                default:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            // Left is 0 and right is 1; the middle button and any side buttons all share 2.
            int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
            Vector2 p = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::InjectPointerDown(p, button);
            else
                Input::InjectPointerUp(p, button);
            break;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Input::InjectPointerMove(
                toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // Wheel values are step counts, not a position, so they skip toScreen.
            Input::InjectScroll(Vector2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)));
            break;
        // SDL measures y down from the top, so it is flipped: (0.25, 0.25) on a 1280x720 drawable
        // is (320, 540).
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are normalised to the window.
            Vector2 p(e.tfinger.x * width_, (1.0f - e.tfinger.y) * height_);
            if (e.type == SDL_FINGERDOWN) {
                // Later fingers are ignored until the primary one lifts. A finger still resting
                // then doesn't take over; it takes a new touch to become primary.
                if (fingerDown_) break;  // one primary pointer: the first finger
                fingerDown_ = true;
                primaryFinger_ = e.tfinger.fingerId;
                Input::InjectPointerMove(p);
                Input::InjectPointerDown(p);
            } else if (fingerDown_ && e.tfinger.fingerId == primaryFinger_) {
                if (e.type == SDL_FINGERMOTION) {
                    Input::InjectPointerMove(p);
                } else {
                    fingerDown_ = false;
                    Input::InjectPointerUp(p);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so holding Backspace adds a single '\b', while repeated
            // characters still arrive as SDL_TEXTINPUT.
            if (e.key.repeat) break;
            int code = SdlKeyToKeyCode(e.key.keysym.sym);
            if (code == static_cast<int>(KeyCode::None)) break;
            if (e.type == SDL_KEYDOWN) {
                Input::InjectKeyDown(static_cast<KeyCode>(code));
                // SDL's text events don't carry Backspace, so it is put into the text stream by
                // hand, in order with the typed characters.
                if (code == static_cast<int>(KeyCode::Backspace)) Input::InjectText("\b");
            } else {
                Input::InjectKeyUp(static_cast<KeyCode>(code));
            }
            break;
        }
        case SDL_TEXTINPUT:
            // The buffer belongs to the event; InjectText copies it into the queue.
            Input::InjectText(e.text.text);
            break;
        default:
            break;
    }
}

void SdlBackend::PollEvents() {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

void SdlBackend::Present() {
    // With vsync on, this call can wait for the display and so paces the loop.
    if (renderer_) SDL_RenderPresent(renderer_);
}

}  // namespace engine
