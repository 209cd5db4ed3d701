#pragma once
// Two help pages turned with left and right arrows; the back button returns to the main menu.
// Each arrow is shown only where it leads somewhere, but a hidden arrow still takes its touch
// (clicks and changes nothing).
#include "Layer.h"

class Menu;
class Scene;
class Sprite;

class SceneHelp : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneHelp> node();

    // Shows the picture of the current page and the arrows that lead somewhere from it.
    void refreshPage();

    bool tvTouchesBegan(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesMoved(const platform::TouchSet& touches, platform::Event* event) override;
    bool tvTouchesEnded(const platform::TouchSet& touches, platform::Event* event) override;

    void callBackMenu1(tv::Ref* sender);  // left: one page back
    void callBackMenu2(tv::Ref* sender);  // right: one page on
    void callBackMenu3(tv::Ref* sender);  // back to the main menu

    static constexpr int kPages = 2;

    int pageNum() const { return m_pageNum; }
    Sprite* pagePicture() const { return m_spHelp; }
    Menu* button(int i) const { return menu[i]; }

protected:
    SceneHelp() = default;
    bool init();

private:
    int32_t m_pageNum = 0;
    Sprite* m_spHelp = nullptr;  // a child of the layer
    Menu* menu[3] = {};          // left, right, back; children of the layer
};
