#pragma once
// Redirects rendering into a texture: one framebuffer object with the texture as its colour
// attachment. The binding that was current before is saved and put back afterwards, so the
// view's own framebuffer gets the drawing again.
#include "GLES.h"
#include "Ref.h"

class Texture2D;

class Grabber : public tv::Ref {
public:
    static tv::RefPtr<Grabber> create();
    // Makes the framebuffer object; a GL context must be current.
    Grabber();
    // Deletes the framebuffer object.
    ~Grabber() override;

    // Attaches the texture as the colour buffer. A packed picture leaves its sheet first
    // (Texture2D::leaveSheet): drawn into, the whole sheet would be cleared and drawn over, its
    // sheet-mates with it. Raises "Frame Grabber" when the framebuffer cannot be completed with
    // it (or it cannot leave its sheet); the previous binding is restored either way.
    void grab(Texture2D* texture);
    // Binds the framebuffer and clears it to transparent black; the clear colour stays
    // (0, 0, 0, 0) afterwards.
    void beforeRender(Texture2D* texture);
    // Binds the framebuffer that was current at beforeRender.
    void afterRender(Texture2D* texture);

    GLuint fbo() const { return fbo_; }
    GLint oldFBO() const { return oldFBO_; }

private:
    GLuint fbo_ = 0;
    GLint oldFBO_ = 0;
};
