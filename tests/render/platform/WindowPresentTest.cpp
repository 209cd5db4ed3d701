// The window back end's present, in this process on a virtual X server. What the window shows
// is read from the X server and compared with the view's framebuffer: frame after frame (the
// first present and the ones after it work differently), across a surface made again at another
// size, and between two contexts. The engine's frame after a present must be drawn as if nothing
// had been presented: the state it does not set again every frame is the present's to keep. A
// context made current on another thread (the texture cache's loader), where there is no window,
// uploads for the contexts it shares with.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Director.h"
#include "EngineHarness.h"
#include "GLContext.h"
#include "GLES.h"
#include "Layer.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Sprite.h"
#include "TestSupport.h"
#include "Texture2D.h"
#include "VirtualDisplay.h"
#include "sdl/SDLBackend.h"

// Last: Xlib's macros (RGB, None, ...) would otherwise rewrite names in the engine's headers.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace {

constexpr int kScale = 2;
// The window is 24-bit, the view 16-bit: a channel's low bits may round either way.
constexpr int kTolerance = 3;

// A picture as RGBA rows from the top, the window's or the view's.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* at(int x, int y) const { return &rgba[(static_cast<size_t>(y) * w + x) * 4]; }
};

bool near(const uint8_t* a, const uint8_t* b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > kTolerance) return false;
    }
    return true;
}

std::string describe(const uint8_t* px) {
    std::ostringstream o;
    o << "(" << int(px[0]) << ", " << int(px[1]) << ", " << int(px[2]) << ")";
    return o.str();
}

// An environment variable set for the length of a test.
class EnvSet {
public:
    EnvSet(const char* name, const std::string& value) : name_(name) {
        if (const char* v = std::getenv(name)) old_ = v;
        setenv(name, value.c_str(), 1);
    }
    ~EnvSet() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

class WindowPresentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb_.start("1280x1024x24", &why)) GTEST_SKIP() << "no window test here: " << why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        display_.emplace("DISPLAY", xvfb_.display());
        driver_.emplace("SDL_VIDEODRIVER", "x11");
        platform::sdl::WindowConfig config;
        config.scale = kScale;
        auto backend = platform::sdl::SDLBackend::create(config, &why);
        ASSERT_TRUE(backend) << why;
        backend->show();
        window_ = backend.get();
        // Every headless back end shares the one EGL display that the end of one terminates:
        // the harness's goes now, and a new one takes its place at the end.
        platform::setGLBackend(std::move(backend));
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window_->window(), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        xDisplay_ = info.info.x11.display;
        xWindow_ = info.info.x11.window;
        // Xlib as SDL loaded it for the window.
        xlib_ = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
        ASSERT_TRUE(xlib_) << "Xlib is not loaded";
        getImage_ = reinterpret_cast<GetImage>(dlsym(xlib_, "XGetImage"));
        ASSERT_TRUE(getImage_);
    }
    void TearDown() override {
        if (xlib_) dlclose(xlib_);
        if (engine_) testing_support::stopEngine();
        if (!window_) return;
        platform::GLContext::setCurrentContext(nullptr);
        platform::setGLBackend(platform::makeHeadlessGLBackend(nullptr));
    }

    void startEngine() {
        std::string why;
        ASSERT_TRUE(testing_support::startEngine(&engineWindow_, &why)) << why;
        engine_ = true;
        director = Director::sharedDirector();
        scene = Scene::node();
        director->runWithScene(scene);
    }
    // One frame through the run loop; the view's picture afterwards.
    Picture frame() {
        EXPECT_TRUE(platform::RunLoop::main().runOnce());
        EAGLView* view = director->openGLView();
        Picture p{static_cast<int>(view->surfaceSize().width), static_cast<int>(view->surfaceSize().height),
                  view->readPixels()};
        return p;
    }

    // What the window shows now.
    Picture grab() {
        Picture p{static_cast<int>(window_->windowSize().width), static_cast<int>(window_->windowSize().height), {}};
        XImage* image = getImage_(xDisplay_, xWindow_, 0, 0, static_cast<unsigned>(p.w), static_cast<unsigned>(p.h),
                                  AllPlanes, ZPixmap);
        if (!image) return {};
        p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
        auto channel = [](unsigned long pixel, unsigned long mask) {
            if (!mask) return 0;
            int shift = 0;
            while (!((mask >> shift) & 1)) ++shift;
            const unsigned long max = mask >> shift;
            return static_cast<int>(((pixel & mask) >> shift) * 255 / max);
        };
        for (int y = 0; y < p.h; ++y) {
            for (int x = 0; x < p.w; ++x) {
                const unsigned long px = image->f.get_pixel(image, x, y);
                uint8_t* out = &p.rgba[(static_cast<size_t>(y) * p.w + x) * 4];
                out[0] = static_cast<uint8_t>(channel(px, image->red_mask));
                out[1] = static_cast<uint8_t>(channel(px, image->green_mask));
                out[2] = static_cast<uint8_t>(channel(px, image->blue_mask));
                out[3] = 255;
            }
        }
        image->f.destroy_image(image);
        return p;
    }

    // The window shows `view` scaled by the whole factor, centred, on black.
    void expectWindowShows(const Picture& view) {
        const Picture window = grab();
        ASSERT_EQ(window.w, 320 * kScale);
        ASSERT_EQ(window.h, 480 * kScale);
        const int x0 = (window.w - view.w * kScale) / 2, y0 = (window.h - view.h * kScale) / 2;
        const uint8_t black[4] = {0, 0, 0, 255};
        int wrong = 0;
        std::string first;
        for (int y = 0; y < window.h; ++y) {
            for (int x = 0; x < window.w; ++x) {
                const bool inside = x >= x0 && y >= y0 && x < x0 + view.w * kScale && y < y0 + view.h * kScale;
                const uint8_t* want = inside ? view.at((x - x0) / kScale, (y - y0) / kScale) : black;
                if (near(window.at(x, y), want)) continue;
                if (wrong++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + describe(window.at(x, y)) +
                            ", not " + describe(want);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "window pixels unlike the view's picture; the first: " << first;
    }

    Director* director = nullptr;
    tv::RefPtr<Scene> scene;

private:
    using GetImage = XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int);
    testing_support::Xvfb xvfb_;
    std::optional<EnvSet> display_, driver_;
    platform::sdl::SDLBackend* window_ = nullptr;
    Display* xDisplay_ = nullptr;
    Window xWindow_ = 0;
    void* xlib_ = nullptr;
    GetImage getImage_ = nullptr;
    tv::RefPtr<platform::Window> engineWindow_;
    bool engine_ = false;
};

// A 32 x 32 picture: an opaque left half, a half-transparent right half (premultiplied), and a
// top row of another colour, so that a flip or a lost blend shows.
tv::RefPtr<Texture2D> markedTexture() {
    std::vector<uint8_t> px(32 * 32 * 4);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            uint8_t* p = &px[(static_cast<size_t>(y) * 32 + x) * 4];
            const bool top = y < 4, left = x < 16;
            p[0] = top ? 250 : 240;
            p[1] = left ? 160 : 60;
            p[2] = top ? 200 : 20;
            p[3] = left ? 255 : 128;
            if (!left) p[0] = 120, p[2] = top ? 100 : 10;
        }
    }
    auto image = Image::createWithPixels(32, 32, 8, kImageAlphaPremultipliedLast, ImageColorSpace::RGB, std::move(px));
    return Texture2D::create(image.get());
}

TEST_F(WindowPresentTest, TheWindowShowsEachFrameAndTheNextFrameIsDrawnAsIfNothingWasPresented) {
    startEngine();
    scene->addChild(ColorLayer::layerWithColor(tvColor4B{40, 80, 120, 255}));
    scene->addChild(ColorLayer::layerWithColor(tvColor4B{200, 40, 40, 255}, 60, 30));
    auto sprite = Sprite::createWithTexture(markedTexture().get());
    sprite->setRotation(30);
    sprite->setScale(3);
    sprite->setRGB(255, 220, 160);
    sprite->setOpacity(200);
    scene->addChild(sprite);

    sprite->setPosition({100, 300});
    const Picture first = frame();
    {
        SCOPED_TRACE("the first frame");
        expectWindowShows(first);
    }
    sprite->setPosition({220, 140});
    const Picture second = frame();
    ASSERT_NE(second.rgba, first.rgba);
    {
        SCOPED_TRACE("the second frame");
        expectWindowShows(second);
    }
    // Drawn after two presents: the viewport, the matrices and the draw state must be the
    // engine's, so the picture is the first frame's to the bit.
    sprite->setPosition({100, 300});
    const Picture third = frame();
    EXPECT_TRUE(third.rgba == first.rgba) << "the same scene came out differently after presenting";
    SCOPED_TRACE("the third frame");
    expectWindowShows(third);
}

TEST_F(WindowPresentTest, ASurfaceMadeAgainAtAnotherSizeIsShownCentredOnBlack) {
    startEngine();
    auto back = ColorLayer::layerWithColor(tvColor4B{40, 80, 120, 255}, 320, 480);
    auto corner = ColorLayer::layerWithColor(tvColor4B{200, 40, 40, 255}, 50, 20);
    scene->addChild(back);
    scene->addChild(corner);
    frame();
    frame();
    EAGLView* view = director->openGLView();
    // Each size with colours of its own: a texture left over from the size before would show.
    const struct {
        float w, h;
        tvColor3B back, corner;
    } sizes[] = {{200, 300, {20, 160, 60}, {250, 250, 0}}, {320, 480, {90, 20, 140}, {0, 200, 220}}};
    for (const auto& s : sizes) {
        SCOPED_TRACE(std::to_string(int(s.w)) + " x " + std::to_string(int(s.h)));
        view->setFrame(tv::Rect(0, 0, s.w, s.h));
        ASSERT_EQ(view->surfaceSize().width, s.w) << "the surface was not made again";
        back->setColor(s.back);
        corner->setColor(s.corner);
        for (int i = 0; i < 3; ++i) {
            const Picture p = frame();
            ASSERT_EQ(p.w, int(s.w));
            expectWindowShows(p);
        }
    }
}

// The engine's idiom on two contexts of one share group: a renderbuffer with storage from the
// drawable in a framebuffer, cleared to one colour and presented.
struct Surface {
    tv::RefPtr<platform::GLContext> context;
    GLuint framebuffer = 0, renderbuffer = 0;

    bool make(platform::GLContext* shareWith) {
        context = platform::GLContext::create(platform::kRenderingAPIOpenGLES1, shareWith);
        return context && platform::GLContext::setCurrentContext(context.get()) && build();
    }
    // Deletes the framebuffer and the renderbuffer and makes them again under the same names, as
    // a driver that hands freed names out again does (binding a free name makes the object).
    bool makeAgain() {
        platform::GLContext::setCurrentContext(context.get());
        glDeleteFramebuffersOES(1, &framebuffer);
        glDeleteRenderbuffersOES(1, &renderbuffer);
        return build(false);
    }
    bool build(bool newNames = true) {
        auto drawable = tv::make<platform::View>(tv::Rect(0, 0, 320, 480));
        drawable->setDrawableProperties({false, platform::kColorFormatRGB565});
        if (newNames) glGenRenderbuffersOES(1, &renderbuffer);
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
        if (!context->renderbufferStorageFromDrawable(GL_RENDERBUFFER_OES, drawable.get())) return false;
        if (newNames) glGenFramebuffersOES(1, &framebuffer);
        glBindFramebufferOES(GL_FRAMEBUFFER_OES, framebuffer);
        glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_RENDERBUFFER_OES, renderbuffer);
        glViewport(0, 0, 320, 480);
        return glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES) == GL_FRAMEBUFFER_COMPLETE_OES;
    }
    Picture present(float r, float g, float b) {
        platform::GLContext::setCurrentContext(context.get());
        glBindRenderbufferOES(GL_RENDERBUFFER_OES, renderbuffer);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(context->presentRenderbuffer(GL_RENDERBUFFER_OES));
        return {320, 480, platform::readFramebufferRGBA(320, 480)};
    }
};

TEST_F(WindowPresentTest, EachContextShowsItsOwnFramebufferEvenMadeAgainAndTakesItsTextureAlong) {
    Surface a, b;
    ASSERT_TRUE(a.make(nullptr));
    ASSERT_TRUE(b.make(a.context.get()));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const Picture red = a.present(1, 0, 0);
        EXPECT_EQ(red.at(10, 10)[0], 255);
        expectWindowShows(red);
        const Picture blue = b.present(0, 0, 1);
        EXPECT_EQ(blue.at(10, 10)[2], 255);
        expectWindowShows(blue);
    }
    {
        SCOPED_TRACE("a framebuffer made again under its name");
        ASSERT_TRUE(a.makeAgain());
        expectWindowShows(a.present(0, 1, 0));
    }
    // After its first present a framebuffer draws into a texture of the present's: no copy.
    platform::GLContext::setCurrentContext(a.context.get());
    GLint type = 0, texture = 0;
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    glGetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES,
                                             GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &texture);
    ASSERT_EQ(type, GL_TEXTURE);
    ASSERT_TRUE(glIsTexture(static_cast<GLuint>(texture)));
    // The other context of the group keeps the objects alive: the texture must go with its own.
    platform::GLContext::setCurrentContext(nullptr);
    a.context = nullptr;
    platform::GLContext::setCurrentContext(b.context.get());
    EXPECT_FALSE(glIsTexture(static_cast<GLuint>(texture)));
    glDeleteFramebuffersOES(1, &b.framebuffer);
    glDeleteRenderbuffersOES(1, &b.renderbuffer);
    platform::GLContext::setCurrentContext(nullptr);
}

TEST_F(WindowPresentTest, AContextOfTheGroupUploadsOnAnotherThreadWithoutTheWindow) {
    Surface a;
    ASSERT_TRUE(a.make(nullptr));
    auto loader = platform::GLContext::create(platform::kRenderingAPIOpenGLES1, a.context.get());
    ASSERT_TRUE(loader);
    GLuint texture = 0;
    bool current = false, released = false;
    std::thread([&] {
        platform::GLBackend* backend = platform::glBackend();
        current = backend->makeCurrent(loader->native());
        if (!current) return;
        const uint8_t green[4] = {20, 220, 40, 255};
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
        glFinish();
        released = backend->makeCurrent(nullptr);
    }).join();
    ASSERT_TRUE(current) << "no context can be made current on another thread";
    EXPECT_TRUE(released);

    // Drawn with in the window's context: the whole view turns green.
    platform::GLContext::setCurrentContext(a.context.get());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    const GLfloat texCoords[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glBindRenderbufferOES(GL_RENDERBUFFER_OES, a.renderbuffer);
    EXPECT_TRUE(a.context->presentRenderbuffer(GL_RENDERBUFFER_OES));
    const Picture view{320, 480, platform::readFramebufferRGBA(320, 480)};
    const uint8_t* px = view.at(160, 240);
    EXPECT_TRUE(px[0] < 40 && px[1] > 200 && px[2] < 60) << describe(px);
    expectWindowShows(view);
    glDeleteTextures(1, &texture);
    platform::GLContext::setCurrentContext(nullptr);
}

}  // namespace
