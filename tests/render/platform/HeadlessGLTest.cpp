/*
 * Checks the headless GL back end end to end: it makes an ES 1.1 context current, builds a
 * framebuffer whose colour renderbuffer takes its storage from an RGB565 view, clears it to red,
 * presents it, and reads the first pixel back. The context is released at the end.
 */
#include <gtest/gtest.h>

#include "GLContext.h"
#include "TestSupport.h"

using namespace platform;

// The headless surface must give a real ES 1.1 context with framebuffer objects and an RGB565
// colour buffer that reads back what was drawn.
TEST(HeadlessGL, ClearsAnRGB565FramebufferAndReadsItBack) {
    std::string why;
    ASSERT_TRUE(testing_support::ensureHeadlessGL(&why)) << why;
    auto ctx = GLContext::create(kRenderingAPIOpenGLES1);
    ASSERT_TRUE(ctx);
    ASSERT_TRUE(GLContext::setCurrentContext(ctx));
    auto view = tv::make<View>(tv::Rect(0, 0, 32, 16));
    view->setDrawableProperties({false, kColorFormatRGB565});
    GLuint fb = 0, rb = 0;
    glGenFramebuffersOES(1, &fb);
    glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb);
    glGenRenderbuffersOES(1, &rb);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb);
    // Storage goes to the renderbuffer bound just above, so the bind must come first. The
    // framebuffer can only be complete once this succeeds.
    ASSERT_TRUE(ctx->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, view));
    glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb);
    ASSERT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
    glViewport(0, 0, 32, 16);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_TRUE(ctx->presentRenderbuffer(GL_RENDERBUFFER_OES));
    auto px = readFramebufferRGBA(32, 16);
    // Full red in RGB565 still reads back as 255, and zero green as 0, so these exact checks hold
    // despite the 16-bit buffer.
    EXPECT_EQ(px[0], 255);
    EXPECT_EQ(px[1], 0);
    EXPECT_EQ(px[3], 255);
    glDeleteFramebuffersOES(1, &fb);
    glDeleteRenderbuffersOES(1, &rb);
    GLContext::setCurrentContext(nullptr);
}
