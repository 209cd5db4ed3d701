#pragma once
// The map choice of a new game: one of the four city maps with its name. The arrows turn to the
// neighbouring map with a 1.0 s zoom-flip, writing the choice to the options store first; the
// incoming page is a new screen that reads the map back from the store. The start button and
// the map's name start the game on the chosen map; the back button returns to the main menu.
#include <cstdint>

#include "Layer.h"

class Menu;
class Scene;
class Sprite;

class SceneDifficulty : public Layer {
public:
    static tv::RefPtr<Scene> scene();
    static tv::RefPtr<SceneDifficulty> node();

    // The five one-item menus: left, right, back, map name, start.
    void InitUI();
    // Shows the current map's pictures and the arrows that lead somewhere from it. A map number
    // outside 0..3 shows no pictures and both arrows.
    void refreshPage();

    void callBackMenu1(tv::Ref* sender);  // back to the main menu
    void callBackMenu2(tv::Ref* sender);  // left arrow: the previous map
    void callBackMenu3(tv::Ref* sender);  // right arrow: the next map
    void callBackMenu4(tv::Ref* sender);  // map name: play
    void callBackMenu5(tv::Ref* sender);  // start: play

    static constexpr int kMaps = 4;
    static constexpr float kFlipTime = 1.0f;

    int32_t pageNum() const { return m_pageNum; }
    Sprite* mapPicture() const { return m_spMap; }
    Sprite* titlePicture() const { return m_spTitle; }
    Menu* button(int i) const { return menu[i]; }

protected:
    SceneDifficulty() = default;
    bool init();

private:
    // Writes the map and turns the page to a new map-choice screen.
    void turnTo(int32_t page);

    int32_t m_pageNum = 0;
    Sprite* m_spMap = nullptr;    // a child of the layer
    Sprite* m_spTitle = nullptr;  // a child of the layer
    Menu* menu[5] = {};           // left, right, back, map name, start; children of the layer
};
