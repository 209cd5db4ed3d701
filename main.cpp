// Process entry: reads the command line, sets up the platform (window or headless surface,
// clocks, resource and data folders) and runs the application until it ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Director.h"
#include "Exception.h"
#include "GLContext.h"
#include "GLES.h"
#include "Image.h"
#include "Log.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"

namespace {

struct Options {
    bool headless = false;
    long frames = -1;
    std::string screenshot;
};

// A plain coloured rectangle: the start-up scene's building block until the game's own
// screens take over.
class ColorQuad : public TarvoNode {
public:
    ColorQuad(tv::Size size, tvColor4B color) : color_(color) { setContentSize(size); }
    void draw() override {
        const GLfloat w = contentSize_.width, h = contentSize_.height;
        const GLfloat verts[] = {0, 0, w, 0, 0, h, w, h};
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, verts);
        // Premultiplied colour, drawn with the engine's default blend function.
        float a = color_.a / 255.0f;
        glColor4f(color_.r / 255.0f * a, color_.g / 255.0f * a, color_.b / 255.0f * a, a);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        glColor4f(1, 1, 1, 1);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

private:
    tvColor4B color_;
};

tv::RefPtr<Scene> makeStartScene() {
    auto scene = Scene::node();
    auto add = [&](float x, float y, float w, float h, tvColor4B c, int z, float rot = 0) {
        tv::RefPtr<ColorQuad> q(new ColorQuad({w, h}, c));
        q->setAnchorPoint({0.5f, 0.5f});
        q->setPosition({x, y});
        q->setRotation(rot);
        scene->addChild(q, z);
    };
    add(160, 240, 320, 480, {11, 16, 38, 255}, -1);      // night sky
    add(160, 40, 320, 80, {43, 37, 51, 255}, 0);         // ground
    add(60, 120, 60, 100, {140, 59, 46, 255}, 1);        // buildings
    add(160, 140, 70, 140, {79, 98, 117, 255}, 1);
    add(260, 110, 60, 80, {138, 90, 43, 255}, 1);
    add(250, 400, 40, 40, {244, 241, 201, 255}, 1, 45);  // the moon, turned
    return scene;
}

bool parseLong(const char* s, long* out) {
    if (!s || !*s) return false;
    char* end = nullptr;
    long v = std::strtol(s, &end, 10);
    if (*end != '\0' || v < 0) return false;
    *out = v;
    return true;
}

int usage(const char* why) {
    std::fprintf(stderr, "cragmoor: %s\n", why);
    std::fprintf(stderr,
                 "usage: cragmoor [--headless --frames N [--screenshot FILE]] [--resources DIR] [--data DIR]\n");
    return 2;
}

int runHeadless(const Options& opt) {
    platform::useVirtualClock(true);
    std::string why;
    auto backend = platform::makeHeadlessGLBackend(&why);
    if (!backend) {
        std::fprintf(stderr, "cragmoor: cannot draw headless: %s\n", why.c_str());
        return 1;
    }
    platform::setGLBackend(std::move(backend));

    tv::RefPtr<platform::Window> window(new platform::Window(tv::Rect(0, 0, 320, 480)));
    Director* director = Director::sharedDirector();
    director->setAnimationInterval(1.0 / 60);
    director->setDisplayFPS(false);
    director->attachInWindow(window);
    window->makeKeyAndVisible();
    director->runWithScene(makeStartScene());

    for (long i = 0; i < opt.frames; ++i) {
        if (!platform::RunLoop::main().runOnce()) break;
    }
    int rc = 0;
    if (!opt.screenshot.empty()) {
        EAGLView* view = director->openGLView();
        tv::Size s = view->surfaceSize();
        if (!platform::writePNG(opt.screenshot, static_cast<int>(s.width), static_cast<int>(s.height),
                                view->readPixels())) {
            std::fprintf(stderr, "cragmoor: could not write the screenshot %s\n", opt.screenshot.c_str());
            rc = 1;
        }
    }
    director->end();
    Director::purgeSharedDirector();
    return rc;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                usage((std::string(name) + " needs a value").c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--headless") {
            opt.headless = true;
        } else if (a == "--frames") {
            if (!parseLong(value("--frames"), &opt.frames)) return usage("--frames needs a whole number of frames");
        } else if (a == "--screenshot") {
            opt.screenshot = value("--screenshot");
        } else if (a == "--resources") {
            platform::setResourceRoot(value("--resources"));
        } else if (a == "--data") {
            platform::setDataDir(value("--data"));
        } else if (a == "--help" || a == "-h") {
            usage("help");
            return 0;
        } else {
            return usage(("unknown option " + a).c_str());
        }
    }
    try {
        if (opt.headless) {
            if (opt.frames < 0) return usage("--headless needs --frames N");
            return runHeadless(opt);
        }
        std::fprintf(stderr, "cragmoor: the windowed game is not available in this build; use --headless\n");
        return 1;
    } catch (const tv::Exception& e) {
        std::fprintf(stderr, "cragmoor: %s: %s\n", e.name().c_str(), e.reason().c_str());
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cragmoor: %s\n", e.what());
        return 1;
    }
}
