#include "CragmoorAppDelegate.h"

#include <string>

#include "AlertPanel.h"
#include "Director.h"
#include "Leaderboard.h"
#include "Log.h"
#include "Scene.h"
#include "SceneOriel.h"
#include "SingletonSoundManager.h"
#include "TextureMgr.h"
#include "Texture2D.h"

namespace {

// The four music tracks, registered in this order.
constexpr const char* kMusicTracks[] = {"BGM_INTRO", "BGM_MENU", "BGM_ENDING", "BGM_Game"};

}  // namespace

tv::RefPtr<Scene> CragmoorAppDelegate::firstScene() { return SceneOriel::scene(); }

CragmoorAppDelegate::~CragmoorAppDelegate() {
    Director::purgeSharedDirector();
    window_ = nullptr;
    // The music manager stays for the process, but its audio device is closed here, in order,
    // rather than left for the sound library to find still open when the process ends.
    SingletonSoundManager::sharedSoundManager()->shutdownSoundManager();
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
    // Alerts and the leaderboard's page are drawn by the engine in the game's look.
    installAlertPanel();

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
