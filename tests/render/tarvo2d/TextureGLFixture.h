#pragma once
// A headless GL context drawing into a small RGBA8 framebuffer with a plain orthographic
// projection over it (one unit a pixel, origin at the lower left), for the texture tests.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "GLContext.h"
#include "TestSupport.h"
#include "Texture2D.h"

class TextureGLTest : public ::testing::Test {
protected:
    static constexpr int kW = 64, kH = 64;

    void SetUp() override {
        std::string why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        ctx_ = platform::GLContext::create(platform::kRenderingAPIOpenGLES1);
        ASSERT_TRUE(ctx_);
        ASSERT_TRUE(platform::GLContext::setCurrentContext(ctx_));
        view_ = tv::make<platform::View>(tv::Rect(0, 0, kW, kH));
        view_->setDrawableProperties({false, platform::kColorFormatRGBA8});
        glGenFramebuffersOES(1, &fb_);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, fb_);
        glGenRenderbuffersOES(1, &rb_);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, rb_);
        ASSERT_TRUE(ctx_->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, view_));
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, rb_);
        ASSERT_EQ(glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES), (GLenum)GL_FRAMEBUFFER_COMPLETE_OES);
        glViewport(0, 0, kW, kH);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrthof(0, kW, 0, kH, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The engine's state between draws.
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glColor4f(1, 1, 1, 1);
        clear();
    }

    void TearDown() override {
        if (!ctx_) return;
        glDeleteFramebuffersOES(1, &fb_);
        glDeleteRenderbuffersOES(1, &rb_);
        platform::GLContext::setCurrentContext(nullptr);
    }

    void clear(float r = 0, float g = 0, float b = 0) {
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // Draws the texture the way a sprite does: premultiplied textures with (ONE, 1 - SRC_ALPHA),
    // others with (SRC_ALPHA, 1 - SRC_ALPHA); the state is restored afterwards.
    void draw(const Texture2D* t, const tv::Rect* rect = nullptr) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
        bool straight = !t->hasPremultipliedAlpha();
        if (straight) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (rect) {
            t->drawInRect(*rect);
        } else {
            t->drawAtPoint(tv::PointZero);
        }
        if (straight) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    void drawFilling(const Texture2D* t) {
        tv::Rect r(0, 0, kW, kH);
        draw(t, &r);
    }

    // RGBA of the framebuffer pixel at column x, row y counted from the top.
    std::array<int, 4> pixelAt(int x, int y) {
        std::vector<uint8_t> px = platform::readFramebufferRGBA(kW, kH);
        const uint8_t* p = px.data() + (static_cast<size_t>(y) * kW + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    tv::RefPtr<platform::GLContext> ctx_;
    tv::RefPtr<platform::View> view_;
    GLuint fb_ = 0, rb_ = 0;
};

inline bool near(const std::array<int, 4>& a, const std::array<int, 4>& b, int tol = 3, bool rgbOnly = true) {
    for (int i = 0; i < (rgbOnly ? 3 : 4); ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

inline std::string str(const std::array<int, 4>& a) {
    return "(" + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + "," +
           std::to_string(a[3]) + ")";
}
