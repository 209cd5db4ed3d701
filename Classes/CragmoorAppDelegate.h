#pragma once
// The application delegate: builds the window once launching has finished, configures and
// attaches the Director, registers the alert panel that draws alerts and the leaderboard's page,
// initialises the leaderboard client, registers the music tracks and runs the first scene;
// afterwards it turns the application's life-cycle events into Director and
// texture-cache calls. It holds no game logic.
#include "Application.h"
#include "Ref.h"
#include "View.h"

class Scene;

class CragmoorAppDelegate : public platform::ApplicationDelegate {
public:
    CragmoorAppDelegate() = default;
    // Releases the shared Director (nothing may use the engine afterwards), then the window.
    ~CragmoorAppDelegate() override;

    void applicationDidFinishLaunching(platform::Application* application) override;
    void applicationWillResignActive(platform::Application* application) override;
    void applicationDidBecomeActive(platform::Application* application) override;
    void applicationDidReceiveMemoryWarning(platform::Application* application) override;
    void applicationWillTerminate(platform::Application* application) override;
    void applicationSignificantTimeChange(platform::Application* application) override;

    platform::Window* window() const override { return window_.get(); }
    void setWindow(platform::Window* window) { window_ = window; }

    // The scene the launch runs first.
    static tv::RefPtr<Scene> firstScene();

private:
    tv::RefPtr<platform::Window> window_;
};
