#pragma once
// OpenGL ES 1 rendering contexts and the surface they present to.
//
// A backend (headless EGL surfaceless, or an SDL window) provides the real context. The engine's
// OpenGL view draws into a framebuffer object whose colour renderbuffer gets its storage "from
// the drawable" (the view's size and colour format); presenting hands that renderbuffer to the
// backend, which shows it in the window or keeps it for a screenshot.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GLES.h"
#include "Ref.h"
#include "View.h"

namespace platform {

inline constexpr int kRenderingAPIOpenGLES1 = 1;

class GLBackend {
public:
    virtual ~GLBackend() = default;
    virtual const char* name() const = 0;
    // A native context handle (or nullptr on failure), optionally sharing objects with another.
    virtual void* createContext(void* shareWith) = 0;
    virtual void destroyContext(void* ctx) = 0;
    virtual bool makeCurrent(void* ctx) = 0;
    virtual void* getProc(const char* name) = 0;
    // Shows the bound framebuffer's colour contents (w × h pixels). A back end may change the
    // framebuffer's colour attachment to a texture of its own to spare later presents a copy;
    // the framebuffer still shows and reads back the picture drawn into it.
    // Kept as on entry: the framebuffer binding, the viewport, the three matrix stacks and the
    // matrix mode (GL_MODELVIEW, as the engine leaves it), the scissor box, the clear colour and
    // every enable except GL_TEXTURE_2D. Left as the present used them, for the caller to set
    // again: the client arrays and their pointers, GL_TEXTURE_2D, the 2D texture binding, the
    // current colour, the blend function and the array buffer binding (0).
    virtual bool present(GLuint framebuffer, int w, int h) = 0;
};

// The backend every context is made on. setGLBackend takes ownership.
void setGLBackend(std::unique_ptr<GLBackend> backend);
GLBackend* glBackend();
// Makes the headless backend (EGL surfaceless); nullptr with a reason when that fails.
std::unique_ptr<GLBackend> makeHeadlessGLBackend(std::string* whyNot);

class GLContext : public tv::Ref {
public:
    // A new context for the API (only OpenGL ES 1 is supported), or nullptr.
    static tv::RefPtr<GLContext> create(int api, GLContext* shareGroupOf = nullptr);
    ~GLContext() override;

    static GLContext* currentContext();
    // nullptr makes no context current. Returns false on failure.
    static bool setCurrentContext(GLContext* ctx);

    // Allocates the storage of the renderbuffer bound to target at the drawable's size (its
    // bounds rounded to whole points) and colour format.
    bool renderbufferStorageFromDrawable(GLenum target, const View* drawable);
    // Presents the renderbuffer bound to target (it must be a colour attachment of the bound
    // framebuffer, as the OpenGL view arranges). What GL state it leaves changed: GLBackend::present.
    bool presentRenderbuffer(GLenum target);

    void* native() const { return native_; }

private:
    GLContext() = default;
    void* native_ = nullptr;
    struct Storage {
        GLuint renderbuffer;
        int w, h;
    };
    std::vector<Storage> storages_;
};

// Reads the bound framebuffer as RGBA rows from the top of the picture down.
std::vector<uint8_t> readFramebufferRGBA(int w, int h);

}  // namespace platform
