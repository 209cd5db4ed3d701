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

// The GLX names the window back end uses, with their fixed protocol values (the GLX header
// would bring desktop GL's declarations along with it).
namespace glx {
constexpr int kDoublebuffer = 5, kDepthSize = 12, kStencilSize = 13;
constexpr int kVisualId = 0x800B, kDrawableType = 0x8010, kRenderType = 0x8011, kXRenderable = 0x8012;
constexpr int kWindowBit = 1, kRgbaBit = 1;
constexpr int kContextMajorVersion = 0x2091, kContextMinorVersion = 0x2092, kContextProfileMask = 0x9126;
constexpr int kContextEsProfileBit = 4;
}  // namespace glx

void setWindowAttributes(bool es) {
    SDL_GL_ResetAttributes();
    if (es) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

}  // namespace

// OpenGL ES 1 contexts made through GLX on the window. The functions come through
// SDL_GL_GetProcAddress, as SDL has loaded the GL library for the window, and Xlib's from the
// library SDL has loaded.
struct SDLBackend::Glx {
    Display* display = nullptr;
    void* config = nullptr;  // the GLXFBConfig of the window's visual
    void* (*createContextAttribs)(Display*, void*, void*, Bool, const int*) = nullptr;
    Bool (*makeCurrent)(Display*, unsigned long, void*) = nullptr;

    // Null when GLX cannot make OpenGL ES contexts for the window.
    static std::unique_ptr<Glx> open(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
        auto g = std::make_unique<Glx>();
        g->display = info.info.x11.display;
        const int screen = DefaultScreen(g->display);
        auto queryExtensions =
            reinterpret_cast<const char* (*)(Display*, int)>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
        auto chooseConfig = reinterpret_cast<void** (*)(Display*, int, const int*, int*)>(
            SDL_GL_GetProcAddress("glXChooseFBConfig"));
        auto configAttrib =
            reinterpret_cast<int (*)(Display*, void*, int, int*)>(SDL_GL_GetProcAddress("glXGetFBConfigAttrib"));
        g->createContextAttribs = reinterpret_cast<decltype(g->createContextAttribs)>(
            SDL_GL_GetProcAddress("glXCreateContextAttribsARB"));
        g->makeCurrent = reinterpret_cast<decltype(g->makeCurrent)>(SDL_GL_GetProcAddress("glXMakeCurrent"));
        void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        auto windowAttributes =
            x11 ? reinterpret_cast<decltype(&XGetWindowAttributes)>(dlsym(x11, "XGetWindowAttributes")) : nullptr;
        auto xFree = x11 ? reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree")) : nullptr;
        const char* extensions = queryExtensions ? queryExtensions(g->display, screen) : nullptr;
        XWindowAttributes attributes{};
        const bool usable = extensions && std::strstr(extensions, "GLX_EXT_create_context_es_profile") &&
                            chooseConfig && configAttrib && g->createContextAttribs && g->makeCurrent &&
                            windowAttributes && xFree &&
                            windowAttributes(g->display, info.info.x11.window, &attributes) && attributes.visual;
        if (usable) {
            // The configuration of the window's own visual, without a depth buffer: the present
            // draws into the window with the engine's depth test left as it is.
            const int wanted[] = {glx::kXRenderable, True, glx::kDrawableType, glx::kWindowBit,
                                  glx::kRenderType,  glx::kRgbaBit, glx::kDoublebuffer, True, None};
            int n = 0;
            void** configs = chooseConfig(g->display, screen, wanted, &n);
            for (int i = 0; i < n && !g->config; ++i) {
                int visual = 0, depth = -1, stencil = -1;
                configAttrib(g->display, configs[i], glx::kVisualId, &visual);
                configAttrib(g->display, configs[i], glx::kDepthSize, &depth);
                configAttrib(g->display, configs[i], glx::kStencilSize, &stencil);
                if (static_cast<VisualID>(visual) == attributes.visual->visualid && depth == 0 && stencil == 0) {
                    g->config = configs[i];
                }
            }
            if (configs) xFree(configs);
        }
        if (x11) dlclose(x11);
        return g->config ? std::move(g) : nullptr;
    }
};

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

    int scale = config.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, 0, 0};
        scale = SDL_GetDisplayUsableBounds(0, &usable) == 0
                    ? fitScale(config.points, usable.w, usable.h - kTitleBarAllowance)
                    : 1;
    }
    const int w = static_cast<int>(config.points.width) * scale;
    const int h = static_cast<int>(config.points.height) * scale;
    auto openWindow = [&](bool es) {
        setWindowAttributes(es);
        window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI |
                                       SDL_WINDOW_RESIZABLE);
        return window_ != nullptr;
    };
    // On failure the X errors stay silenced: the process ends with our line.
    XErrorsSilenced silenced;
    StderrHeldBack heldBack;
    // On X11, SDL makes OpenGL ES 1 contexts through EGL, whose software rasteriser sends every
    // swapped frame through the X connection; GLX hands it over in shared memory, several times
    // faster. A window for desktop GL gets GLX, and its ES contexts are made here; where GLX
    // cannot, SDL's own way is taken.
    if (driver && std::strcmp(driver, "x11") == 0 && openWindow(false)) {
        glx_ = Glx::open(window_);
        if (!glx_ || !probeContext().empty()) {
            glx_.reset();
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    if (!window_ && !openWindow(true)) {
        *why = std::string("no OpenGL ES driver for the window (") + SDL_GetError() + ")";
        return false;
    }
    if (!glx_) {
        *why = probeContext();
        if (!why->empty()) return false;
    }
    silenced.restore(window_);
    updateLayout();
    return true;
}

std::string SDLBackend::probeContext() {
    // The engine needs ES 1.1 with framebuffer objects.
    void* probe = createContext(nullptr);
    if (!probe) {
        return std::string("no OpenGL ES 1.1 driver: SDL could not create an ES 1.1 context (") + SDL_GetError() + ")";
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
        return "no OpenGL ES 1.1 driver: the context made is \"" + v + "\"";
    }
    if (!fbo) return "the OpenGL ES 1.1 driver lacks framebuffer objects (GL_OES_framebuffer_object)";
    return "";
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
    if (glx_) {
        const int attributes[] = {glx::kContextMajorVersion, 1, glx::kContextMinorVersion, 1,
                                  glx::kContextProfileMask, glx::kContextEsProfileBit, None};
        // A context GLX refuses is told by an X error, which would otherwise end the process.
        XErrorsSilenced silenced;
        void* c = glx_->createContextAttribs(glx_->display, glx_->config, shareWith, True, attributes);
        silenced.restore(window_);
        return c;
    }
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
    auto ours = [ctx](const Target& t) { return t.context == ctx; };
    if (std::any_of(targets_.begin(), targets_.end(), ours)) {
        // The textures go with the context unless another context shares its objects: free them
        // here. Only the main thread can make a context current on the window.
        if (std::this_thread::get_id() == mainThread_) {
            SDL_GLContext prevContext = SDL_GL_GetCurrentContext();
            SDL_Window* prevWindow = SDL_GL_GetCurrentWindow();
            if (SDL_GL_MakeCurrent(window_, ctx) == 0) {
                for (const Target& t : targets_) {
                    if (t.context == ctx) glDeleteTextures(1, &t.texture);
                }
            }
            if (prevContext != ctx) SDL_GL_MakeCurrent(prevContext ? prevWindow : nullptr, prevContext);
        }
        targets_.erase(std::remove_if(targets_.begin(), targets_.end(), ours), targets_.end());
    }
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(ctx));
}

bool SDLBackend::makeCurrent(void* ctx) {
    const bool mainThread = std::this_thread::get_id() == mainThread_;
    // SDL makes a GLX context current only with a window.
    if (glx_ && !mainThread) return glx_->makeCurrent(glx_->display, None, ctx) == True;
    if (!ctx) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
    return SDL_GL_MakeCurrent(mainThread ? window_ : nullptr, static_cast<SDL_GLContext>(ctx)) == 0;
}

void* SDLBackend::getProc(const char* name) { return SDL_GL_GetProcAddress(name); }

namespace {

// Whether the bound framebuffer's colour buffer is the texture.
bool drawsIntoTexture(GLuint texture) {
    GLint type = 0, name = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    if (type != GL_TEXTURE) return false;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &name);
    return static_cast<GLuint>(name) == texture;
}

bool npotTextures() {
    return hasGLExtension("GL_OES_texture_npot") || hasGLExtension("GL_ARB_texture_non_power_of_two") ||
           hasGLExtension("GL_APPLE_texture_2D_limited_npot") || hasGLExtension("GL_IMG_texture_npot");
}

}  // namespace

void SDLBackend::forgetTargets(void* context, GLuint keep) {
    for (auto it = targets_.begin(); it != targets_.end();) {
        // A framebuffer that no longer exists draws into nothing: its texture goes.
        if (it->context == context && it->framebuffer != keep && !glIsFramebufferOES(it->framebuffer)) {
            glDeleteTextures(1, &it->texture);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
}

// The target whose texture holds the frame just drawn into the bound framebuffer. A frame drawn
// into the framebuffer's own colour buffer (its first present, or a framebuffer made again under
// the same name) is copied into the texture, and the texture then becomes the framebuffer's
// colour buffer, so later frames need no copy.
SDLBackend::Target* SDLBackend::targetFor(void* context, GLuint framebuffer, int w, int h) {
    auto found = std::find_if(targets_.begin(), targets_.end(), [&](const Target& t) {
        return t.context == context && t.framebuffer == framebuffer;
    });
    if (found != targets_.end() && found->drawsInto && found->w == w && found->h == h &&
        drawsIntoTexture(found->texture)) {
        return &*found;
    }
    if (!glGetFramebufferAttachmentParameterivOES || !glIsFramebufferOES) return nullptr;
    if (found == targets_.end()) {
        forgetTargets(context, framebuffer);
        Target t;
        t.context = context;
        t.framebuffer = framebuffer;
        found = targets_.insert(targets_.end(), t);
    }
    Target& t = *found;

    // The texture keeps the framebuffer's colour format.
    GLint alphaBits = 0, greenBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_GREEN_BITS, &greenBits);
    const GLenum format = alphaBits > 0 ? GL_RGBA : GL_RGB;
    const GLenum type = alphaBits > 0 ? GL_UNSIGNED_BYTE : greenBits == 6 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!t.texture || t.w != w || t.h != h || t.format != format || t.type != type) {
        if (!t.texture) glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // ES 1.1 only promises power-of-two textures; with one of the picture's own size a depth
        // buffer of that size can go with it in the framebuffer.
        const bool exact = npotTextures();
        t.texW = exact ? w : static_cast<int>(powerOfTwoAtLeast(w));
        t.texH = exact ? h : static_cast<int>(powerOfTwoAtLeast(h));
        t.w = w;
        t.h = h;
        t.format = format;
        t.type = type;
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), t.texW, t.texH, 0, format, type, nullptr);
    } else {
        glBindTexture(GL_TEXTURE_2D, t.texture);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, w, h);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t.texture);
        targets_.erase(found);
        return nullptr;
    }

    if (t.copyEachFrame) return &t;
    GLint oldType = 0, oldName = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &oldType);
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &oldName);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, t.texture, 0);
    t.drawsInto = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    if (!t.drawsInto) {
        // It cannot draw into a texture (a depth buffer of another size, a format the driver
        // cannot draw into): it keeps its colour buffer, and each frame is copied.
        t.copyEachFrame = true;
        if (oldType == GL_RENDERBUFFER_OES) {
            glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES,
                                         static_cast<GLuint>(oldName));
        } else if (oldType == GL_TEXTURE) {
            glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D,
                                      static_cast<GLuint>(oldName), 0);
        }
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    return &t;
}

void SDLBackend::drawIntoWindow(const Target& t) {
    if (swapInterval_ == 0) {
        swapInterval_ = 1;
        if (SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0) != 0 && config_.vsync) {
            tv::log("Window: vsync is not available (%s)", SDL_GetError());
        }
    }
    updateLayout();
    const int s = pixelScale_;
    const auto dw = static_cast<GLfloat>(drawableW_), dh = static_cast<GLfloat>(drawableH_);
    const GLfloat x0 = std::floor((dw - static_cast<float>(t.w * s)) / 2);
    const GLfloat y0 = std::floor((dh - static_cast<float>(t.h * s)) / 2);
    const GLfloat x1 = x0 + static_cast<GLfloat>(t.w * s), y1 = y0 + static_cast<GLfloat>(t.h * s);
    const GLfloat u = static_cast<GLfloat>(t.w) / static_cast<GLfloat>(t.texW);
    const GLfloat v = static_cast<GLfloat>(t.h) / static_cast<GLfloat>(t.texH);
    const GLfloat picture[] = {x0, y0, x1, y0, x0, y1, x1, y1};
    const GLfloat texCoords[] = {0, 0, u, 0, 0, v, u, v};

    glViewport(0, 0, drawableW_, drawableH_);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(0, dw, 0, dh, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    // Whatever the blend enable, what is drawn replaces what the window held.
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    // A window larger than the picture: black around it, drawn rather than cleared so that the
    // clear colour stays the engine's. Bottom, top, left, right.
    const GLfloat rects[4][4] = {{0, 0, dw, y0}, {0, y1, dw, dh}, {0, y0, x0, y1}, {x1, y0, dw, y1}};
    GLfloat border[4 * 12];
    int corners = 0;
    for (const auto& r : rects) {
        if (r[2] <= r[0] || r[3] <= r[1]) continue;
        const GLfloat tri[12] = {r[0], r[1], r[2], r[1], r[0], r[3], r[2], r[1], r[2], r[3], r[0], r[3]};
        std::copy(std::begin(tri), std::end(tri), border + corners * 2);
        corners += 6;
    }
    if (corners > 0) {
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glColor4f(0, 0, 0, 1);
        glVertexPointer(2, GL_FLOAT, 0, border);
        glDrawArrays(GL_TRIANGLES, 0, corners);
    }
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, picture);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    SDL_GL_SwapWindow(window_);

    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

bool SDLBackend::present(GLuint framebuffer, int w, int h) {
    if (!window_ || !gl.bindFramebuffer || w <= 0 || h <= 0) return false;
    void* context = SDL_GL_GetCurrentContext();
    if (!context || std::this_thread::get_id() != mainThread_) return false;

    Target* target = targetFor(context, framebuffer, w, h);
    if (!target) return false;
    // The one piece of state that is read: the engine sets its viewport only when its
    // projection changes.
    GLint viewport[4] = {0, 0, w, h};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    drawIntoWindow(*target);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
    return true;
}

}  // namespace platform::sdl
