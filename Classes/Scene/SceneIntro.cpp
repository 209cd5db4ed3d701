/*
 * Builds the title pictures and a repeating blink timer, then ticks at 60 Hz on the media clock
 * until the layer exits.
 */
#include "SceneIntro.h"

#include "SceneCommon.h"
#include "SceneMenu.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneIntro::scene() { return wrap(node()); }

tv::RefPtr<SceneIntro> SceneIntro::node() {
    tv::RefPtr<SceneIntro> layer(new SceneIntro());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneIntro::init() {
    setIsTouchEnabled(true);
    addBackground(this, "introBack.png");
    addPicture(this, "introLogo.png", {160, 302});
    addPicture(this, "copyright.png", {160, 14});
    // Only the prompt is kept, because run hides and shows it; the other pictures are never
    // touched again.
    m_sprTouch = addPicture(this, "touch.png", {160, 74});

    m_aniTouch = kAni::create();
    m_aniTouch->initAni(true, kBlinkTime);
    m_startTime = -1.0;
    schedule(TV_SEL(SceneIntro, run), 1.0f / 60);
    return true;
}

SceneIntro::~SceneIntro() { m_aniTouch = nullptr; }

void SceneIntro::onEnter() {
    Layer::onEnter();
    playMusic("BGM_INTRO");
}

void SceneIntro::onExit() {
    stopMusic();
    // Music first, then the tick, both before the base exit, so no run follows the exit.
    unschedule(TV_SEL(SceneIntro, run));
    Layer::onExit();
}

void SceneIntro::run(float) {
    // The timer repeats every kBlinkTime, so its rate climbs from 0 to 1 and wraps. At 0.5 s the
    // rate is about 0.36 and the prompt shows; at 1.2 s it is about 0.86 and the prompt hides.
    m_aniTouch->update(ownClockStep(m_startTime));
    m_sprTouch->setVisible(static_cast<double>(m_aniTouch->GetCurRate()) <= kShownRate);
}

bool SceneIntro::tvTouchesBegan(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneIntro::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return true; }

bool SceneIntro::tvTouchesEnded(const platform::TouchSet&, platform::Event*) {
    // Any release anywhere leaves the intro; begins and moves are taken but do nothing.
    go(SceneMenu::scene());
    return true;
}
