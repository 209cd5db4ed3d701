#pragma once
// The one on-screen surface the engine draws into: a view whose drawable is an OpenGL ES
// renderbuffer, with its own ES 1 context and a framebuffer object. It presents on request,
// re-creates the surface when its bounds change (if asked to) and hands every touch event,
// unchanged, to its touch delegate.
#include <cstdint>

#include "GLContext.h"
#include "View.h"

class EAGLView;

class EAGLTouchDelegate {
public:
    virtual ~EAGLTouchDelegate() = default;
    virtual void touchesBegan(const platform::TouchSet& touches, platform::Event* event) = 0;
    virtual void touchesMoved(const platform::TouchSet& touches, platform::Event* event) = 0;
    virtual void touchesEnded(const platform::TouchSet& touches, platform::Event* event) = 0;
    virtual void touchesCancelled(const platform::TouchSet& touches, platform::Event* event) = 0;
};

class EAGLViewDelegate {
public:
    virtual ~EAGLViewDelegate() = default;
    virtual void didResizeEAGLSurfaceForView(EAGLView* view) = 0;
};

inline constexpr const char* kEAGLColorFormatRGB565 = platform::kColorFormatRGB565;
inline constexpr const char* kEAGLColorFormatRGBA8 = platform::kColorFormatRGBA8;

class EAGLView : public platform::View {
public:
    // nullptr when no context or no first surface can be made.
    static tv::RefPtr<EAGLView> create(tv::Rect frame, const char* format, uint32_t depthFormat, bool retained);
    static tv::RefPtr<EAGLView> create(tv::Rect frame, const char* format);
    static tv::RefPtr<EAGLView> create(tv::Rect frame);
    ~EAGLView() override;

    void swapBuffers();
    void setCurrentContext();
    void clearCurrentContext();
    bool isCurrentContext() const;

    bool autoresizesSurface() const { return autoresize_; }
    void setAutoresizesSurface(bool on) { autoresize_ = on; }
    void setAutoresizesEAGLSurface(bool on);
    void layoutSubviews() override;

    tv::Point convertPointFromViewToSurface(tv::Point p) const;
    tv::Rect convertRectFromViewToSurface(tv::Rect r) const;

    void touchesBegan(const platform::TouchSet& t, platform::Event* e) override;
    void touchesMoved(const platform::TouchSet& t, platform::Event* e) override;
    void touchesEnded(const platform::TouchSet& t, platform::Event* e) override;
    void touchesCancelled(const platform::TouchSet& t, platform::Event* e) override;

    const char* pixelFormat() const { return format_; }
    uint32_t depthFormat() const { return depthFormat_; }
    platform::GLContext* context() const { return context_.get(); }
    GLuint framebuffer() const { return framebuffer_; }
    GLuint renderbuffer() const { return renderbuffer_; }
    GLuint depthBuffer() const { return depthBuffer_; }
    tv::Size surfaceSize() const { return size_; }
    EAGLViewDelegate* delegate() const { return delegate_; }
    void setDelegate(EAGLViewDelegate* d) { delegate_ = d; }
    EAGLTouchDelegate* touchDelegate() const { return touchDelegate_; }
    void setTouchDelegate(EAGLTouchDelegate* d) { touchDelegate_ = d; }

    // Reads the last presented frame (RGBA rows, top first).
    std::vector<uint8_t> readPixels();

private:
    explicit EAGLView(tv::Rect frame) : View(frame) {}
    bool init(const char* format, uint32_t depthFormat, bool retained);
    bool createSurface();
    void destroySurface();

    const char* format_ = kEAGLColorFormatRGB565;
    uint32_t depthFormat_ = 0;
    bool autoresize_ = false;
    tv::RefPtr<platform::GLContext> context_;
    GLuint framebuffer_ = 0;
    GLuint renderbuffer_ = 0;
    GLuint depthBuffer_ = 0;
    tv::Size size_;
    bool hasBeenCurrent_ = false;
    EAGLViewDelegate* delegate_ = nullptr;
    EAGLTouchDelegate* touchDelegate_ = nullptr;
};
