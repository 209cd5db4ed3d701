#pragma once
// The play screen's layer. It owns the game-play manager, which builds and runs everything seen
// and heard during play on this layer; the screen creates it, drives it every 1/60 s with the
// seconds of its own media clock, hands it finished touches (where they began and where they
// ended) and tilt readings, plays the game music while shown, and frees the manager (which saves
// the progress) when it goes.
#include "Layer.h"

class MyGameManager;
class Scene;

class SceneGame : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneGame> node();
    // Frees the manager first (its teardown saves and still removes pictures from this layer).
    ~SceneGame() override;

    // Starts the game music (endless).
    void onEnter() override;
    // Stops the own clock and the music.
    void onExit() override;

    // Nothing to build: the manager builds every picture.
    void InitUI() {}

    // The own clock: the manager gets the seconds since the previous call (0 on the first),
    // whatever the scheduler measured.
    void run(float dt);

    // Keeps where the touch began, in engine coordinates.
    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    // Hands the kept start point and the end point to the manager.
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    void accelerometer(platform::Accelerometer* accelerometer, const platform::Acceleration& acceleration) override;

    MyGameManager* manager() const { return m_manager.get(); }
    tv::Point startPos() const { return m_startPos; }
    // The seconds the last run handed to the manager.
    float lastElapsed() const { return m_lastElapsed; }

protected:
    SceneGame() = default;
    bool init();

private:
    tv::RefPtr<MyGameManager> m_manager;
    tv::Point m_startPos;
    double m_startTime = 0;
    float m_lastElapsed = 0;
};
