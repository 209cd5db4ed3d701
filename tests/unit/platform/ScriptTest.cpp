/*
 * Tests ScriptPlayer, which parses a text script of frame-numbered commands (began, moved, ended,
 * tilt and alert) and replays each one at its frame. Touches go to a view, tilts to the shared
 * accelerometer, and alert answers to a global list. parse rejects a script at its first bad line,
 * reported as "name:line: message" and checked in frame order. load adds file checks and puts the
 * path first. LogView and TiltLog record each event with the current frame, so the tests compare
 * exact sequences.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "headless/Script.h"

namespace {

using platform::ScriptPlayer;

TEST(Script, ABadLineIsReportedWithItsNumber) {
    struct Bad {
        const char* text;
        const char* error;
    };
    const std::vector<Bad> cases = {
        {"0 tap 1 2", "s:1: unknown command 'tap' (began, moved, ended, tilt or alert)"},
        {"# c\n\nx began 1 2", "s:3: 'x' is not a frame number (a whole number from 0)"},
        {"-1 began 1 2", "s:1: '-1' is not a frame number (a whole number from 0)"},
        {"99999999999 began 1 2", "s:1: '99999999999' is not a frame number (a whole number from 0)"},
        {"4", "s:1: a command must follow the frame number"},
        {"5 began 1", "s:1: began takes x y [finger]"},
        {"5 began 1 2 3 4", "s:1: began takes x y [finger]"},
        {"5 began 1 nan", "s:1: began: x and y must be numbers (view points)"},
        {"5 began 1 2 two", "s:1: began: 'two' is not a finger number (a whole number from 0)"},
        {"5 tilt 1 2 z", "s:1: tilt: x, y and z must be numbers (in g)"},
        {"5 tilt 1 2", "s:1: tilt takes x y z (in g)"},
        {"5 alert -1", "s:1: alert: '-1' is not a button index (a whole number from 0)"},
        {"1 moved 3 4", "s:1: moved: finger 1 is not down"},
        {"1 began 1 1\n2 began 2 2", "s:2: began: finger 1 is already down (line 1)"},
        // Checked in frame order, not file order.
        {"9 ended 1 1\n2 began 1 1\n3 ended 1 1", "s:1: ended: finger 1 is not down"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_EQ(ScriptPlayer::parse(c.text, "s", &error), nullptr);
        EXPECT_EQ(error, c.error);
    }
    testing_support::TempDir dir;
    const std::string big = dir.path() + "/big.script";
    // The file is one byte past kMaxScriptBytes; the expected message gives that limit as 4194304.
    std::ofstream(big) << std::string(ScriptPlayer::kMaxScriptBytes + 1, '#');
    const std::pair<std::string, std::string> files[] = {
        {"/nonexistent/touch.script", "cannot open the script"},
        {"/tmp", "the script is not a regular file"},
        {"/dev/zero", "the script is not a regular file"},  // would be read without end
        {big, "the script is larger than 4194304 bytes"},
    };
    for (const auto& [path, what] : files) {
        std::string error;
        EXPECT_EQ(ScriptPlayer::load(path, &error), nullptr);
        EXPECT_EQ(error, path + ": " + what);
    }
}

class LogView : public platform::View {
public:
    LogView() : View(tv::Rect(0, 0, 320, 480)) {}
    void touchesBegan(const platform::TouchSet& t, platform::Event*) override { note("began", t); }
    void touchesMoved(const platform::TouchSet& t, platform::Event*) override { note("moved", t); }
    void touchesEnded(const platform::TouchSet& t, platform::Event*) override { note("ended", t); }
    void touchesCancelled(const platform::TouchSet& t, platform::Event*) override { note("cancelled", t); }
    // first keeps the first touch ever seen, so each touch is logged as "first" or "other" by
    // identity.
    void note(const char* phase, const platform::TouchSet& set) {
        for (const auto& t : set) {
            if (!first) first = t.get();
            tv::Point p = t->locationInView(this);
            char buf[96];
            // %g prints 110.5 as it is and whole numbers without decimals.
            std::snprintf(buf, sizeof buf, "%d %s %s %g,%g", frame, phase, t.get() == first ? "first" : "other", p.x, p.y);
            log.push_back(buf);
        }
    }
    int frame = 0;
    platform::Touch* first = nullptr;
    std::vector<std::string> log;
};

class TiltLog : public platform::AccelerometerDelegate {
public:
    void accelerometer(platform::Accelerometer*, const platform::Acceleration& a) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %g %g %g", *frame, a.x, a.y, a.z);
        log.push_back(buf);
    }
    // This points at the view's frame counter, so each tilt reading is tagged with the frame being
    // applied.
    int* frame = nullptr;
    std::vector<std::string> log;
};

TEST(Script, StepsApplyAtTheirExactFrames) {
    testing_support::TempDir dir;
    const std::string path = dir.path() + "/run.script";
    // The steps are out of file order, with comments and a blank line, to show that only frame
    // numbers set the order.
    std::ofstream(path) << "# a tap, a drag with a second finger, a tilt and an alert answer\n"
                           "3 ended 10 20      # file order does not matter\n"
                           "1 began 10 20\n"
                           "\n"
                           "2 began 100 200 2\n"
                           "2 moved 110.5 210 2\n"
                           "2 tilt 0.3 -0.2 -0.93\n"
                           "4 alert 1\n"
                           "5 ended 120 220 2\n";
    std::string error;
    auto player = ScriptPlayer::load(path, &error);
    ASSERT_NE(player, nullptr) << error;
    EXPECT_EQ(error, "");

    auto view = tv::make<LogView>();
    // The view sits inside a window at an offset: script points are the view's own points.
    auto win = tv::make<platform::Window>(tv::Rect(0, 0, 400, 600));
    // The view sits offset in the window, yet the logged points equal the script's, so script
    // points are local to the view.
    view->setFrame(tv::Rect(40, 60, 320, 480));
    view->setMultipleTouchEnabled(true);
    win->addSubview(view.get());
    player->setView(view.get());

    TiltLog tilt;
    tilt.frame = &view->frame;
    auto* acc = platform::Accelerometer::sharedAccelerometer();
    acc->setDelegate(&tilt);
    // alertAnswers is a global list; it is cleared here and at the end so no other test sees these
    // answers.
    platform::alertAnswers().clear();
    std::vector<size_t> answersSeen;
    for (int f = 0; f <= 5; ++f) {
        view->frame = f;
        player->applyFrame(f);
        answersSeen.push_back(platform::alertAnswers().size());
    }
    acc->setDelegate(nullptr);

    // The script's unnumbered finger shows as "first" and finger 2 as "other".
    EXPECT_EQ(view->log, (std::vector<std::string>{"1 began first 10,20", "2 began other 100,200",
                                                  "2 moved other 110.5,210", "3 ended first 10,20",
                                                  "5 ended other 120,220"}));
    // One reading a frame, at rest until the script tilts, then held.
    EXPECT_EQ(tilt.log, (std::vector<std::string>{"0 0 0 -1", "1 0 0 -1", "2 0.3 -0.2 -0.93", "3 0.3 -0.2 -0.93",
                                                  "4 0.3 -0.2 -0.93", "5 0.3 -0.2 -0.93"}));
    // The alert at frame 4 appends one answer, whose value is 1.
    EXPECT_EQ(answersSeen, (std::vector<size_t>{0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(platform::alertAnswers().front(), 1);
    // Once the last step has been applied, the player reports finished.
    EXPECT_TRUE(player->finished());
    platform::alertAnswers().clear();
}

TEST(Script, AFrameThatWasSkippedIsAppliedLateNotLost) {
    std::string error;
    auto player = ScriptPlayer::parse("2 began 5 5\n3 ended 5 5\n", "s", &error);
    ASSERT_NE(player, nullptr) << error;
    auto view = tv::make<LogView>();
    player->setView(view.get());
    view->frame = 7;
    // Frames 2 and 3 are both at or before 7, so one call applies them late and in frame order:
    // began before ended.
    player->applyFrame(7);
    EXPECT_EQ(view->log, (std::vector<std::string>{"7 began first 5,5", "7 ended first 5,5"}));
}

}  // namespace
