/*
 * Sets up and tears down one full engine per rendering test, and writes test pictures. startEngine
 * must come before any drawing, and stopEngine must run once afterwards. stopEngine first reports
 * what the GL state cache recorded, then ends and frees the singletons, so the next startEngine
 * begins from a fresh Director.
 */
#include "EngineHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Accelerometer.h"
#include "Alert.h"
#include "AlertPanel.h"
#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "GLCache.h"
#include "Image.h"
#include "RunLoop.h"
#include "Scheduler.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "TouchDispatcher.h"
#include "headless/Script.h"

namespace testing_support {

bool startEngine(tv::RefPtr<platform::Window>* window, std::string* why, bool checkGLState) {
    // The headless GL backend has to be in place before the window and Director are built.
    // Otherwise the caller is told why and nothing else is changed.
    if (!ensureHeadlessGL(why)) return false;
    // The virtual clock is switched on before the run loop is emptied, so no timer still pending
    // from an earlier test fires against this engine.
    platform::useVirtualClock(true);
    platform::RunLoop::main().reset();
    *window = new platform::Window(tv::Rect(0, 0, 320, 480));
    Director::sharedDirector()->attachInWindow(*window);
    // As the application delegate does.
    installAlertPanel();
    tv::glcache::setChecked(checkGLState);
    return true;
}

void stopEngine() {
    // Mismatches are drained and reported before checking is turned off, so each one fails the
    // test that caused it rather than a later one.
    for (const std::string& m : tv::glcache::takeMismatches()) ADD_FAILURE() << "GL state cache: " << m;
    tv::glcache::setChecked(false);
    // Alerts left open belong to the engine that is going.
    platform::dismissAllAlerts();
    platform::setAlertPresenter(nullptr);
    platform::alertAnswers().clear();
    // instanceIfExists avoids creating a Director only to free it when startEngine never got that
    // far.
    if (Director* d = Director::instanceIfExists()) {
        if (d->isOpenGLAttached()) d->end();
        Director::purgeSharedDirector();
    }
    Scheduler::releaseShared();
    ActionManager::releaseShared();
    TextureMgr::releaseShared();
    platform::RunLoop::main().reset();
    // The dispatcher and the accelerometer are never freed: leave them as a new process has them.
    TouchDispatcher::sharedDispatcher()->removeAllDelegates();
    TouchDispatcher::sharedDispatcher()->setDispatchEvents(true);
    platform::Accelerometer::sharedAccelerometer()->setDelegate(nullptr);
}

bool writeImage(const std::string& path, int w, int h, const PixelAt& colourAt) {
    // The size is computed in size_t, not int. For example, 16 x 12 gives 768 bytes, four per
    // pixel.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            auto c = colourAt(x, y);
            // Pixel (x, y) starts at byte (y * w + x) * 4. With w = 16, pixel (2, 1) starts at
            // byte 72, so rows are laid out top first.
            std::copy(c.begin(), c.end(), px.begin() + (static_cast<ptrdiff_t>(y) * w + x) * 4);
        }
    }
    return platform::writePNG(path, w, h, px);
}

}  // namespace testing_support
