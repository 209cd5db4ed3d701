/*
 * Builds a scene sized to the window, with its anchor at the centre but not relative.
 */
#include "Scene.h"

#include "Director.h"

tv::RefPtr<Scene> Scene::node() { return tv::RefPtr<Scene>(new Scene()); }

Scene::Scene() {
    setRelativeAnchorPoint(false);
    anchorPoint_ = {0.5f, 0.5f};
    setContentSize(Director::sharedDirector()->winSize());
}
