#pragma once
// The splash that start-up runs first: still pictures and a loading percentage that counts up
// for 1.6 s, after which the screen replaces itself with the intro. Touches are taken and
// ignored. The screen times itself with the media clock, not the scheduler's delta, so a slow
// frame does not stretch the splash.
#include "Layer.h"
#include "kAni.h"

class LabelAtlas;
class Scene;

class SceneOriel : public Layer {
public:
    // A new Scene holding a new SceneOriel.
    static tv::RefPtr<Scene> scene();
    // A new layer; nothing when it cannot be initialised.
    static tv::RefPtr<SceneOriel> node();
    ~SceneOriel() override;

    // One step of the own clock and the loading timer; at its end the intro replaces this scene.
    void run(float dt);

    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    kAni* loadingTimer() const { return m_ani.get(); }
    LabelAtlas* loadingLabel() const { return m_loadingSprite; }

    static constexpr float kLoadingTime = 1.6f;

protected:
    SceneOriel() = default;
    bool init();

private:
    double m_startTime = -1.0;
    tv::RefPtr<kAni> m_ani;
    LabelAtlas* m_loadingSprite = nullptr;  // a child of the layer
};
