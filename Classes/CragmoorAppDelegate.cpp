#include "CragmoorAppDelegate.h"

#include <string>

#include "Director.h"
#include "GLES.h"
#include "Leaderboard.h"
#include "Log.h"
#include "Scene.h"
#include "SingletonSoundManager.h"
#include "TextureMgr.h"
#include "Texture2D.h"

namespace {

// A plain coloured rectangle: the start scene's building block until the splash screen exists.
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

// The four music tracks, registered in this order.
constexpr const char* kMusicTracks[] = {"BGM_INTRO", "BGM_MENU", "BGM_ENDING", "BGM_Game"};

}  // namespace

tv::RefPtr<Scene> CragmoorAppDelegate::firstScene() {
    // Until the splash screen exists: a night city of coloured rectangles.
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

CragmoorAppDelegate::~CragmoorAppDelegate() {
    Director::purgeSharedDirector();
    window_ = nullptr;
}

void CragmoorAppDelegate::applicationDidFinishLaunching(platform::Application*) {
    window_ = new platform::Window(platform::Screen::mainScreenBounds());
    window_->setUserInteractionEnabled(true);
    window_->setMultipleTouchEnabled(true);

    Director* director = Director::sharedDirector();
    director->setAnimationInterval(1.0 / 60);
    director->setDisplayFPS(false);
    Texture2D::setDefaultAlphaPixelFormat(TexturePixelFormatRGBA8888);
    director->attachInView(window_);
    window_->makeKeyAndVisible();

    // The service's values come from the settings; without them the game runs, its scores
    // stay unsent.
    std::string why;
    if (auto settings = platform::ServiceSettings::loadFromResources(&why)) {
        platform::setServiceSettings(*settings);
        platform::Leaderboard::shared()->initialize(settings->productKey, settings->productSecret,
                                                    settings->displayName, {});
    } else {
        tv::log("Leaderboard: %s; scores stay unsent", why.c_str());
    }

    SingletonSoundManager* music = SingletonSoundManager::sharedSoundManager();
    for (const char* track : kMusicTracks) music->loadBackgroundMusicWithKey(track, track, "wav");

    director->runWithScene(firstScene());
}

void CragmoorAppDelegate::applicationWillResignActive(platform::Application*) { Director::sharedDirector()->pause(); }

void CragmoorAppDelegate::applicationDidBecomeActive(platform::Application*) { Director::sharedDirector()->resume(); }

void CragmoorAppDelegate::applicationDidReceiveMemoryWarning(platform::Application*) {
    TextureMgr::sharedTextureMgr()->removeAllTextures();
}

void CragmoorAppDelegate::applicationWillTerminate(platform::Application*) { Director::sharedDirector()->end(); }

void CragmoorAppDelegate::applicationSignificantTimeChange(platform::Application*) {
    Director::sharedDirector()->setNextDeltaTimeZero(true);
}
