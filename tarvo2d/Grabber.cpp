/*
 * Wraps one framebuffer object. grab() attaches a texture and checks that the framebuffer is
 * complete. beforeRender and afterRender bracket drawing into it: the first saves the current
 * binding in oldFBO_ and binds the object, and the second binds the saved one again.
 */
#include "Grabber.h"

#include "Exception.h"
#include "Texture2D.h"

tv::RefPtr<Grabber> Grabber::create() { return tv::make<Grabber>(); }

Grabber::Grabber() { glGenFramebuffersOES(1, &fbo_); }

Grabber::~Grabber() {
    // Nothing is deleted for id 0, or when the extension's delete entry point is null.
    if (fbo_ != 0 && glDeleteFramebuffersOES) glDeleteFramebuffersOES(1, &fbo_);
}

void Grabber::grab(Texture2D* texture) {
    if (!texture->leaveSheet()) tv::raise("Frame Grabber", "Could not attach texture to framebuffer");
    // Saved only so it can be restored below; beforeRender saves the binding afresh.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &oldFBO_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo_);
    glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture->name(), 0);
    GLenum status = glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    // Put the old binding back before reporting: left bound, the incomplete framebuffer would
    // swallow every later draw of whoever survives the error.
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFBO_));
    if (status != GL_FRAMEBUFFER_COMPLETE_OES) tv::raise("Frame Grabber", "Could not attach texture to framebuffer");
}

void Grabber::beforeRender(Texture2D*) {
    // The binding current now is what afterRender returns to, so the pair must not be interleaved
    // with another grabber's.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &oldFBO_);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fbo_);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
}

void Grabber::afterRender(Texture2D*) { glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFBO_)); }
