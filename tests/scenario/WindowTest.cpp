// The game in a real window: under Xvfb the built binary opens its window, shows the scene scaled
// by a whole factor, and ends cleanly on SIGTERM and SIGINT; without a display or a GL driver it
// says so in one line. Driven by real mouse clicks and keys (xdotool), its alerts and its
// leaderboard page work on a server without core fonts. The window's picture is taken from the X
// server, not from the game. Also the start-up's other refusals (resources, data folder, script)
// and what a clean run prints.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "VirtualDisplay.h"

namespace {

using testing_support::EnvChanges;
using testing_support::killAndReap;
using testing_support::pollUntil;
using testing_support::readText;
using testing_support::spawn;
using testing_support::waitFor;
using testing_support::Xvfb;
using Clock = std::chrono::steady_clock;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

bool haveTool(const std::string& path) { return access(path.c_str(), X_OK) == 0; }

struct Geometry {
    int x = 0, y = 0, w = 0, h = 0;
};

// The game's window once it is mapped, from the X server.
std::optional<Geometry> findWindow(const std::string& display, std::chrono::seconds timeout) {
    std::string info;
    const bool viewable = pollUntil(
        [&] {
            info = run("/usr/bin/xwininfo -display " + display + " -name Cragmoor 2>/dev/null");
            return info.find("IsViewable") != std::string::npos;
        },
        timeout, std::chrono::milliseconds(50));
    if (!viewable) return std::nullopt;
    auto field = [&](const char* name) {
        size_t at = info.find(name);
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + std::strlen(name));
    };
    return Geometry{field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                    field("Height:")};
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * w + x) * 3]; }
};

// Reads a binary PPM (what ImageMagick writes for "ppm:-").
std::optional<Picture> parsePPM(const std::string& data) {
    std::istringstream in(data);
    // Header fields, with "#" comments between them.
    auto field = [&in]() {
        std::string f;
        while (in >> f && f[0] == '#') std::getline(in, f);
        return f;
    };
    Picture p;
    if (field() != "P6") return std::nullopt;
    p.w = std::atoi(field().c_str());
    p.h = std::atoi(field().c_str());
    if (p.w <= 0 || p.h <= 0 || field() != "255") return std::nullopt;
    in.get();
    p.rgb.resize(static_cast<size_t>(p.w) * p.h * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    if (in.gcount() != static_cast<std::streamsize>(p.rgb.size())) return std::nullopt;
    return p;
}

std::optional<Picture> grabWindow(const std::string& display, const Geometry& g) {
    std::ostringstream crop;
    crop << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
    return parsePPM(run("/usr/bin/xwd -display " + display + " -root -silent | /usr/bin/convert xwd:- -crop " +
                        crop.str() + " +repage ppm:-"));
}

std::optional<Picture> readPNG(const std::string& path) {
    return parsePPM(run("/usr/bin/convert '" + path + "' -alpha off ppm:-"));
}

struct Color {
    int r, g, b;
};

// The scene looked at is the title, which stays until it is tapped (the splash before it goes
// after 1.6 s of the wall clock, which a busy machine's screen grabs may miss whole): its
// background picture fills the window, and these points (top-left origin) show only the
// background, whether the blinking prompt is shown or not.
struct Sample {
    const char* what;
    int x, y;
};
const Sample kSamples[] = {
    {"upper left", 40, 80},
    {"upper right", 280, 40},
    {"right side", 300, 300},
    {"lower left", 20, 440},
};
// Rows 0..90 hold nothing but the background (the logo's picture starts at row 98).
constexpr int kBackgroundRows = 90;
// 16-bit colour: a channel may be off by the lost low bits.
constexpr int kTolerance = 10;

bool near(const uint8_t* px, Color c) {
    return std::abs(px[0] - c.r) <= kTolerance && std::abs(px[1] - c.g) <= kTolerance &&
           std::abs(px[2] - c.b) <= kTolerance;
}

std::string describe(const uint8_t* px) {
    return "(" + std::to_string(px[0]) + ", " + std::to_string(px[1]) + ", " + std::to_string(px[2]) + ")";
}

const Picture& titleBackground() {
    static const std::optional<Picture> p = readPNG(std::string(TV_TEST_RESOURCE_DIR) + "/introBack.png");
    static const Picture empty;
    return p ? *p : empty;
}

Color expectedAt(int x, int y) {
    const Picture& bg = titleBackground();
    if (bg.w < 320 || bg.h < 480) return {-100, -100, -100};
    const uint8_t* px = bg.at(x, y);
    return {px[0], px[1], px[2]};
}

// Whether the picture shows the title's background at every sample point.
bool showsTitle(const Picture& p) {
    const int s = p.w / 320;
    if (s == 0) return false;
    for (const auto& sample : kSamples) {
        if (!near(p.at(sample.x * s + s / 2, sample.y * s + s / 2), expectedAt(sample.x, sample.y))) return false;
    }
    return true;
}

// Checks the title at a whole scale factor: the background where nothing covers it, and the
// blocks of s x s pixels a nearest-filtered whole-factor scaling makes of each point.
void expectScene(const Picture& p, int s) {
    ASSERT_EQ(p.w, 320 * s);
    ASSERT_EQ(p.h, 480 * s);
    ASSERT_GE(titleBackground().w, 320) << "introBack.png is missing from the resources";
    for (const auto& sample : kSamples) {
        const uint8_t* px = p.at(sample.x * s + s / 2, sample.y * s + s / 2);
        EXPECT_TRUE(near(px, expectedAt(sample.x, sample.y))) << sample.what << " is " << describe(px);
    }
    int blurred = 0;
    for (int y = 0; y < kBackgroundRows * s; y += s) {
        for (int x = 0; x < p.w; x += s) {
            for (int dy = 0; dy < s; ++dy) {
                for (int dx = 0; dx < s; ++dx) {
                    if (std::memcmp(p.at(x, y), p.at(x + dx, y + dy), 3) != 0) ++blurred;
                }
            }
        }
    }
    EXPECT_EQ(blurred, 0) << "a point is not drawn as one solid block of " << s << " x " << s;
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        if (!xvfb.start("1280x1024x24", &why)) GTEST_SKIP() << "no window test here: " << why;
    }
    void TearDown() override { killAndReap(game); }

    // Starts the game in a window on the virtual display and waits until it is shown.
    std::optional<Geometry> startGame(std::vector<std::string> extra) {
        std::vector<std::string> args{TV_GAME_BINARY, "--data", dir.path() + "/data"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::optional<Geometry> shown;
        for (int attempt = 0; attempt < 2 && !shown; ++attempt) {
            game = spawn(args, {{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", {}}},
                         dir.path() + "/out.txt", dir.path() + "/err.txt");
            shown = findWindow(xvfb.display(), std::chrono::seconds(60));
            // A loaded machine's virtual server may turn a client away for a moment; a game that
            // ended at once finding no display is started once more.
            if (shown || readText(dir.path() + "/err.txt").find("no display") == std::string::npos) break;
            std::optional<int> ended = waitFor(game, std::chrono::seconds(0));
            if (!ended) break;
            game = -1;
            std::fprintf(stderr, "the game found no display on %s; starting it again\n", xvfb.display().c_str());
        }
        return shown;
    }
    // Grabs the window until it shows the title.
    std::optional<Picture> grabShownScene(const Geometry& g) {
        std::optional<Picture> p;
        pollUntil(
            [&] {
                p = grabWindow(xvfb.display(), g);
                return p && showsTitle(*p);
            },
            std::chrono::seconds(60), std::chrono::milliseconds(100));
        return p;
    }
    // Sends the signal and expects a clean exit with status 0. The game takes well under a second;
    // the bound is far wider so that a loaded machine does not fail it, while a hang still does.
    void expectCleanExitOn(int sig) {
        ASSERT_EQ(kill(game, sig), 0);
        std::optional<int> status = waitFor(game, std::chrono::seconds(60));
        ASSERT_TRUE(status) << "still running a minute after the signal";
        game = -1;
        EXPECT_EQ(*status, 0) << readText(dir.path() + "/err.txt");
        EXPECT_EQ(readText(dir.path() + "/err.txt").find("cragmoor:"), std::string::npos)
            << readText(dir.path() + "/err.txt");
    }

    Xvfb xvfb;
    testing_support::TempDir dir;
    pid_t game = -1;
};

TEST_F(WindowTest, DefaultScaleFillsTheScreenAndSigtermEndsCleanly) {
    // 1024 rows leave room for 960: the largest whole factor is 2.
    auto g = startGame({});
    ASSERT_TRUE(g) << "no window appeared; " << readText(dir.path() + "/err.txt");
    EXPECT_EQ(g->w, 640);
    EXPECT_EQ(g->h, 960);
    auto picture = grabShownScene(*g);
    ASSERT_TRUE(picture);
    expectScene(*picture, 2);
    expectCleanExitOn(SIGTERM);
}

TEST_F(WindowTest, ScaleOneShowsExactlyTheHeadlessPictureAndSigintEndsCleanly) {
    auto g = startGame({"--scale", "1"});
    ASSERT_TRUE(g) << "no window appeared; " << readText(dir.path() + "/err.txt");
    EXPECT_EQ(g->w, 320);
    EXPECT_EQ(g->h, 480);
    auto window = grabShownScene(*g);
    ASSERT_TRUE(window);
    expectScene(*window, 1);
    expectCleanExitOn(SIGINT);

    // The same scene drawn headless: the window shows the framebuffer unchanged.
    const std::string shot = dir.path() + "/headless.png";
    // The splash lasts 96 frames on the headless clock: frame 120 shows the title.
    pid_t headless = spawn({TV_GAME_BINARY, "--headless", "--frames", "120", "--screenshot", shot, "--data",
                            dir.path() + "/data"},
                           {}, dir.path() + "/out.txt", dir.path() + "/err.txt");
    ASSERT_EQ(waitFor(headless, std::chrono::seconds(120)), 0) << readText(dir.path() + "/err.txt");
    auto reference = readPNG(shot);
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->w, 320);
    ASSERT_EQ(reference->h, 480);
    // The background rows only: the prompt below them blinks.
    int worst = 0;
    for (size_t i = 0; i < static_cast<size_t>(320 * kBackgroundRows * 3); ++i) {
        worst = std::max(worst, std::abs(reference->rgb[i] - window->rgb[i]));
    }
    EXPECT_LE(worst, 8) << "the window's picture differs from the framebuffer";
}

// Real input on the virtual display: mouse clicks at view points of the window, and keys.
class WindowInputTest : public WindowTest {
protected:
    void SetUp() override {
        if (!haveTool("/usr/bin/xdotool")) GTEST_SKIP() << "no window input test here: xdotool is not installed";
        WindowTest::SetUp();
    }
    std::string xdotool(const std::string& args) {
        return run("DISPLAY=" + xvfb.display() + " /usr/bin/xdotool " + args + " 2>&1");
    }
    void click(int vx, int vy) {
        // No --sync: it waits for a motion event, which never comes when the pointer is there.
        xdotool("mousemove " + std::to_string(g.x + vx) + " " + std::to_string(g.y + vy) + " sleep 0.05 click 1");
    }
    void key(const std::string& name) { xdotool("key " + name); }
    // Whether the generated picture `image`, centred at view point (cx, cy), shows its pixel
    // (dx, dy) from its centre there (a point of a button face that no caption covers).
    bool shows(const std::string& image, int cx, int cy, int dx = -38, int dy = -2) {
        static std::map<std::string, std::optional<Picture>> pictures;
        auto& pic = pictures[image];
        if (!pic) pic = readPNG(std::string(TV_TEST_RESOURCE_DIR) + "/" + image);
        if (!pic || pic->w == 0) return false;
        std::optional<Picture> now = grabWindow(xvfb.display(), g);
        if (!now || now->w != 320) return false;
        const uint8_t* want = pic->at(pic->w / 2 + dx, pic->h / 2 + dy);
        return near(now->at(cx + dx, cy + dy), Color{want[0], want[1], want[2]});
    }
    // Polls until the picture shows (or no longer shows) there.
    bool waitUntil(bool shown, const std::string& image, int cx, int cy,
                   std::chrono::seconds timeout = std::chrono::seconds(30)) {
        return pollUntil([&] { return shows(image, cx, cy) == shown; }, timeout, std::chrono::milliseconds(100));
    }

    Geometry g;
};

// View points (origin top-left) of what the test presses. The panel's buttons sit where a
// panel of that content puts them: the page's BACK below its one row ("no scores yet"); a
// one-line question's YES and NO side by side.
constexpr int kRankingX = 160, kRankingY = 406, kContinueY = 163;
constexpr int kBackX = 160, kBackY = 281;
constexpr int kYesX = 101, kNoX = 219, kAnswerY = 270;

TEST_F(WindowInputTest, ClicksAndKeysBuyAMissileAndOpenAndCloseTheRankingPage) {
    // A saved campaign with the coins for two upgrades of the first missile (200, then 600).
    std::filesystem::create_directories(dir.path() + "/data");
    nlohmann::json saved = {{"isset_8", "1"}, {"m_coin", 1000}, {"m_missileLv0", 1}};
    for (int i = 0; i < 9; ++i) saved["m_energy" + std::to_string(i)] = 100;
    std::ofstream(dir.path() + "/data/options.json") << saved.dump();

    auto shown = startGame({"--scale", "1"});
    ASSERT_TRUE(shown) << "no window appeared; " << readText(dir.path() + "/err.txt");
    g = *shown;
    // Past the splash and the title: a click anywhere on the title opens the menu (the corner
    // holds no button of the menu).
    pollUntil(
        [&] {
            if (shows("score_0.png", kRankingX, kRankingY)) return true;
            click(10, 10);
            return false;
        },
        std::chrono::seconds(60), std::chrono::milliseconds(300));
    ASSERT_TRUE(shows("score_0.png", kRankingX, kRankingY)) << "the main menu never came";

    // RANKING opens the page; Escape, Enter and its button each close it.
    for (const char* closer : {"Escape", "Return", "click"}) {
        SCOPED_TRACE(closer);
        const auto asked = Clock::now();
        click(kRankingX, kRankingY);
        ASSERT_TRUE(waitUntil(true, "alertButton_0.png", kBackX, kBackY)) << "the page did not open";
        const auto answered = Clock::now() - asked;
        click(kRankingX, kContinueY);  // CONTINUE lies outside the page: nothing happens
        // Nothing shows that a click was taken and ignored: the test gives it twice as long as the
        // game just took to show the page, so that a busy machine has handled it too.
        std::this_thread::sleep_for(std::max<Clock::duration>(std::chrono::milliseconds(300), 2 * answered));
        ASSERT_TRUE(shows("alertButton_0.png", kBackX, kBackY)) << "a click outside closed the page";
        if (std::string(closer) == "click") {
            click(kBackX, kBackY);
        } else {
            key(closer);
        }
        ASSERT_TRUE(waitUntil(false, "alertButton_0.png", kBackX, kBackY)) << "the page did not close";
        ASSERT_TRUE(shows("score_0.png", kRankingX, kRankingY)) << "the menu is not back";
    }

    // CONTINUE, the HUD's shop button, then the first card: the question.
    click(kRankingX, kContinueY);
    ASSERT_TRUE(waitUntil(true, "btn_shop.png", 31, 400));
    click(31, 400);
    // The shop's cards come once its curtain has closed, and a tap before that selects nothing;
    // while the question is open a tap off its buttons does nothing either. So the card is
    // tapped until the question shows.
    auto ask = [&] {
        const bool asked = pollUntil(
            [&] {
                click(90, 132);
                return waitUntil(true, "alertButtonGo_0.png", kYesX, kAnswerY, std::chrono::seconds(2));
            },
            std::chrono::seconds(60), std::chrono::milliseconds(0));
        return asked && shows("alertButton_0.png", kNoX, kAnswerY);
    };
    auto closed = [&] { return waitUntil(false, "alertButtonGo_0.png", kYesX, kAnswerY); };
    ASSERT_TRUE(ask()) << "no question over the shop";
    click(kNoX, kAnswerY);
    ASSERT_TRUE(closed());
    ASSERT_TRUE(ask());
    key("Escape");  // NO
    ASSERT_TRUE(closed());
    ASSERT_TRUE(ask());
    key("Return");  // YES: 200 coins
    ASSERT_TRUE(closed());
    ASSERT_TRUE(ask());
    click(kYesX, kAnswerY);  // YES: 600 coins
    ASSERT_TRUE(closed());

    expectCleanExitOn(SIGTERM);
    std::ifstream in(dir.path() + "/data/options.json");
    const nlohmann::json after = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(after.value("m_missileLv0", -1), 3) << "two upgrades bought";
    EXPECT_EQ(after.value("m_coin", -1), 200);
}

// The exit status of a run of the game to its end (-1 when it hung), and what it wrote on stderr.
struct Outcome {
    int status = -1;
    std::string err;
    long lines() const { return std::count(err.begin(), err.end(), '\n'); }
};
Outcome runGame(const testing_support::TempDir& dir, const std::vector<std::string>& args, const EnvChanges& env) {
    pid_t game = spawn(args, env, dir.path() + "/out.txt", dir.path() + "/err.txt");
    std::optional<int> status = waitFor(game, std::chrono::seconds(120));
    if (!status) killAndReap(game);
    return Outcome{status.value_or(-1), readText(dir.path() + "/err.txt")};
}
// A headless run of a few frames with the extra arguments.
Outcome runHeadless(const testing_support::TempDir& dir, std::vector<std::string> extra, const EnvChanges& env = {},
                    int frames = 3) {
    std::vector<std::string> args{TV_GAME_BINARY, "--headless", "--frames", std::to_string(frames)};
    args.insert(args.end(), extra.begin(), extra.end());
    return runGame(dir, args, env);
}

// A refusal to start: exit status 1 and one line on stderr, beginning with `start`.
void expectRefusal(const Outcome& o, const std::string& start) {
    ASSERT_NE(o.status, -1) << "hangs instead";
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.err.rfind(start, 0), 0u) << o.err;
    EXPECT_EQ(o.lines(), 1) << o.err;
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(WindowStartTest, WithoutADisplayOneLineSaysSoAndTheExitIsNonZero) {
    testing_support::TempDir dir;
    Outcome o = runGame(dir, {TV_GAME_BINARY, "--data", dir.path() + "/data"},
                        {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}});
    expectRefusal(o, "cragmoor: no display");
}

TEST(WindowStartTest, WithoutAGLDriverOneLineSaysSoAndTheExitIsNonZero) {
    testing_support::TempDir dir;
    const EnvChanges noDriver{{"LIBGL_DRIVERS_PATH", "/nonexistent"}, {"LIBGL_DEBUG", {}}, {"EGL_LOG_LEVEL", {}}};
    expectRefusal(runHeadless(dir, {"--data", dir.path() + "/data"}, noDriver), "cragmoor: cannot draw headless");

    Xvfb xvfb;
    std::string why;
    if (!xvfb.start("1024x768x24", &why)) GTEST_SKIP() << "no window test here: " << why;
    EnvChanges windowed = noDriver;
    windowed.insert({{"DISPLAY", xvfb.display()}, {"SDL_VIDEODRIVER", "x11"}, {"WAYLAND_DISPLAY", {}}});
    expectRefusal(runGame(dir, {TV_GAME_BINARY, "--data", dir.path() + "/data", "--frames", "3"}, windowed),
                  "cragmoor: no OpenGL ES driver for the window");
}

TEST(StartTest, AResourceFolderWithoutResourcesIsToldInOneLine) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.path() + "/empty/sub");
    writeText(dir.path() + "/plain", "x");
    for (const std::string& root : {dir.path() + "/missing", dir.path() + "/empty", dir.path() + "/plain"}) {
        SCOPED_TRACE(root);
        Outcome o = runHeadless(dir, {"--resources", root, "--data", dir.path() + "/data"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "cragmoor: the resource folder " + root + " has no game resources\n");
    }
}

TEST(StartTest, ASecondCopyOnTheSameDataFolderSaysItIsInUseAndEnds) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    // This process stands in for the first copy: it holds the folder's lock as the game does.
    int held = ::open(data.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    Outcome second = runHeadless(dir, {"--data", data});
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(second.err, "cragmoor: the data folder " + data + " is in use by another copy of the game\n");
    ::close(held);
    EXPECT_EQ(runHeadless(dir, {"--data", data}).status, 0) << "the lock goes with its holder";
}

TEST(StartTest, LeftoversOfUnfinishedSavesGoAndACleanRunPrintsNothing) {
    testing_support::TempDir dir;
    const std::string data = dir.path() + "/data";
    std::filesystem::create_directories(data);
    const std::string save = R"({"isset_8": "1", "m_coin": 7})";
    writeText(data + "/options.json", save);
    const std::vector<std::string> leftovers = {"options.json.tmp", "options.json.tmp.Ab12Cd",
                                                "leaderboard.json.tmp.x9Y8z7"};
    for (const std::string& name : leftovers) writeText(data + "/" + name, R"({"isset_8": "1", "m_coin": 99})");
    Outcome o = runHeadless(dir, {"--data", data}, {}, 5);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "") << "a clean run prints nothing on stderr";
    for (const std::string& name : leftovers) EXPECT_FALSE(std::filesystem::exists(data + "/" + name)) << name;
    EXPECT_EQ(readText(data + "/options.json"), save);
}

TEST(StartTest, AScriptThatIsNoRegularFileIsRefusedBeforeTheStart) {
    testing_support::TempDir dir;
    for (const std::string& script : {dir.path(), std::string("/dev/zero")}) {  // a folder; endless
        Outcome o = runHeadless(dir, {"--script", script, "--data", dir.path() + "/data"});
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.err, "cragmoor: " + script + ": the script is not a regular file\n");
    }
}

TEST(StartTest, AnUnwritableDataFolderIsToldOnceAndTruly) {
    testing_support::TempDir dir;
    writeText(dir.path() + "/plain", "x");
    // Main menu, options, the effects box, back: the options screen saves on the way out, and
    // the store saves again at exit.
    writeText(dir.path() + "/flow.txt",
              "130 began 200 300\n132 ended 200 300\n160 began 160 244\n162 ended 160 244\n"
              "180 began 160 320\n182 ended 160 320\n200 began 160 460\n202 ended 160 460\n");
    Outcome o = runHeadless(dir, {"--script", dir.path() + "/flow.txt", "--data", dir.path() + "/plain/data"}, {},
                            230);
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.lines(), 1) << o.err;
    EXPECT_NE(o.err.find("could not save " + dir.path() + "/plain/data/options.json"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("there is no earlier save to keep"), std::string::npos) << o.err;
}

}  // namespace
