/*
 * An OpenGL ES 1 view that owns a context and a framebuffer. The framebuffer has a colour
 * renderbuffer backed by the view's drawable, and a depth renderbuffer when one is asked for.
 * Creation makes the context, then the surface. When autoresize is on, a change of bounds destroys
 * the surface and builds it again, and the delegate is told after each build. Presenting and
 * reading back first draw any gathered quads and put the caller's context back afterwards;
 * presenting also resets the GL state record. Touches go unchanged to the touch delegate.
 */
#include "EAGLView.h"

#include <cmath>
#include <cstdio>

#include "GLCache.h"

tv::RefPtr<EAGLView> EAGLView::create(tv::Rect frame, const char* format, uint32_t depthFormat, bool retained) {
    tv::RefPtr<EAGLView> v(new EAGLView(frame));
    // A failed context or surface creation gives null rather than a half-made view.
    if (!v->init(format, depthFormat, retained)) return nullptr;
    return v;
}

tv::RefPtr<EAGLView> EAGLView::create(tv::Rect frame, const char* format) { return create(frame, format, 0, false); }

// The shortest form asks for RGB565 colour, no depth buffer and a drawable that is not retained.
tv::RefPtr<EAGLView> EAGLView::create(tv::Rect frame) { return create(frame, kEAGLColorFormatRGB565, 0, false); }

bool EAGLView::init(const char* format, uint32_t depthFormat, bool retained) {
    setOpaque(true);
    setDrawableProperties({retained, format});
    format_ = format;
    depthFormat_ = depthFormat;
    context_ = platform::GLContext::create(platform::kRenderingAPIOpenGLES1);
    // Without a context no surface is attempted.
    if (!context_) return false;
    return createSurface();
}

EAGLView::~EAGLView() {
    if (context_) {
        destroySurface();
        context_ = nullptr;
    }
}

bool EAGLView::createSurface() {
    if (!platform::GLContext::setCurrentContext(context_)) return false;
    tv::Rect b = bounds();
    // The bindings found on entry are read so they can be put back once this surface is built.
    GLint oldRenderbuffer = 0, oldFramebuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &oldRenderbuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &oldFramebuffer);

    glGenRenderbuffersOES(1, &renderbuffer_);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    // The colour storage comes from the drawable itself. On failure the renderbuffer is deleted
    // and the old binding restored, and no framebuffer has been made yet.
    if (!context_->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, this)) {
        glDeleteRenderbuffersOES(1, &renderbuffer_);
        renderbuffer_ = 0;
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(oldRenderbuffer));
        return false;
    }
    // Bounds are rounded to whole pixels: 320.4 by 479.6 gives 320 by 480. This size sizes the
    // depth buffer, and layoutSubviews compares against it.
    tv::Size newSize(std::round(b.size.width), std::round(b.size.height));

    glGenFramebuffersOES(1, &framebuffer_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer_);

    // A depthFormat_ of 0, which the shorter create overloads pass, means no depth buffer.
    if (depthFormat_ != 0) {
        glGenRenderbuffersOES(1, &depthBuffer_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, depthBuffer_);
        glRenderbufferStorageOES(GL_RENDERBUFFER_OES, depthFormat_, static_cast<GLsizei>(newSize.width),
                                 static_cast<GLsizei>(newSize.height));
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, depthBuffer_);
    }
    size_ = newSize;

    // Viewport and scissor are set to the full surface only for the first surface; later ones keep
    // what the engine has set.
    if (!hasBeenCurrent_) {
        glViewport(0, 0, static_cast<GLsizei>(newSize.width), static_cast<GLsizei>(newSize.height));
        glScissor(0, 0, static_cast<GLsizei>(newSize.width), static_cast<GLsizei>(newSize.height));
        hasBeenCurrent_ = true;
    } else if (oldFramebuffer != 0) {
        // Some other framebuffer was bound on entry (a bound name is a living one: deleting a
        // framebuffer unbinds it), so it is put back. When the binding read 0, what was bound was
        // this view's own surface, deleted just before: the new one stays bound, or the next
        // frame would draw into nothing.
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFramebuffer));
    }
    // The renderbuffer binding is put back in every successful case; this view's renderbuffer was
    // needed only while attaching and allocating.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(oldRenderbuffer));

    // A GL error is only printed: the surface still counts as made and the delegate is still told.
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) std::printf("OpenGL error 0x%04X in %s\n", err, "-[EAGLView _createSurface]");
    if (delegate_) delegate_->didResizeEAGLSurfaceForView(this);
    return true;
}

void EAGLView::destroySurface() {
    platform::GLContext* old = platform::GLContext::currentContext();
    // The renderbuffers and framebuffer belong to this view's context, so it must be current while
    // they are deleted.
    if (old != context_.get()) platform::GLContext::setCurrentContext(context_);
    if (depthFormat_ != 0 && depthBuffer_) {
        glDeleteRenderbuffersOES(1, &depthBuffer_);
        depthBuffer_ = 0;
    }
    if (renderbuffer_) glDeleteRenderbuffersOES(1, &renderbuffer_);
    renderbuffer_ = 0;
    if (framebuffer_) glDeleteFramebuffersOES(1, &framebuffer_);
    framebuffer_ = 0;
    // Another context that was current on entry is put back. When the view's own context was
    // current, none is current afterwards.
    if (old != context_.get()) {
        platform::GLContext::setCurrentContext(old);
    } else {
        platform::GLContext::setCurrentContext(nullptr);
    }
}

void EAGLView::setCurrentContext() {
    if (!platform::GLContext::setCurrentContext(context_)) {
        std::printf("Failed to set current context %p in %s\n", static_cast<void*>(context_.get()),
                    "-[EAGLView setCurrentContext]");
    }
}

void EAGLView::clearCurrentContext() {
    if (!platform::GLContext::setCurrentContext(nullptr)) {
        std::printf("Failed to clear current context in %s\n", "-[EAGLView clearCurrentContext]");
    }
}

bool EAGLView::isCurrentContext() const { return platform::GLContext::currentContext() == context_.get(); }

void EAGLView::setAutoresizesEAGLSurface(bool on) {
    autoresize_ = on;
    if (on) layoutSubviews();
}

void EAGLView::layoutSubviews() {
    tv::Rect b = bounds();
    if (!autoresize_) return;
    // The bounds go through the same rounding createSurface uses, so a change of less than half a
    // pixel keeps the surface.
    if (std::round(b.size.width) == size_.width && std::round(b.size.height) == size_.height) return;
    destroySurface();
    createSurface();
}

tv::Point EAGLView::convertPointFromViewToSurface(tv::Point p) const {
    tv::Rect b = bounds();
    // View coordinates are scaled into surface pixels. With bounds at 0,0 and 320 wide over a
    // 640-pixel surface, x 100 maps to 200.
    return {(p.x - b.origin.x) / b.size.width * size_.width, (p.y - b.origin.y) / b.size.height * size_.height};
}

tv::Rect EAGLView::convertRectFromViewToSurface(tv::Rect r) const {
    tv::Rect b = bounds();
    tv::Point o = convertPointFromViewToSurface(r.origin);
    // The origin is converted as a point, but the size is only scaled, because the bounds' offset
    // does not apply to lengths.
    return {o, {size_.width * (r.size.width / b.size.width), size_.height * (r.size.height / b.size.height)}};
}

void EAGLView::touchesBegan(const platform::TouchSet& t, platform::Event* e) {
    if (touchDelegate_) touchDelegate_->touchesBegan(t, e);
}
void EAGLView::touchesMoved(const platform::TouchSet& t, platform::Event* e) {
    if (touchDelegate_) touchDelegate_->touchesMoved(t, e);
}
void EAGLView::touchesEnded(const platform::TouchSet& t, platform::Event* e) {
    if (touchDelegate_) touchDelegate_->touchesEnded(t, e);
}
void EAGLView::touchesCancelled(const platform::TouchSet& t, platform::Event* e) {
    if (touchDelegate_) touchDelegate_->touchesCancelled(t, e);
}

void EAGLView::swapBuffers() {
    // Quads still gathered belong to the frame being shown (and to the context they were made in).
    tv::glcache::flush();
    platform::GLContext* old = platform::GLContext::currentContext();
    if (old != context_.get()) platform::GLContext::setCurrentContext(context_);
    // presentRenderbuffer shows the renderbuffer bound now, so the view's colour buffer is bound
    // first. A failed present is only printed.
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer_);
    if (!context_->presentRenderbuffer(GL_RENDERBUFFER_OES)) {
        std::printf("Failed to swap renderbuffer in %s\n", "-[EAGLView swapBuffers]");
    }
    // Presenting may draw, and leaves the state every engine draw sets for itself (client arrays,
    // GL_TEXTURE_2D, colour, blend function) as it used it: the record starts over, GL at rest.
    tv::glcache::reset();
    if (old != context_.get()) platform::GLContext::setCurrentContext(old);
}

std::vector<uint8_t> EAGLView::readPixels() {
    // Gathered quads are drawn first so the pixels read include them.
    tv::glcache::flush();
    platform::GLContext* old = platform::GLContext::currentContext();
    if (old != context_.get()) platform::GLContext::setCurrentContext(context_);
    GLint oldFb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &oldFb);
    // The read always comes from this view's framebuffer, whatever was bound, and the earlier
    // binding is put back after.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer_);
    auto px = platform::readFramebufferRGBA(static_cast<int>(size_.width), static_cast<int>(size_.height));
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFb));
    if (old != context_.get()) platform::GLContext::setCurrentContext(old);
    return px;
}
