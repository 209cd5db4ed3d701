// Headless OpenGL ES 1.1 on EGL without any window system (Mesa's surfaceless platform):
// contexts are made current with no surface and draw only into framebuffer objects.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "GLContext.h"

namespace platform {
namespace {

// Runs OpenGL ES 1 through EGL's surfaceless platform. init must succeed before any other method
// is used, because every call needs display_.
class EGLBackend : public GLBackend {
public:
    bool init(std::string* why) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // When the extension entry point is missing, display_ stays EGL_NO_DISPLAY and init fails.
        if (getPlatformDisplay) {
            display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        }
        if (display_ == EGL_NO_DISPLAY) {
            if (why) *why = "no EGL surfaceless display (is the Mesa EGL driver installed?)";
            return false;
        }
        EGLint major = 0, minor = 0;
        if (!eglInitialize(display_, &major, &minor)) {
            if (why) *why = "EGL could not be initialised";
            return false;
        }
        const char* ext = eglQueryString(display_, EGL_EXTENSIONS);
        if (!ext || std::string(ext).find("EGL_KHR_surfaceless_context") == std::string::npos) {
            if (why) *why = "EGL lacks surfaceless contexts";
            return false;
        }
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            if (why) *why = "EGL has no OpenGL ES";
            return false;
        }
        // A surface type of 0 asks for a config with no surface kind at all.
        const EGLint attrs[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT, EGL_NONE};
        EGLint n = 0;
        if (!eglChooseConfig(display_, attrs, &config_, 1, &n) || n < 1) {
            // Surfaceless contexts may be made with no config at all.
            config_ = EGL_NO_CONFIG_KHR;
        }
        // Creating and freeing a throwaway ES 1 context proves that a driver exists before the
        // backend is handed out.
        void* probe = createContext(nullptr);
        if (!probe) {
            if (why) *why = "no OpenGL ES 1.1 driver (EGL could not create an ES 1 context)";
            return false;
        }
        destroyContext(probe);
        return true;
    }
    ~EGLBackend() override {
        if (display_ != EGL_NO_DISPLAY) {
            // Releases any current context before the display is terminated.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglTerminate(display_);
        }
    }
    const char* name() const override { return "headless"; }
    void* createContext(void* shareWith) override {
        const EGLint attrs[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
        EGLContext c = eglCreateContext(display_, config_, shareWith ? static_cast<EGLContext>(shareWith) : EGL_NO_CONTEXT,
                                        attrs);
        return c == EGL_NO_CONTEXT ? nullptr : c;
    }
    void destroyContext(void* ctx) override {
        if (ctx) eglDestroyContext(display_, static_cast<EGLContext>(ctx));
    }
    bool makeCurrent(void* ctx) override {
        // A null context unbinds the current one.
        return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE,
                              ctx ? static_cast<EGLContext>(ctx) : EGL_NO_CONTEXT) == EGL_TRUE;
    }
    void* getProc(const char* name) override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }
    bool present(GLuint, int, int) override {
        // Nothing is shown; the framebuffer keeps the frame for a screenshot.
        glFlush();
        return true;
    }

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
};

}  // namespace

// Returns null with *whyNot set when init fails. The destructor still terminates any display that
// was already obtained.
std::unique_ptr<GLBackend> makeHeadlessGLBackend(std::string* whyNot) {
    auto b = std::make_unique<EGLBackend>();
    if (!b->init(whyNot)) return nullptr;
    return b;
}

}  // namespace platform
