#pragma once
// For the screens' tests: the Director on a 320 x 480 headless window with the virtual clock
// (one frame = 1/60 s), the game's real pictures and music, an empty data folder, the options on
// their defaults, touches through the view as a finger would give them, and the effects counted
// as they start (the click is replaced by a long tone, so a click is still sounding when the
// test looks).
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ActionManager.h"
#include "Clock.h"
#include "Director.h"
#include "Image.h"
#include "Leaderboard.h"
#include "Paths.h"
#include "RunLoop.h"
#include "Scene.h"
#include "Scheduler.h"
#include "SingletonSoundManager.h"
#include "SoundManager.h"
#include "SystemSound.h"
#include "EngineHarness.h"
#include "tests/render/Classes/FramePixels.h"
#include "TestSupport.h"
#include "TextureMgr.h"
#include "TouchDispatcher.h"
#include "TouchInput.h"
#include "UserDefaults.h"
#include "UserOptions.h"
#include "tests/unit/platform/TestWav.h"

namespace screens {

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", /*overwrite=*/0);
        std::string why;
        if (!testing_support::ensureHeadlessGL(&why)) GTEST_SKIP() << why;
        previousRoot_ = platform::resourceRoot();
        previousData_ = platform::dataDir();
        makeResourceRoot();
        platform::setResourceRoot(resources_.path());
        platform::setDataDir(data_.path());
        resetGameState();
        startsBefore_ = platform::systemSoundStarts();
        SingletonSoundManager::setDeviceOpenerForTesting([] { return SingletonSoundManager::OpenedDevice{}; });
        SingletonSoundManager* music = SingletonSoundManager::sharedSoundManager();
        for (const char* track : {"BGM_INTRO", "BGM_MENU", "BGM_ENDING", "BGM_Game"}) {
            music->loadBackgroundMusicWithKey(track, track, "wav");
        }

        ASSERT_TRUE(testing_support::startEngine(&window, &why)) << why;
        director = Director::sharedDirector();
        input = std::make_unique<platform::TouchInput>(director->openGLView());
    }
    void TearDown() override {
        input.reset();
        testing_support::stopEngine();
        platform::Leaderboard::shared()->resetForTesting();
        resetGameState();
        SingletonSoundManager::setDeviceOpenerForTesting(nullptr);
        platform::setResourceRoot(previousRoot_);
        platform::setDataDir(previousData_);
    }
    static void resetGameState() {
        SingletonSoundManager::resetForTesting();
        SoundManager::resetForTesting();
        UserOptions::resetForTesting();
        platform::UserDefaults::resetStandardForTesting();
    }

    // Runs the scene as the first one and enters it.
    void start(const tv::RefPtr<Scene>& scene) {
        ASSERT_TRUE(scene);
        director->runWithScene(scene.get());
        frame();
    }
    void frame() {
        frame_.draw();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The running scene's screen layer, if it is of class L.
    template <class L>
    L* screen() const {
        Scene* running = director->runningScene();
        if (!running || running->children().empty()) return nullptr;
        return dynamic_cast<L*>(running->children().front().get());
    }

    // A finger down and up at an engine point (origin lower-left), as the view reports it.
    void tap(float x, float y) { tap({x, y}, {x, y}); }
    void tap(tv::Point from, tv::Point to) {
        input->began({0, 1}, {from.x, 480 - from.y});
        input->ended({0, 1}, {to.x, 480 - to.y});
    }

    // Effects started since the test began.
    int effectsStarted() const { return static_cast<int>(platform::systemSoundStarts() - startsBefore_); }
    // Whether the music manager's track plays (a stopped one that still fades out does not).
    static bool musicPlaying() {
        platform::AudioPlayer* player = SingletonSoundManager::sharedSoundManager()->backgroundMusicPlayer();
        return player && player->isPlaying();
    }

    // The pixel whose lower-left corner is (x, y) in engine points, of the last frame.
    std::array<int, 3> at(int x, int y) const { return frame_.at(x, y); }
    // Keeps the last frame as a PNG in the build folder, for people to look at.
    void saveFrame(const std::string& name) const { frame_.save(name); }

    UserOptions* options() const { return UserOptions::getInstance(); }
    platform::UserDefaults& store() const { return platform::UserDefaults::standard(); }

    tv::RefPtr<platform::Window> window;
    Director* director = nullptr;
    std::unique_ptr<platform::TouchInput> input;

private:
    // The game's resources, hard-linked one by one (copied where the folders are on different
    // file systems; a symbolic link would lead out of the root and be refused), with a click that
    // lasts.
    void makeResourceRoot() {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(TV_TEST_RESOURCE_DIR)) {
            if (entry.path().filename() == "SOUND_Click.wav") continue;
            const fs::path to = fs::path(resources_.path()) / entry.path().filename();
            std::error_code ec;
            fs::create_hard_link(entry.path(), to, ec);
            if (ec) fs::copy(entry.path(), to, fs::copy_options::recursive);
        }
        testing_support::writeWav(resources_.path() + "/SOUND_Click.wav", testing_support::WavSpec{.seconds = 5.0});
    }

    testing_support::TempDir resources_;
    testing_support::TempDir data_;
    std::string previousRoot_, previousData_;
    game_frames::FramePixels frame_;
    uint64_t startsBefore_ = 0;
};

}  // namespace screens
