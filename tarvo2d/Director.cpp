/*
 * Runs the engine as one shared Director, which owns the GL view, the scene stack, an optional
 * overlay node and the animation timer. The view must be attached first, because sizes,
 * projections and Camera distances all come from its frame. Each timer tick runs mainLoop: it
 * clears the screen, measures dt, ticks the Scheduler unless paused, swaps in a pending scene, and
 * draws the scene, frame counter and overlay under the orientation transform. FastDirector
 * replaces the timer with one that fires on every run-loop pass.
 */
#include "Director.h"

#include <cmath>
#include <cstdio>
#include <chrono>
#include <mutex>
#include <thread>

#include "ActionManager.h"
#include "Camera.h"
#include "Exception.h"
#include "GLCache.h"
#include "GLES.h"
#include "LabelAtlas.h"
#include "Log.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "TextureMgr.h"
#include "TextureNode.h"
#include "TouchDispatcher.h"
#include "TransitionScene.h"


namespace {
constexpr const char* kFile = "tarvo2d/Director";

void releaseSharedTextureCache() { TextureMgr::releaseShared(); }

// The constructor sets this pointer and the destructor clears it. The mutex is recursive because
// sharedDirector holds it while the constructor takes it again.
Director* g_sharedDirector = nullptr;
std::recursive_mutex g_directorLock;
}  // namespace

// The frame counter

// Made once, so the character map is loaded by the first attachment even while the counter is off.
void Director::createFPSLabel(Director* director) {
    if (!director->FPSLabel_) director->FPSLabel_ = LabelAtlas::create("00.0", "fps_images.png", 16, 24, '.');
}

// Drawn at the origin of the current (orientation-turned) matrix, after the scene: its own
// position is not applied. Its quads are rebuilt only when the text has changed.
void Director::drawFPSLabel(Director* director) {
    LabelAtlas* label = director->FPSLabel_.get();
    if (!label) return;
    // setString runs only when the text differs, so an unchanged rate rebuilds no quads.
    if (label->string() != director->fpsText_) label->setString(director->fpsText_);
    // Drawn on its own, outside the scene's walk, with GL calls of its own.
    tv::glcache::Direct direct("the frame rate label");
    label->draw();
}

// Creation

Director* Director::sharedDirector() {
    std::lock_guard<std::recursive_mutex> lock(g_directorLock);
    // The constructor registers the new object in g_sharedDirector. The retain is the singleton's
    // own reference, which purgeSharedDirector gives back.
    if (!g_sharedDirector) (new Director())->retain();
    return g_sharedDirector;
}

// This neither locks nor creates, so it returns nullptr before the first sharedDirector.
Director* Director::instanceIfExists() { return g_sharedDirector; }

Director* Director::useFastDirector() {
    std::lock_guard<std::recursive_mutex> lock(g_directorLock);
    TV_ASSERT_AT(g_sharedDirector == nullptr, kFile, 96,
                 "A Director was alloced. To use Fast Director this must be the first call to Director");
    (new FastDirector())->retain();
    return g_sharedDirector;
}

void Director::purgeSharedDirector() {
    std::lock_guard<std::recursive_mutex> lock(g_directorLock);
    Director* d = g_sharedDirector;
    // If this was the last reference, the destructor clears g_sharedDirector and the next
    // sharedDirector makes a fresh one.
    if (d) d->release();
}

Director::Director() {
    std::lock_guard<std::recursive_mutex> lock(g_directorLock);
    TV_ASSERT_AT(g_sharedDirector == nullptr, kFile, 104, "Attempted to allocate a second instance of a singleton.");
    g_sharedDirector = this;
    scenesStack_.reserve(10);
}

Director::~Director() {
    FPSLabel_ = nullptr;
    overlayNode_ = nullptr;
    runningScene_ = nullptr;
    scenesStack_.clear();
    // The timer's callback captures a raw this, so it is stopped before the object goes.
    if (animationTimer_) animationTimer_->invalidate();
    if (g_sharedDirector == this) g_sharedDirector = nullptr;
}

// The view

bool Director::attachInView(platform::View* view) { return initOpenGLViewWithView(view, view->bounds()); }
bool Director::attachInWindow(platform::Window* window) { return initOpenGLViewWithView(window, window->bounds()); }
bool Director::attachInView(platform::View* view, tv::Rect frame) { return initOpenGLViewWithView(view, frame); }

bool Director::isOpenGLAttached() const { return openGLView_ && openGLView_->superview() != nullptr; }

// A view made earlier is reused with only a new frame. The pixel and depth formats therefore apply
// only when the view is first created.
bool Director::initOpenGLViewWithView(platform::View* view, tv::Rect frame) {
    if (isOpenGLAttached()) {
        tv::raise(ktvException_OpenGLViewAlreadyAttached,
                  "Can't re-attach the OpenGL View, because it is already attached. Detach it first.");
    }
    if (openGLView_) {
        openGLView_->setFrame(frame);
    } else {
        const char* format = pixelFormat_ == DirectorPixelFormatRGBA8888 ? kEAGLColorFormatRGBA8 : kEAGLColorFormatRGB565;
        uint32_t depth = 0;
        if (depthBufferFormat_ == DirectorDepthBuffer16) depth = GL_DEPTH_COMPONENT16_OES;
        if (depthBufferFormat_ == DirectorDepthBuffer24) depth = GL_DEPTH_COMPONENT24_OES;
        openGLView_ = EAGLView::create(frame, format, depth, false);
        // Clear borders are trimmed only when there is no depth buffer.
        TextureNode::setTrimsClearBorders(depth == 0);
        if (!openGLView_) tv::raise(ktvException_OpenGLViewCantInit, "Could not alloc and init the OpenGL View.");
        openGLView_->setAutoresizesEAGLSurface(true);
    }
    TouchDispatcher* dispatcher = TouchDispatcher::sharedDispatcher();
    openGLView_->setTouchDelegate(dispatcher);
    // Touch settings are copied from the host view on every attach, so they follow the present
    // host.
    openGLView_->setUserInteractionEnabled(view->isUserInteractionEnabled());
    dispatcher->setDispatchEvents(view->isUserInteractionEnabled());
    openGLView_->setMultipleTouchEnabled(view->isMultipleTouchEnabled());
    view->addSubview(openGLView_);
    if (!isOpenGLAttached()) tv::raise(ktvException_OpenGLViewCantAttach, "Can't attach the OpenGL View.");
    // GL state is set again on every attach.
    initGLDefaultValues();
    return true;
}

bool Director::detach() {
    if (!isOpenGLAttached()) {
        tv::raise(ktvException_OpenGLViewNotAttached,
                  "Can't detach the OpenGL View, because it is not attached. Attach it first.");
    }
    // The view is kept after detaching, so a later attach reuses it.
    openGLView_->removeFromSuperview();
    if (isOpenGLAttached()) {
        tv::raise(ktvException_OpenGLViewCantDetach, "Can't detach the OpenGL View, it is still attached to the superview.");
    }
    return true;
}

void Director::setPixelFormat(int format) {
    if (isOpenGLAttached()) {
        tv::raise("DirectorAlreadyInitialized", "Can't change the pixel format after the director was initialized");
    }
    // This only takes effect when initOpenGLViewWithView first creates the view.
    pixelFormat_ = format;
}

void Director::setDepthBufferFormat(int format) {
    if (isOpenGLAttached()) {
        tv::raise("DirectorAlreadyInitialized", "Can't change the depth buffer format after the director was initialized");
    }
    depthBufferFormat_ = format;
}

// Sizes and coordinates

tv::Size Director::displaySize() const { return openGLView_ ? openGLView_->frame().size : tv::SizeZero; }

tv::Size Director::winSize() const {
    tv::Size s = displaySize();
    // Landscape swaps the axes. For example, a 320×480 display gives 480×320.
    if (deviceOrientation_ == DeviceOrientationLandscapeLeft || deviceOrientation_ == DeviceOrientationLandscapeRight) {
        return {s.height, s.width};
    }
    return s;
}

tv::Point Director::convertCoordinate(tv::Point p) const {
    tv::Size s = displaySize();
    float w = s.width, h = s.height;
    switch (deviceOrientation_) {
        // Portrait flips y against the display height. For example, with h = 480, y = 100 becomes
        // 380.
        case DeviceOrientationPortrait: return {p.x, h - p.y};
        case DeviceOrientationPortraitUpsideDown: return {w - p.x, p.y};
        case DeviceOrientationLandscapeLeft: return {p.y, p.x};
        case DeviceOrientationLandscapeRight: return {h - p.y, w - p.x};
        default: return {p.x, h - p.y};
    }
}

// Orientation

void Director::setDeviceOrientation(int o) {
    // Repeating the present orientation changes nothing. An unknown value is still stored, and
    // only the status-bar value is left unchanged.
    if (o == deviceOrientation_) return;
    deviceOrientation_ = o;
    switch (o) {
        case DeviceOrientationPortrait:
        // Upside-down portrait reports a normal portrait status bar.
        case DeviceOrientationPortraitUpsideDown: statusBarOrientation_ = DeviceOrientationPortrait; break;
        case DeviceOrientationLandscapeLeft: statusBarOrientation_ = DeviceOrientationLandscapeLeft; break;
        case DeviceOrientationLandscapeRight: statusBarOrientation_ = DeviceOrientationLandscapeRight; break;
        default: tv::log("Director: Unknown device orientation"); break;
    }
}

void Director::setLandscape(bool on) {
    setDeviceOrientation(on ? DeviceOrientationLandscapeLeft : DeviceOrientationPortrait);
}

// This is true only for LandscapeLeft, so a LandscapeRight director reads as not landscape.
bool Director::landscape() const { return deviceOrientation_ == DeviceOrientationLandscapeLeft; }

void Director::applyLandscape() {
    // Each case turns about one fixed point with constant offsets that are not read from
    // displaySize. Portrait applies nothing. mainLoop wraps this in a push and pop, so it never
    // builds up across frames.
    switch (deviceOrientation_) {
        case DeviceOrientationLandscapeLeft:
            tv::glcache::translate(160, 240, 0);
            tv::glcache::rotate(-90);
            tv::glcache::translate(-240, -160, 0);
            break;
        case DeviceOrientationLandscapeRight:
            tv::glcache::translate(160, 240, 0);
            tv::glcache::rotate(90);
            tv::glcache::translate(-240, -160, 0);
            break;
        case DeviceOrientationPortraitUpsideDown:
            tv::glcache::translate(160, 240, 0);
            tv::glcache::rotate(180);
            tv::glcache::translate(-160, -240, 0);
            break;
        default: break;
    }
}

// Frames

void Director::runWithScene(Scene* scene) {
    TV_ASSERT_SELF_AT(scene != nullptr, kFile, 608, "Argument must be non-nil");
    TV_ASSERT_SELF_AT(runningScene_ == nullptr, kFile, 609,
                      "You can't run an scene if another Scene is running. Use replaceScene or pushScene instead");
    // pushScene only marks the scene as next; the first mainLoop tick makes it the running scene.
    pushScene(scene);
    startAnimation();
}

void Director::resetTimeBase() {
    // This resets the clock, so the first dt after a start or resume counts from now.
    if (platform::getTimeOfDay(&lastUpdate_) != 0) tv::raise("GetTimeOfDay", "GetTimeOfDay abnormal error");
}

void Director::startAnimation() {
    TV_ASSERT_SELF_AT(animationTimer_ == nullptr, kFile, 726,
                      "animationTimer must be nil. Calling startAnimation twice?");
    resetTimeBase();
    // The callback captures a raw this; stopAnimation and the destructor invalidate the timer.
    animationTimer_ = platform::RunLoop::main().scheduleRepeating(animationInterval_, [this] { mainLoop(); });
}

void Director::stopAnimation() {
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_ = nullptr;
}

void Director::setAnimationInterval(double interval) {
    animationInterval_ = interval;
    // A running timer is restarted to take the new interval. Otherwise the value is only stored
    // for the next start.
    if (animationTimer_) {
        stopAnimation();
        startAnimation();
    }
}

void Director::mainLoop() {
    // This reference keeps the Director alive through the frame, even if a scene's update calls
    // end or purgeSharedDirector.
    tv::RefPtr<Director> self(this);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    calculateDeltaTime();
    // While paused, timers and actions stop, but frames are still drawn.
    if (!isPaused_) Scheduler::sharedScheduler()->tick(dt_);
    // The switch comes after the tick, so a scene pushed during the tick is drawn this frame.
    if (nextScene_) setNextScene();
    tv::glcache::pushMatrix();
    applyLandscape();
    if (runningScene_) runningScene_->visit();
    if (displayFPS_) showFPS();
    if (overlayNode_) overlayNode_->visit();
    tv::glcache::popMatrix();
    if (openGLView_) openGLView_->swapBuffers();
}

// If the clock read fails, dt is 0 and lastUpdate_ is left unchanged.
void Director::calculateDeltaTime() {
    platform::TimeOfDay now;
    if (platform::getTimeOfDay(&now) != 0) {
        dt_ = 0;
        return;
    }
    if (nextDeltaTimeZero_) {
        dt_ = 0;
        nextDeltaTimeZero_ = false;
    } else {
        // The seconds and microseconds differences are taken separately. For example, from 10.9 s
        // to 11.1 s the seconds differ by 1 and the microseconds by −800000, so dt = 1 − 0.8 =
        // 0.2.
        dt_ = static_cast<float>(now.seconds - lastUpdate_.seconds) +
              static_cast<float>(now.microseconds - lastUpdate_.microseconds) / 1000000.0f;
        // A clock that stepped backwards gives dt = 0, not a negative step.
        if (dt_ < 0) dt_ = 0;
    }
    lastUpdate_ = now;
}

void Director::pause() {
    if (isPaused_) return;
    // The interval is saved only on the first pause, because a second pause returns early.
    oldAnimationInterval_ = animationInterval_;
    setAnimationInterval(0.25);
    isPaused_ = true;
}

void Director::resume() {
    if (!isPaused_) return;
    setAnimationInterval(oldAnimationInterval_);
    // The time spent paused is not fed into the first dt after resuming.
    resetTimeBase();
    isPaused_ = false;
    dt_ = 0;
}

void Director::showFPS() {
    frames_++;
    accumDt_ += dt_;
    // The rate is averaged over at least 0.1 s. For example, 7 frames in 0.105 s gives about 66.7.
    // Clearing the text makes the code below rebuild it.
    if (static_cast<double>(accumDt_) > 0.1) {
        frameRate_ = static_cast<float>(frames_) / accumDt_;
        frames_ = 0;
        accumDt_ = 0;
        fpsText_.clear();
    }
    // The text follows the rate, which is measured again only every tenth of a second.
    if (fpsText_.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(frameRate_));
        fpsText_ = buf;
    }
    drawFPSLabel(this);
}

// The overlay lives as a scene does: entered when it is put up (so its actions and timers run),
// left and cleaned up when it is taken down or the Director ends.
void Director::setOverlayNode(TarvoNode* node) {
    // Setting the same node does nothing. The old node is taken out first, so its onExit sees the
    // new overlay in place.
    if (node == overlayNode_.get()) return;
    tv::RefPtr<TarvoNode> old = std::move(overlayNode_);
    overlayNode_ = node;
    // A node that was never entered is dropped without onExit or cleanup.
    if (old && old->isRunning()) {
        old->onExit();
        old->cleanup();
    }
    if (overlayNode_) {
        overlayNode_->onEnter();
        overlayNode_->onEnterTransitionDidFinish();
    }
}

TarvoNode* Director::overlayNode() const { return overlayNode_.get(); }

// Scenes

void Director::pushScene(Scene* scene) {
    TV_ASSERT_SELF_AT(scene != nullptr, kFile, 627, "Argument must be non-nil");
    // The stack holds the reference; nextScene_ is a raw pointer into it.
    scenesStack_.emplace_back(scene);
    nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
    TV_ASSERT_SELF_AT(scene != nullptr, kFile, 617, "Argument must be non-nil");
    TV_ASSERT_SELF_AT(!scenesStack_.empty(), kFile, 618,
                      "There is no scene to replace; start the first scene with runWithScene");
    // The replaced scene loses its stack reference, but runningScene_ still holds it until
    // setNextScene.
    scenesStack_.back() = scene;
    nextScene_ = scene;
}

void Director::popScene() {
    TV_ASSERT_SELF_AT(runningScene_ != nullptr, kFile, 635, "A running Scene is needed");
    // When the last scene is popped, the Director ends.
    if (!scenesStack_.empty()) scenesStack_.pop_back();
    if (!scenesStack_.empty()) {
        nextScene_ = scenesStack_.back().get();
    } else {
        end();
    }
}

void Director::setNextScene() {
    // When the new scene is a transition, the old scene's onExit is not called here. When the
    // running scene was a transition, the new scene's onEnter is not called here.
    bool runningIsTransition = dynamic_cast<TransitionScene*>(runningScene_.get()) != nullptr;
    bool newIsTransition = dynamic_cast<TransitionScene*>(nextScene_) != nullptr;
    // Take the new scene before letting the old one go: the old one may hold the only other
    // reference to it.
    tv::RefPtr<Scene> incoming(nextScene_);
    tv::RefPtr<Scene> outgoing = std::move(runningScene_);
    if (!newIsTransition && outgoing) outgoing->onExit();
    runningScene_ = incoming;
    nextScene_ = nullptr;
    outgoing = nullptr;
    if (!runningIsTransition && runningScene_) {
        runningScene_->onEnter();
        runningScene_->onEnterTransitionDidFinish();
    }
}

void Director::end() {
    // end releases scenes and singletons that may hold the Director, so a reference keeps it alive
    // until it returns.
    tv::RefPtr<Director> self(this);
    if (runningScene_) {
        tv::RefPtr<Scene> scene = std::move(runningScene_);
        scene->onExit();
        scene->cleanup();
    }
    runningScene_ = nullptr;
    nextScene_ = nullptr;
    scenesStack_.clear();
    setOverlayNode(nullptr);
    TouchDispatcher::sharedDispatcher()->removeAllDelegates();
    stopAnimation();
    // Releasing the scheduler, the action manager and the texture cache is what frees the
    // last screen (and saves progress), so it happens even when the view can't be detached.
    auto releaseSingletons = [] {
        Scheduler::releaseShared();
        ActionManager::releaseShared();
        releaseSharedTextureCache();
    };
    // If detach throws, the singletons are still released and the exception is passed on.
    try {
        detach();
    } catch (...) {
        releaseSingletons();
        throw;
    }
    releaseSingletons();
}

// OpenGL state

void Director::initGLDefaultValues() {
    TV_ASSERT_SELF_AT(openGLView_ != nullptr, kFile, 159, "openGLView_ must be initialized");
    // The context is new to the engine's record of GL state.
    tv::glcache::reset();
    setAlphaBlending(true);
    setDepthTest(true);
    setDefaultProjection();
    glClearColor(0, 0, 0, 1);
    createFPSLabel(this);
}

void Director::setDefaultProjection() { set3Dprojection(); }

void Director::set3Dprojection() {
    tv::Size s = displaySize();
    // The viewport covers the whole display with a 60° vertical view, near 0.5 and far 1500.
    glViewport(0, 0, static_cast<GLsizei>(s.width), static_cast<GLsizei>(s.height));
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60, s.width / s.height, 0.5f, 1500.0f);
    glMatrixMode(GL_MODELVIEW);
    tv::glcache::loadIdentity();
    // The eye matches Camera::restore, so a restored camera gives this same view.
    gluLookAt(s.width / 2, s.height / 2, Camera::getZEye(), s.width / 2, s.height / 2, 0, 0, 1, 0);
}

void Director::set2Dprojection() {
    tv::Size s = displaySize();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // One unit per pixel, with the origin at the bottom left and z in [−1, 1].
    glOrthof(0, s.width, 0, s.height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    tv::glcache::loadIdentity();
}

void Director::setAlphaBlending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // Blending goes through the cache, so later blendFunc calls compare against the state
        // recorded here.
        tv::glcache::blendFunc(kBlendFuncDefault);
    } else {
        glDisable(GL_BLEND);
    }
}

void Director::setDepthTest(bool on) {
    if (on) {
        glClearDepthf(1.0f);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        // Depth is cleared to 1, and LEQUAL lets a fragment at equal depth pass, so later draws at
        // the same z still show.
        glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
}

void Director::setTexture2D(bool on) { tv::glcache::texture2D(on); }

// FastDirector

FastDirector::FastDirector() = default;

void FastDirector::startAnimation() {
    // Unlike Director::startAnimation, this does not assert that no timer exists.
    resetTimeBase();
    isRunning_ = true;
    // Frames as fast as the loop turns: a timer of interval 0 fires on every pass of the run
    // loop, after the events of that pass.
    animationTimer_ = platform::RunLoop::main().scheduleRepeating(0, [this] { preMainLoop(); });
}

void FastDirector::preMainLoop() {
    if (!isRunning_) return;
    // When paused, each pass blocks the run loop for 0.25 s, which keeps frames near the paused
    // Director's quarter-second interval.
    if (isPaused_) std::this_thread::sleep_for(std::chrono::microseconds(250000));
    mainLoop();
}

void FastDirector::stopAnimation() {
    // The flag is cleared first, so a pass that is already queued does nothing.
    isRunning_ = false;
    Director::stopAnimation();
}

// The interval is ignored here; frames keep coming on every pass.
void FastDirector::setAnimationInterval(double) {
    tv::log("FastDirectory doesn't support setAnimationInterval, yet");
}
