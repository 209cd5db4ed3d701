#pragma once
// The title screen: background, logo, copyright line and a "touch" prompt that blinks on the
// screen's own media clock (shown for the first 70 % of every 1.4 s), with the intro music.
// Lifting a finger anywhere opens the main menu.
#include "Layer.h"
#include "kAni.h"

class AtlasSpriteManager;
class Scene;
class Sprite;
class kAniObject;

class SceneIntro : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneIntro> node();
    ~SceneIntro() override;

    // Starts the intro music (endless).
    void onEnter() override;
    // Stops the music and the own clock.
    void onExit() override;

    // One step of the own clock: the prompt shows while the blink timer's rate is at most 0.7.
    void run(float dt);

    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    // Any lifted finger: the main menu replaces this scene.
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    Sprite* touchPrompt() const { return m_sprTouch; }
    kAni* blinkTimer() const { return m_aniTouch.get(); }

    static constexpr float kBlinkTime = 1.4f;
    static constexpr double kShownRate = 0.7;

protected:
    SceneIntro() = default;
    bool init();

private:
    double m_startTime = -1.0;
    tv::RefPtr<kAni> m_aniTouch;
    kAniObject* m_aniMainBack = nullptr;            // unused
    Sprite* m_sprTouch = nullptr;                   // a child of the layer
    AtlasSpriteManager* m_mgrMainBack = nullptr;    // unused
};
