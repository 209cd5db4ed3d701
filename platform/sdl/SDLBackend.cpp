#include "SDLBackend.h"

#include <SDL_syswm.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <cstring>

#include "GLES.h"
#include "Log.h"

namespace platform::sdl {
namespace {

// Room kept for the window's title bar when the factor is chosen to fit the screen.
constexpr int kTitleBarAllowance = 48;

std::string envOr(const char* name, const char* fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

// What to say when SDL found no display to open a window on.
std::string noDisplayReason() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    if ((!x || !*x) && (!w || !*w)) {
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (use --headless to run without a window)";
    }
    return "no display: cannot connect to DISPLAY=" + envOr("DISPLAY", "") +
           (w && *w ? " or WAYLAND_DISPLAY=" + std::string(w) : std::string());
}

// While the window and its GL driver are probed, X protocol errors are noted instead of ending
// the process with Xlib's own report: a missing driver is told in one line of ours. Xlib comes
// with SDL's X11 driver; without it (Wayland) there is nothing to silence.
class XErrorsSilenced {
public:
    using Handler = int (*)(void*, void*);
    XErrorsSilenced() {
        lib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        if (!lib_) return;
        setHandler_ = reinterpret_cast<Handler (*)(Handler)>(dlsym(lib_, "XSetErrorHandler"));
        sync_ = reinterpret_cast<int (*)(void*, int)>(dlsym(lib_, "XSync"));
        if (setHandler_) previous_ = setHandler_(&ignore);
    }
    // Lets errors still in flight for the window's display arrive (and be ignored), then puts
    // the previous handler back. Without this, they stay silenced for the rest of the process.
    void restore(SDL_Window* window) {
        if (!setHandler_) return;
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (sync_ && window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
            sync_(info.info.x11.display, 0);
        setHandler_(previous_);
        setHandler_ = nullptr;
    }
    ~XErrorsSilenced() {
        if (lib_) dlclose(lib_);
    }

private:
    static int ignore(void*, void*) { return 0; }
    void* lib_ = nullptr;
    Handler (*setHandler_)(Handler) = nullptr;
    int (*sync_)(void*, int) = nullptr;
    Handler previous_ = nullptr;
};

// The GL driver loader prints its failures straight to stderr, some whatever the environment
// asks; while the driver is probed they are held back, and a failure is told in one line of ours.
class StderrHeldBack {
public:
    StderrHeldBack() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~StderrHeldBack() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    StderrHeldBack(const StderrHeldBack&) = delete;
    StderrHeldBack& operator=(const StderrHeldBack&) = delete;

private:
    int saved_ = -1;
};

GLuint powerOfTwoAtLeast(int v) {
    GLuint p = 1;
    while (p < static_cast<GLuint>(v)) p <<= 1;
    return p;
}

}  // namespace

int fitScale(tv::Size points, int w, int h) {
    if (points.width <= 0 || points.height <= 0) return 1;
    int sx = static_cast<int>(static_cast<float>(w) / points.width);
    int sy = static_cast<int>(static_cast<float>(h) / points.height);
    return std::max(1, std::min(sx, sy));
}

std::unique_ptr<SDLBackend> SDLBackend::create(const WindowConfig& config, std::string* whyNot) {
    std::unique_ptr<SDLBackend> b(new SDLBackend());
    std::string why;
    if (!b->init(config, &why)) {
        if (whyNot) *whyNot = why;
        return nullptr;
    }
    return b;
}

bool SDLBackend::init(const WindowConfig& config, std::string* why) {
    config_ = config;
    mainThread_ = std::this_thread::get_id();
    // The application handles SIGINT, SIGTERM and SIGHUP itself (all end the game the same way).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

    const bool driverChosen = !envOr("SDL_VIDEODRIVER", "").empty();
#ifdef __linux__
    // Without a Wayland display only X11 can show the window; probing Wayland anyway only adds
    // its own complaint to the one line that says what is missing.
    if (!driverChosen && envOr("WAYLAND_DISPLAY", "").empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *why = driverChosen ? "no display: SDL video driver \"" + envOr("SDL_VIDEODRIVER", "") +
                                  "\" cannot start (" + SDL_GetError() + ")"
                            : noDisplayReason();
        return false;
    }
    videoStarted_ = true;
    // Without a display SDL falls back to drivers that show nothing; that is only wanted when
    // asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverChosen && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        *why = noDisplayReason();
        return false;
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int scale = config.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                    ? fitScale(config.points, usable.w, usable.h - kTitleBarAllowance)
                    : 1;
    }
    const int w = static_cast<int>(config.points.width) * scale;
    const int h = static_cast<int>(config.points.height) * scale;
    // On failure the X errors stay silenced: the process ends with our line.
    XErrorsSilenced silenced;
    StderrHeldBack heldBack;
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI |
                                   SDL_WINDOW_RESIZABLE);
    if (!window_) {
        *why = std::string("no OpenGL ES driver for the window (") + SDL_GetError() + ")";
        return false;
    }

    // Probe: the engine needs ES 1.1 with framebuffer objects.
    void* probe = createContext(nullptr);
    if (!probe) {
        *why = std::string("no OpenGL ES 1.1 driver: SDL could not create an ES 1.1 context (") + SDL_GetError() +
               ")";
        return false;
    }
    SDL_GL_MakeCurrent(window_, probe);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::string v = version ? version : "";
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    bool fbo = extensions && std::strstr(extensions, "GL_OES_framebuffer_object") &&
               SDL_GL_GetProcAddress("glGenFramebuffersOES");
    SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(probe);
    if (v.rfind("OpenGL ES-C", 0) != 0 || v.find(" 1.") == std::string::npos) {
        *why = "no OpenGL ES 1.1 driver: the context made is \"" + v + "\"";
        return false;
    }
    if (!fbo) {
        *why = "the OpenGL ES 1.1 driver lacks framebuffer objects (GL_OES_framebuffer_object)";
        return false;
    }
    silenced.restore(window_);
    updateLayout();
    return true;
}

SDLBackend::~SDLBackend() {
    if (window_) {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SDLBackend::show() {
    if (!window_) return;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    updateLayout();
}

bool SDLBackend::updateLayout() {
    int dw = 0, dh = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    SDL_GetWindowSize(window_, &ww, &wh);
    if (dw <= 0 || dh <= 0 || ww <= 0 || wh <= 0) return false;
    int s = fitScale(config_.points, dw, dh);
    bool changed = s != pixelScale_ || dw != drawableW_ || dh != drawableH_ || ww != windowSize_.width ||
                   wh != windowSize_.height;
    pixelScale_ = s;
    drawableW_ = dw;
    drawableH_ = dh;
    // Drawable pixels per window unit (2 on a doubled high-DPI screen).
    float ratio = static_cast<float>(dw) / static_cast<float>(ww);
    windowScale_ = static_cast<float>(s) / ratio;
    float ox = (static_cast<float>(dw) - config_.points.width * s) / 2;
    float oy = (static_cast<float>(dh) - config_.points.height * s) / 2;
    windowOffset_ = tv::Point(std::floor(ox) / ratio, std::floor(oy) / ratio);
    windowSize_ = tv::Size(static_cast<float>(ww), static_cast<float>(wh));
    return changed;
}

void* SDLBackend::createContext(void* shareWith) {
    if (!window_) return nullptr;
    SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
    SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
    if (shareWith && shareWith != prevContext && SDL_GL_MakeCurrent(window_, shareWith) != 0) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, shareWith ? 1 : 0);
    SDL_GLContext c = SDL_GL_CreateContext(window_);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // Creating makes the new context current; the caller's stays current instead.
    SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
    return c;
}

void SDLBackend::destroyContext(void* ctx) {
    if (!ctx) return;
    if (ctx == presentContext_) {
        if (presentTexture_ && std::this_thread::get_id() == mainThread_) {
            SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
            SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
            if (SDL_GL_MakeCurrent(window_, ctx) == 0) glDeleteTextures(1, &presentTexture_);
            if (prevContext != ctx) SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
        }
        presentTexture_ = 0;
        presentContext_ = nullptr;
        textureW_ = textureH_ = 0;
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx));
}

bool SDLBackend::makeCurrent(void* ctx) {
    if (!ctx) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    SDL_Window* w = std::this_thread::get_id() == mainThread_ ? window_ : nullptr;
    return SDL_GL_MakeCurrent(w, static_cast<SDL_GLContext>(ctx)) == 0;
}

void* SDLBackend::getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

bool SDLBackend::ensurePresentTexture(int w, int h) {
    void* ctx = SDL_GL_GetCurrentContext();
    if (ctx != presentContext_) {
        // A texture of another context is that context's (freed with it).
        presentContext_ = ctx;
        presentTexture_ = 0;
        textureW_ = textureH_ = 0;
    }
    if (presentTexture_ && textureW_ >= w && textureH_ >= h) {
        glBindTexture(GL_TEXTURE_2D, presentTexture_);
        return true;
    }
    if (presentTexture_) glDeleteTextures(1, &presentTexture_);
    glGenTextures(1, &presentTexture_);
    glBindTexture(GL_TEXTURE_2D, presentTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // ES 1.1 only promises power-of-two textures.
    textureW_ = static_cast<int>(powerOfTwoAtLeast(w));
    textureH_ = static_cast<int>(powerOfTwoAtLeast(h));
    while (glGetError() != GL_NO_ERROR) {
    }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, textureW_, textureH_, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, nullptr);
    return glGetError() == GL_NO_ERROR;
}

namespace {

// Every piece of GL state the present changes, read before and put back after.
struct SavedState {
    GLint activeTexture = GL_TEXTURE0, clientActiveTexture = GL_TEXTURE0;
    GLint texture = 0, arrayBuffer = 0, matrixMode = GL_MODELVIEW, texEnvMode = GL_MODULATE;
    GLint viewport[4] = {0, 0, 0, 0};
    GLfloat clearColor[4] = {0, 0, 0, 0}, color[4] = {1, 1, 1, 1};
    GLfloat projection[16], modelview[16], textureMatrix[16];
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    struct Array {
        GLenum cap;
        GLboolean enabled;
        GLint size, type, stride, buffer;
        void* pointer;
    };
    Array vertex{GL_VERTEX_ARRAY, 0, 0, 0, 0, 0, nullptr};
    Array texCoord{GL_TEXTURE_COORD_ARRAY, 0, 0, 0, 0, 0, nullptr};
    GLboolean colorArray = GL_FALSE, normalArray = GL_FALSE;
    static constexpr GLenum kCaps[] = {GL_TEXTURE_2D, GL_BLEND,      GL_DEPTH_TEST, GL_SCISSOR_TEST,
                                       GL_ALPHA_TEST, GL_CULL_FACE,  GL_LIGHTING,   GL_FOG,
                                       GL_STENCIL_TEST, GL_COLOR_LOGIC_OP};
    GLboolean caps[sizeof kCaps / sizeof kCaps[0]];

    void save() {
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientActiveTexture);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &texEnvMode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glGetFloatv(GL_CURRENT_COLOR, color);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_TEXTURE_MATRIX, textureMatrix);
        glGetBooleanv(GL_COLOR_WRITEMASK, colorMask);
        for (size_t i = 0; i < std::size(kCaps); ++i) caps[i] = glIsEnabled(kCaps[i]);
        saveArray(&vertex, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE,
                  GL_VERTEX_ARRAY_BUFFER_BINDING, GL_VERTEX_ARRAY_POINTER);
        saveArray(&texCoord, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
                  GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING,
                  GL_TEXTURE_COORD_ARRAY_POINTER);
        colorArray = glIsEnabled(GL_COLOR_ARRAY);
        normalArray = glIsEnabled(GL_NORMAL_ARRAY);
    }
    static void saveArray(Array* a, GLenum size, GLenum type, GLenum stride, GLenum buffer, GLenum pointer) {
        a->enabled = glIsEnabled(a->cap);
        glGetIntegerv(size, &a->size);
        glGetIntegerv(type, &a->type);
        glGetIntegerv(stride, &a->stride);
        glGetIntegerv(buffer, &a->buffer);
        glGetPointerv(pointer, &a->pointer);
    }
    static void setCap(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }
    static void setClient(GLenum cap, bool on) { on ? glEnableClientState(cap) : glDisableClientState(cap); }

    void restore() const {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(vertex.buffer));
        glVertexPointer(vertex.size, static_cast<GLenum>(vertex.type), vertex.stride, vertex.pointer);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(texCoord.buffer));
        glTexCoordPointer(texCoord.size, static_cast<GLenum>(texCoord.type), texCoord.stride, texCoord.pointer);
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        setClient(GL_VERTEX_ARRAY, vertex.enabled);
        setClient(GL_TEXTURE_COORD_ARRAY, texCoord.enabled);
        setClient(GL_COLOR_ARRAY, colorArray);
        setClient(GL_NORMAL_ARRAY, normalArray);
        for (size_t i = 0; i < std::size(kCaps); ++i) setCap(kCaps[i], caps[i]);
        glColorMask(colorMask[0], colorMask[1], colorMask[2], colorMask[3]);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixf(textureMatrix);
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(modelview);
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(projection);
        glMatrixMode(static_cast<GLenum>(matrixMode));
        glColor4f(color[0], color[1], color[2], color[3]);
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, texEnvMode);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glClientActiveTexture(static_cast<GLenum>(clientActiveTexture));
    }
};

}  // namespace

bool SDLBackend::present(GLuint framebuffer, int w, int h) {
    if (!window_ || !gl.bindFramebuffer || w <= 0 || h <= 0 || !SDL_GL_GetCurrentContext()) return false;
    if (std::this_thread::get_id() != mainThread_) return false;

    SavedState saved;
    saved.save();

    bool ok = ensurePresentTexture(w, h);
    if (ok) {
        // The view's framebuffer is bound: copy its picture into the texture.
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);

        glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        if (swapInterval_ == 0) {
            swapInterval_ = 1;
            if (SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0) != 0 && config_.vsync) {
                tv::log("Window: vsync is not available (%s)", SDL_GetError());
            }
        }
        updateLayout();
        const int s = pixelScale_;
        const GLfloat x0 = std::floor((static_cast<float>(drawableW_) - static_cast<float>(w * s)) / 2);
        const GLfloat y0 = std::floor((static_cast<float>(drawableH_) - static_cast<float>(h * s)) / 2);
        const GLfloat x1 = x0 + static_cast<GLfloat>(w * s), y1 = y0 + static_cast<GLfloat>(h * s);
        const GLfloat u = static_cast<GLfloat>(w) / static_cast<GLfloat>(textureW_);
        const GLfloat v = static_cast<GLfloat>(h) / static_cast<GLfloat>(textureH_);
        const GLfloat vertices[] = {x0, y0, x1, y0, x0, y1, x1, y1};
        const GLfloat texCoords[] = {0, 0, u, 0, 0, v, u, v};

        glViewport(0, 0, drawableW_, drawableH_);
        for (GLenum cap : SavedState::kCaps) glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, static_cast<GLfloat>(drawableW_), 0, static_cast<GLfloat>(drawableH_), -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, vertices);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(window_);
    }

    saved.restore();
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    return ok;
}

}  // namespace platform::sdl
