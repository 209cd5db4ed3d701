/*
 * Builds the play layer through node(), which runs init() and yields nothing when it fails. The
 * scheduler, touch and tilt callbacks pass straight through to the game manager, which does all
 * the work.
 */
#include "SceneGame.h"

#include "MyGameManager.h"
#include "SceneCommon.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneGame::scene() { return wrap(node()); }

tv::RefPtr<SceneGame> SceneGame::node() {
    tv::RefPtr<SceneGame> layer(new SceneGame());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneGame::init() {
    setIsTouchEnabled(true);
    setIsAccelerometerEnabled(true);
    m_manager = tv::RefPtr<MyGameManager>(new MyGameManager());
    // The manager is given this layer before the tick is scheduled, so it has already built its
    // pictures by the first run.
    m_manager->initGame(this);
    InitUI();
    schedule(TV_SEL(SceneGame, run), 1.0f / 60);
    return true;
}

SceneGame::~SceneGame() { m_manager = nullptr; }

void SceneGame::onEnter() {
    Layer::onEnter();
    playMusic("BGM_Game");
}

void SceneGame::onExit() {
    // The tick is stopped before Layer::onExit, so run is not called again while the layer leaves.
    unschedule(TV_SEL(SceneGame, run));
    stopMusic();
    Layer::onExit();
}

void SceneGame::run(float) {
    // m_startTime is the only state handed to ownClockStep, so it carries the clock from tick to
    // tick. The step is also kept for lastElapsed().
    m_lastElapsed = ownClockStep(m_startTime);
    m_manager->run(m_lastElapsed);
}

bool SceneGame::tvTouchesBegan(const platform::TouchSet& touches, platform::Event*) {
    // Only the first touch of the set is kept. An end without a begin reuses the previous start
    // point, or the default point.
    if (!touches.empty()) m_startPos = touchPoint(touches.front().get());
    return true;
}

bool SceneGame::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return true; }

bool SceneGame::tvTouchesEnded(const platform::TouchSet& touches, platform::Event*) {
    // An empty set changes nothing, so m_startPos stays for the next gesture.
    if (touches.empty()) return true;
    m_manager->clickScreen(m_startPos, touchPoint(touches.front().get()));
    return true;
}

void SceneGame::accelerometer(platform::Accelerometer*, const platform::Acceleration& a) {
    m_manager->accelerometer(static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(a.z));
}
