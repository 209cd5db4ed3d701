#pragma once
// The engine's central singleton: owns the OpenGL view, runs the frame loop from a repeating
// platform timer, measures the time between frames, ticks the scheduler, keeps the running scene
// and the scene stack, switches scenes at a fixed point of the frame, converts touch points and
// tears the engine down at the end.
#include <memory>
#include <string>
#include <vector>

#include "Clock.h"
#include "EAGLView.h"
#include "Ref.h"
#include "Types.h"

class LabelAtlas;
class Scene;
class TarvoNode;
namespace platform {
class RepeatingTimer;
}

enum {
    DeviceOrientationPortrait = 1,
    DeviceOrientationPortraitUpsideDown = 2,
    DeviceOrientationLandscapeLeft = 3,
    DeviceOrientationLandscapeRight = 4,
};
enum { DirectorPixelFormatRGB565 = 0, DirectorPixelFormatRGBA8888 = 1 };
enum { DirectorDepthBufferNone = 0, DirectorDepthBuffer16 = 1, DirectorDepthBuffer24 = 2 };

inline constexpr const char* ktvException_OpenGLViewNotAttached = "ktvException_OpenGLViewNotAttached";
inline constexpr const char* ktvException_OpenGLViewCantDetach = "ktvException_OpenGLViewCantDetach";
inline constexpr const char* ktvException_OpenGLViewAlreadyAttached = "ktvException_OpenGLViewAlreadyAttached";
inline constexpr const char* ktvException_OpenGLViewCantInit = "ktvException_OpenGLViewCantInit";
inline constexpr const char* ktvException_OpenGLViewCantAttach = "ktvException_OpenGLViewCantAttach";

class Director : public tv::Ref {
public:
    static Director* sharedDirector();
    static Director* instanceIfExists();
    static Director* useFastDirector();
    // Frees the Director (the application's very last step; tests use it between cases).
    static void purgeSharedDirector();

    Director();
    ~Director() override;

    // The view.
    bool attachInView(platform::View* view);
    bool attachInWindow(platform::Window* window);
    bool attachInView(platform::View* view, tv::Rect frame);
    bool initOpenGLViewWithView(platform::View* view, tv::Rect frame);
    bool detach();
    bool isOpenGLAttached() const;
    void setPixelFormat(int format);
    int pixelFormat() const { return pixelFormat_; }
    void setDepthBufferFormat(int format);
    EAGLView* openGLView() const { return openGLView_.get(); }

    // Sizes and coordinates.
    tv::Size displaySize() const;
    tv::Size winSize() const;
    tv::Point convertCoordinate(tv::Point p) const;

    // Orientation.
    void setDeviceOrientation(int o);
    int deviceOrientation() const { return deviceOrientation_; }
    void setLandscape(bool on);
    bool landscape() const;
    void applyLandscape();

    // Frames.
    void runWithScene(Scene* scene);
    virtual void startAnimation();
    virtual void stopAnimation();
    virtual void setAnimationInterval(double interval);
    double animationInterval() const { return animationInterval_; }
    void mainLoop();
    void calculateDeltaTime();
    void pause();
    void resume();
    bool isPaused() const { return isPaused_; }
    void setNextDeltaTimeZero(bool on) { nextDeltaTimeZero_ = on; }
    bool nextDeltaTimeZero() const { return nextDeltaTimeZero_; }
    void showFPS();
    void setDisplayFPS(bool on) { displayFPS_ = on; }
    bool displayFPS() const { return displayFPS_; }
    float dt() const { return dt_; }
    float frameRate() const { return frameRate_; }
    const std::string& fpsText() const { return fpsText_; }
    // The counter's label, made by the first GL set-up.
    LabelAtlas* FPSLabel() const { return FPSLabel_.get(); }
    bool isAnimating() const { return animationTimer_ != nullptr; }
    // A node drawn over the running scene and the counter in every frame, outside the scene
    // tree (the game's alert panel). It is entered when set, so its actions and timers run, and
    // exited and cleaned up when replaced or when end() drops it.
    void setOverlayNode(TarvoNode* node);
    TarvoNode* overlayNode() const;

    // Scenes.
    void pushScene(Scene* scene);
    void replaceScene(Scene* scene);
    void popScene();
    void setNextScene();
    Scene* runningScene() const { return runningScene_.get(); }
    Scene* nextScene() const { return nextScene_; }
    size_t sceneStackSize() const { return scenesStack_.size(); }
    void end();

    // OpenGL state.
    void initGLDefaultValues();
    void setDefaultProjection();
    void set3Dprojection();
    void set2Dprojection();
    void setAlphaBlending(bool on);
    void setDepthTest(bool on);
    void setTexture2D(bool on);

    // Status-bar orientation the Director last asked for (there is no status bar on the desktop;
    // kept so the orientation rules stay observable).
    int statusBarOrientation() const { return statusBarOrientation_; }

protected:
    // The counter's label is made by the first GL set-up and drawn after the scene.
    static void createFPSLabel(Director* director);
    static void drawFPSLabel(Director* director);
    // Reads the time of day into lastUpdate_, raising "GetTimeOfDay" on failure.
    void resetTimeBase();

    tv::RefPtr<EAGLView> openGLView_;
    std::shared_ptr<platform::RepeatingTimer> animationTimer_;
    double animationInterval_ = 1.0 / 60;
    double oldAnimationInterval_ = 1.0 / 60;
    int pixelFormat_ = DirectorPixelFormatRGB565;
    int depthBufferFormat_ = DirectorDepthBufferNone;
    int deviceOrientation_ = DeviceOrientationPortrait;
    bool displayFPS_ = false;
    int frames_ = 0;
    float accumDt_ = 0;
    float frameRate_ = 0;
    tv::RefPtr<LabelAtlas> FPSLabel_;
    std::string fpsText_;
    bool isPaused_ = false;
    tv::RefPtr<Scene> runningScene_;
    tv::RefPtr<TarvoNode> overlayNode_;
    Scene* nextScene_ = nullptr;
    std::vector<tv::RefPtr<Scene>> scenesStack_;
    platform::TimeOfDay lastUpdate_{};
    float dt_ = 0;
    bool nextDeltaTimeZero_ = false;
    int statusBarOrientation_ = DeviceOrientationPortrait;
    bool ending_ = false;
};

// Runs frames from a loop instead of a timer.
class FastDirector : public Director {
public:
    FastDirector();
    void startAnimation() override;
    void stopAnimation() override;
    void setAnimationInterval(double interval) override;
    void preMainLoop();
    bool isLoopRunning() const { return isRunning_; }

private:
    bool isRunning_ = false;
};
