#pragma once
// A real game for the tests of the missiles, the city, the HUD, the overlays, the shop and the
// effects: the Director on a headless 320 x 480 window over the generated game resources, a play
// layer in a running scene, the options store in a data folder of the test's own, and the
// game-play manager built on that layer with its fields open to the test. The waves are cleared
// after the start, so only the zombies a test adds are on the screen.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "AtlasSprite.h"
#include "AtlasSpriteManager.h"
#include "Clock.h"
#include "Director.h"
#include "Image.h"
#include "LabelAtlas.h"
#include "Menu.h"
#include "MyGameManager.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "SceneGame.h"
#include "Scheduler.h"
#include "SingletonSoundManager.h"
#include "Sprite.h"
#include "EngineHarness.h"
#include "tests/render/Classes/FramePixels.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "objEnermy.h"

namespace play_test {

// The play layer without its own manager, clock or music: the test drives its manager.
class TestLayer : public SceneGame {
public:
    TestLayer() = default;
    void onEnter() override { Layer::onEnter(); }
    void onExit() override { Layer::onExit(); }
};

class TestManager : public MyGameManager {
public:
    using GameManager::m_attackers;
    using GameManager::m_frameEffects;
    using GameManager::m_gameMoney;
    using GameManager::m_gameState;
    using GameManager::m_normalEffect;
    using MyGameManager::m_aniFireReady;
    using MyGameManager::m_bShowingPopupBack;
    using MyGameManager::m_curBuyType;
    using MyGameManager::m_energyBuild;
    using MyGameManager::m_labelCoin;
    using MyGameManager::m_labelGameOverScore;
    using MyGameManager::m_labelScore;
    using MyGameManager::m_menuGameOver;
    using MyGameManager::m_menuOption;
    using MyGameManager::m_menuPause;
    using MyGameManager::m_menuShop;
    using MyGameManager::m_mgrDamageBuild_10;
    using MyGameManager::m_mgrDamageBuild_30;
    using MyGameManager::m_mgrDamageBuild_50;
    using MyGameManager::m_mgrDamageBuild_75;
    using MyGameManager::m_mgrDamageBuild_90;
    using MyGameManager::m_mgrMissileExplotion1;
    using MyGameManager::m_mgrMissileExplotion3;
    using MyGameManager::m_mgrObjExplotion;
    using MyGameManager::m_mgrZombie;
    using MyGameManager::m_missileDamage;
    using MyGameManager::m_missileLv;
    using MyGameManager::m_missileSpeedMax;
    using MyGameManager::m_missileSpeedUp;
    using MyGameManager::m_missileState;
    using MyGameManager::m_missileTurnSpeed;
    using MyGameManager::m_missileType;
    using MyGameManager::m_missleIconStart;
    using MyGameManager::m_obstacleCur;
    using MyGameManager::m_obstacleNext;
    using MyGameManager::m_pCheckOptionBGM;
    using MyGameManager::m_pCheckOptionEffect;
    using MyGameManager::m_score;
    using MyGameManager::m_spBuyMissileLv;
    using MyGameManager::m_spDamageBuild;
    using MyGameManager::m_spEnergyBar;
    using MyGameManager::m_spGameOverBack;
    using MyGameManager::m_spMissile;
    using MyGameManager::m_spMissileIcon;
    using MyGameManager::m_spMissileLv;
    using MyGameManager::m_spObject;
    using MyGameManager::m_spOptionBGM;
    using MyGameManager::m_spOptionEffect;
    using MyGameManager::m_spPopupBack;
    using MyGameManager::m_spReadyState;
    using MyGameManager::m_spShopBack;
    using MyGameManager::m_spTile;
};

// The texture an image file is drawn with (the cache hands out one per file).
inline Texture2D* textureOf(const std::string& file) { return TextureMgr::sharedTextureMgr()->addImage(file).get(); }

class PlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        if (!std::filesystem::exists(std::string(TV_TEST_RESOURCE_DIR) + "/gameBack1.png"))
            GTEST_SKIP() << "the game's resources are not built";
        savedRoot_ = platform::resourceRoot();
        platform::setResourceRoot(TV_TEST_RESOURCE_DIR);
        platform::setDataDir(data_.path());
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        ASSERT_TRUE(testing_support::startEngine(&window, &why)) << why;
        director = Director::sharedDirector();
        scene = Scene::node();
        layer = tv::make<TestLayer>();
        scene->addChild(layer.get());
        director->runWithScene(scene.get());
    }
    void TearDown() override {
        platform::RunLoop::main().runPosted();  // answers of alerts still on their way
        manager = nullptr;
        layer = nullptr;
        scene = nullptr;
        testing_support::stopEngine();
        SingletonSoundManager::resetForTesting();  // resuming from a pause starts the music
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
        if (!savedRoot_.empty()) platform::setResourceRoot(savedRoot_);
    }

    UserOptions* options() { return UserOptions::getInstance(); }

    // Builds the game from what the options store holds, then clears the waves.
    void start() {
        manager = tv::make<TestManager>();
        manager->initGame(layer.get());
        manager->clearAllStage();
    }

    // Frames of 1/60 s through the manager.
    void play(float seconds) {
        const int frames = static_cast<int>(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) manager->run(1.0f / 60);
    }
    void tap(tv::Point p) { manager->clickScreen(p, p); }

    // A walking zombie of the type in the column, at pos, as the spawn makes one.
    objEnermy* addZombie(tv::Point pos, int type = 0, int col = 0) {
        AtlasSpriteManager* sheet = manager->m_mgrZombie;
        tv::RefPtr<objEnermy> z = objEnermy::create(tv::Rect(0, 0, 47, 46), sheet);
        sheet->addChild(z.get(), 1);
        z->setParent(sheet);
        z->setType(type);
        z->initAni(true, tv::Point(0, 0), 1.4f, 47, 46, 4, 4);
        tv::RefPtr<Sprite> chute = Sprite::create("chute_01.png");
        tv::RefPtr<Sprite> ice = Sprite::create("iceZombie.png");
        layer->addChild(chute.get(), 1);
        layer->addChild(ice.get(), 1);
        z->setChuteSprite(chute.get());
        z->setIceSprite(ice.get());
        z->setCol(col);
        z->setPosition(pos);
        z->initObj(col);
        manager->m_attackers.push_back(z);
        return z.get();
    }

    // Seeds the random generator so that the next rand() % n is want.
    static void seedFor(int n, int want) {
        for (unsigned seed = 1;; ++seed) {
            std::srand(seed);
            if (std::rand() % n == want) {
                std::srand(seed);
                return;
            }
        }
    }

    // One frame drawn through the run loop; pixels in engine points (origin lower-left).
    void frame() {
        frame_.draw();
    }
    std::array<int, 3> at(int x, int y) const { return frame_.at(x, y); }
    void saveFrame(const std::string& name) const { frame_.save(name); }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
    tv::RefPtr<Scene> scene;
    tv::RefPtr<TestLayer> layer;
    tv::RefPtr<TestManager> manager;

private:
    testing_support::TempDir data_;
    std::string savedRoot_;
    game_frames::FramePixels frame_;
};

}  // namespace play_test
