/*
 * Builds the splash pictures, a number label and a one-shot loading timer, then ticks at 60 Hz
 * until the timer ends and the intro takes over.
 */
#include "SceneOriel.h"

#include <cstdio>

#include "LabelAtlas.h"
#include "SceneCommon.h"
#include "SceneIntro.h"

using namespace scene_common;

tv::RefPtr<Scene> SceneOriel::scene() { return wrap(node()); }

tv::RefPtr<SceneOriel> SceneOriel::node() {
    tv::RefPtr<SceneOriel> layer(new SceneOriel());
    if (!layer->init()) return nullptr;
    return layer;
}

bool SceneOriel::init() {
    setIsTouchEnabled(true);
    addBackground(this, "orielBack.png");
    addPicture(this, "oriel.png", {160, 280});
    addPicture(this, "intro_copy.png", {160, 20});
    addPicture(this, "loading.png", {132, 220});
    addPicture(this, "percent.png", {230, 220});

    tv::RefPtr<LabelAtlas> label = LabelAtlas::create("0", "loading_num.png", 14, 18, '0');
    // If the label cannot be created, the splash runs without the number; run checks
    // m_loadingSprite for that case.
    if (label) {
        label->setPosition({190, 210});
        addChild(label.get(), 10);
        m_loadingSprite = label.get();
    }

    m_ani = kAni::create();
    // The timer does not repeat, so IsEnd becomes true once kLoadingTime has passed on the own
    // clock.
    m_ani->initAni(false, kLoadingTime);
    m_startTime = -1.0;
    schedule(TV_SEL(SceneOriel, run), 1.0f / 60);
    return true;
}

SceneOriel::~SceneOriel() { m_ani = nullptr; }

void SceneOriel::run(float) {
    m_ani->update(ownClockStep(m_startTime));
    // It returns right after go, so the label is not updated on the final tick.
    if (m_ani->IsEnd()) {
        go(SceneIntro::scene());
        return;
    }
    if (m_loadingSprite) {
        char text[16];
        // The rate is truncated to a whole percent: at 0.8 s of 1.6 the rate is 0.5 and the label
        // reads 50. The 16 bytes hold any int.
        std::snprintf(text, sizeof text, "%d", static_cast<int>(m_ani->GetCurRate() * 100));
        m_loadingSprite->setString(text);
    }
}

bool SceneOriel::tvTouchesBegan(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneOriel::tvTouchesMoved(const platform::TouchSet&, platform::Event*) { return true; }
bool SceneOriel::tvTouchesEnded(const platform::TouchSet&, platform::Event*) { return true; }
