#pragma once
// The windowed back end: an SDL2 window with a real OpenGL ES 1.1 context (no depth buffer,
// 16-bit colour).
//
// The engine never draws into the window itself: it draws into the OpenGL view's framebuffer
// object (the point space, 320 x 480). Presenting copies that picture into a texture, draws it
// into the window scaled by a whole factor with nearest filtering, centred on black, swaps, and
// puts back every piece of GL state it touched, so the engine's state conventions hold across
// the present.
//
// Window coordinates (what SDL's mouse events use) and drawable pixels differ on high-DPI
// screens; the point space maps onto drawable pixels by the whole factor and onto window
// coordinates by windowScale()/windowOffset().
#include <SDL.h>

#include <memory>
#include <string>
#include <thread>

#include "GLContext.h"
#include "Types.h"

namespace platform::sdl {

struct WindowConfig {
    tv::Size points{320, 480};  // the point space the engine draws
    int scale = 0;              // whole factor; 0 picks the largest that fits the screen
    bool vsync = false;
    std::string title = "Cragmoor";
};

// The largest whole factor (at least 1) at which a picture of `points` fits into w x h.
int fitScale(tv::Size points, int w, int h);

class SDLBackend : public GLBackend {
public:
    // Starts SDL's video, opens the (still hidden) window and checks that an OpenGL ES 1.1
    // context with framebuffer objects can be made on it. nullptr with one line saying what is
    // missing (no display, no ES 1.1 driver, ...) when it cannot.
    static std::unique_ptr<SDLBackend> create(const WindowConfig& config, std::string* whyNot);
    ~SDLBackend() override;
    SDLBackend(const SDLBackend&) = delete;
    SDLBackend& operator=(const SDLBackend&) = delete;

    const char* name() const override { return "sdl"; }
    void* createContext(void* shareWith) override;
    void destroyContext(void* ctx) override;
    // On the main thread a context is made current on the window; on any other thread (the
    // texture cache's loader) without a surface, as a window surface can be current on one
    // thread only.
    bool makeCurrent(void* ctx) override;
    void* getProc(const char* name) override;
    bool present(GLuint framebuffer, int w, int h) override;

    SDL_Window* window() const { return window_; }
    void show();
    // The whole factor from points to drawable pixels, as last laid out.
    int pixelScale() const { return pixelScale_; }
    // Window coordinates of the point space: window = offset + point x windowScale.
    float windowScale() const { return windowScale_; }
    tv::Point windowOffset() const { return windowOffset_; }
    tv::Size windowSize() const { return windowSize_; }
    // Recomputes the placement after the window changed size; answers whether it changed.
    bool updateLayout();

private:
    SDLBackend() = default;
    bool init(const WindowConfig& config, std::string* whyNot);
    bool ensurePresentTexture(int w, int h);

    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    std::thread::id mainThread_;
    int swapInterval_ = 0;

    int pixelScale_ = 1;
    int drawableW_ = 0, drawableH_ = 0;
    float windowScale_ = 1;
    tv::Point windowOffset_;
    tv::Size windowSize_;

    // The texture the frame is copied into, owned by the context it was made in.
    void* presentContext_ = nullptr;
    GLuint presentTexture_ = 0;
    int textureW_ = 0, textureH_ = 0;
};

}  // namespace platform::sdl
