#pragma once
// The main menu: five image buttons, from the bottom up leaderboard, help, options, continue and
// new game, over the title background, with the menu music while it is shown.
#include "Layer.h"

class Scene;

class SceneMenu : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneMenu> node();

    // Starts the menu music (endless).
    void onEnter() override;
    // Stops the music.
    void onExit() override;

    // The five one-item menus, created new game first.
    void InitUI();

    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    // Each plays the click first.
    void callBackMenu1(tv::Ref* sender);  // leaderboard: the service's dashboard over the menu
    void callBackMenu2(tv::Ref* sender);  // help
    void callBackMenu3(tv::Ref* sender);  // options
    void callBackMenu4(tv::Ref* sender);  // continue the saved campaign
    void callBackMenu5(tv::Ref* sender);  // new campaign (in memory), then the map choice

protected:
    SceneMenu() = default;
    bool init();
};
