#include "GLContext.h"

#include <malloc.h>

#include <cmath>

#include "Log.h"

namespace platform {
namespace {
std::unique_ptr<GLBackend>& backendStorage() {
    static std::unique_ptr<GLBackend> b;
    return b;
}
GLContext* g_current = nullptr;
bool g_extensionsLoaded = false;

// The GL driver allocates and frees its vertex and state upload buffers on every frame. With
// glibc's default thresholds each of those large blocks is handed back to the kernel when freed
// and faulted in again, page by page, on the next frame: thousands of page faults a frame. Large
// blocks stay in the heap and freed memory at its top stays mapped instead.
void keepDriverBuffersMapped() {
    static bool done = false;
    if (done) return;
    done = true;
#ifdef M_MMAP_THRESHOLD
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
#endif
}
}  // namespace

void setGLBackend(std::unique_ptr<GLBackend> backend) {
    if (backend) keepDriverBuffersMapped();
    g_current = nullptr;
    g_extensionsLoaded = false;
    backendStorage() = std::move(backend);
}

GLBackend* glBackend() { return backendStorage().get(); }

tv::RefPtr<GLContext> GLContext::create(int api, GLContext* shareGroupOf) {
    GLBackend* b = glBackend();
    if (api != kRenderingAPIOpenGLES1 || !b) return nullptr;
    void* native = b->createContext(shareGroupOf ? shareGroupOf->native_ : nullptr);
    if (!native) return nullptr;
    tv::RefPtr<GLContext> ctx(new GLContext());
    ctx->native_ = native;
    return ctx;
}

GLContext::~GLContext() {
    if (g_current == this) {
        if (GLBackend* b = glBackend()) b->makeCurrent(nullptr);
        g_current = nullptr;
    }
    if (GLBackend* b = glBackend()) b->destroyContext(native_);
}

GLContext* GLContext::currentContext() { return g_current; }

bool GLContext::setCurrentContext(GLContext* ctx) {
    GLBackend* b = glBackend();
    if (!b) return ctx == nullptr;
    if (!b->makeCurrent(ctx ? ctx->native_ : nullptr)) return false;
    g_current = ctx;
    if (ctx && !g_extensionsLoaded) {
        g_extensionsLoaded = loadGLExtensions([](const char* n) { return glBackend()->getProc(n); });
        if (!g_extensionsLoaded) tv::log("GL: the framebuffer-object functions are missing");
    }
    return true;
}

bool GLContext::renderbufferStorageFromDrawable(GLenum target, const View* drawable) {
    if (!drawable || g_current != this || !gl.renderbufferStorage) return false;
    tv::Rect b = drawable->bounds();
    int w = static_cast<int>(std::lround(b.size.width));
    int h = static_cast<int>(std::lround(b.size.height));
    if (w <= 0 || h <= 0) return false;
    std::string fmt = drawable->drawableProperties().colorFormat ? drawable->drawableProperties().colorFormat : "";
    GLenum internal = fmt == kColorFormatRGB565 ? GL_RGB565_OES : GL_RGBA8_OES;
    while (glGetError() != GL_NO_ERROR) {
    }
    glRenderbufferStorageOES(target, internal, w, h);
    if (glGetError() != GL_NO_ERROR) return false;
    GLint rb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);
    for (auto& s : storages_) {
        if (s.renderbuffer == static_cast<GLuint>(rb)) {
            s.w = w;
            s.h = h;
            return true;
        }
    }
    storages_.push_back({static_cast<GLuint>(rb), w, h});
    return true;
}

bool GLContext::presentRenderbuffer(GLenum /*target*/) {
    GLBackend* b = glBackend();
    if (!b || g_current != this) return false;
    GLint rb = 0, fb = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &rb);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
    for (const auto& s : storages_) {
        if (s.renderbuffer == static_cast<GLuint>(rb)) return b->present(static_cast<GLuint>(fb), s.w, s.h);
    }
    return false;
}

std::vector<uint8_t> readFramebufferRGBA(int w, int h) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows start at the bottom; pictures start at the top.
    std::vector<uint8_t> flipped(px.size());
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::copy_n(px.begin() + static_cast<long>(y * row), row,
                    flipped.begin() + static_cast<long>((h - 1 - y) * row));
    }
    return flipped;
}

}  // namespace platform
