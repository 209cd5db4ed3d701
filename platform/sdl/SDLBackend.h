#pragma once
// The windowed back end: an SDL2 window with a real OpenGL ES 1.1 context (no depth buffer,
// at least 16-bit colour). On X11 the contexts are made through GLX where it can make OpenGL ES
// contexts (a software rasteriser's swap then goes through shared memory), else through SDL's
// own EGL.
//
// The engine never draws into the window itself: it draws into the OpenGL view's framebuffer
// object (the point space, 320 x 480). The first time a framebuffer is presented, its picture is
// copied into a texture of the back end's, and that texture then takes the place of the
// framebuffer's colour buffer: every later frame is drawn straight into it, and presenting only
// draws it into the window scaled by a whole factor with nearest filtering, centred on black,
// and swaps. The present keeps the GL state the engine does not set again every frame (matrices,
// viewport, scissor, clear colour, enables other than GL_TEXTURE_2D, the framebuffer binding);
// what a draw sets anyway is left as the present had it (see GLBackend::present).
//
// Window coordinates (what SDL's mouse events use) and drawable pixels differ on high-DPI
// screens; the point space maps onto drawable pixels by the whole factor and onto window
// coordinates by windowScale()/windowOffset().
#include <SDL.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    // Empty when a context made on the window is OpenGL ES 1.1 with framebuffer objects; else
    // what is missing.
    std::string probeContext();
    struct Target;
    Target* targetFor(void* context, GLuint framebuffer, int w, int h);
    void drawIntoWindow(const Target& target);
    void forgetTargets(void* context, GLuint keep);

    WindowConfig config_;
    SDL_Window* window_ = nullptr;
    bool videoStarted_ = false;
    std::thread::id mainThread_;
    struct Glx;
    std::unique_ptr<Glx> glx_;  // set when the contexts are made through GLX
    int swapInterval_ = 0;

    int pixelScale_ = 1;
    int drawableW_ = 0, drawableH_ = 0;
    float windowScale_ = 1;
    tv::Point windowOffset_;
    tv::Size windowSize_;

    // Per context and framebuffer presented in it, the texture its frames are drawn into.
    struct Target {
        void* context = nullptr;
        GLuint framebuffer = 0;
        GLuint texture = 0;
        int texW = 0, texH = 0;  // the texture's size; the picture is its lower-left w x h
        int w = 0, h = 0;
        GLenum format = 0, type = 0;
        bool drawsInto = false;
        // The framebuffer could not draw into the texture: every frame is copied.
        bool copyEachFrame = false;
    };
    std::vector<Target> targets_;
};

}  // namespace platform::sdl
