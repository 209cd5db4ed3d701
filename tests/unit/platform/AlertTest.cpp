// Alerts without an engine to draw them: one open at a time, first asked first shown, answered
// by keys or the script's queue, the answer always on a later run-loop pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Alert.h"
#include "AlertPanel.h"
#include "Paths.h"
#include "RunLoop.h"
#include "headless/Script.h"

namespace {

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        platform::RunLoop::main().reset();
        platform::alertAnswers().clear();
        platform::dismissAllAlerts();
        platform::clearShownAlerts();
    }
    void show(const std::string& title, std::vector<std::string> buttons = {"YES", "NO"}) {
        platform::showAlert(title, "Will you buy missile at $200 ?", buttons,
                            [this, title](int i) { answers.push_back(title + ":" + std::to_string(i)); });
    }
    std::string openTitle() const {
        const platform::AlertRecord* open = platform::openAlert();
        return open ? open->title : "";
    }
    std::vector<std::string> answers;
};

TEST_F(AlertTest, OneIsOpenAtATimeAndTheNextWaitsItsTurn) {
    show("first");
    show("second", {"YES"});
    EXPECT_EQ(openTitle(), "first");
    EXPECT_EQ(platform::alertsInLine(), 2u);
    ASSERT_EQ(platform::shownAlerts().size(), 2u) << "both are recorded as asked";

    EXPECT_FALSE(platform::answerOpenAlert(2)) << "no such button";
    EXPECT_EQ(openTitle(), "first");
    EXPECT_TRUE(platform::answerOpenAlert(1));
    EXPECT_EQ(openTitle(), "second") << "the next opens at once";
    EXPECT_TRUE(answers.empty()) << "never answered from inside the call that answers";
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(answers, std::vector<std::string>{"first:1"});

    // Escape is the last button, here the only one.
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Escape));
    EXPECT_EQ(platform::openAlert(), nullptr);
    EXPECT_FALSE(platform::pressAlertKey(platform::AlertKey::Enter)) << "nothing is open";
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:1", "second:0"}));
}

TEST_F(AlertTest, KeysAnswerWithTheFirstOrTheLastButton) {
    show("a");
    show("b");
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Enter));
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Escape));
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(answers, (std::vector<std::string>{"a:0", "b:1"}));
}

TEST_F(AlertTest, ScriptedAnswersAnswerTheOpenAlertOrTheNextOnes) {
    // Queued before: the alerts are answered as they open.
    platform::alertAnswers() = {1, 0};
    show("a");
    show("b");
    EXPECT_EQ(platform::openAlert(), nullptr);
    EXPECT_TRUE(platform::alertAnswers().empty());
    // Unscripted: it stays open until the script's answer comes.
    show("c");
    EXPECT_EQ(openTitle(), "c");
    platform::alertAnswers() = {2};  // names no button: dropped, the alert stays open
    platform::takeScriptedAlertAnswers();
    EXPECT_EQ(openTitle(), "c");
    platform::alertAnswers() = {0};
    platform::takeScriptedAlertAnswers();
    EXPECT_EQ(platform::openAlert(), nullptr);
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(answers, (std::vector<std::string>{"a:1", "b:0", "c:0"}));
}

TEST_F(AlertTest, AnAlertWithoutButtonsIsNotShownAndAScorePageHasBack) {
    show("none", {});
    EXPECT_EQ(platform::openAlert(), nullptr);
    platform::showScorePage("RANKING", {{"1.", "ME", "10"}});
    ASSERT_NE(platform::openAlert(), nullptr);
    EXPECT_TRUE(platform::openAlert()->scorePage);
    EXPECT_EQ(platform::openAlert()->buttons, std::vector<std::string>{"BACK"});
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Enter));
    EXPECT_EQ(platform::openAlert(), nullptr);
    platform::RunLoop::main().runPosted();
    EXPECT_TRUE(answers.empty());
}

// Messages are wrapped to the panel with the glyph sheet's own widths: at newlines, then
// between words, a word too long for a line cut where it must be.
TEST(AlertText, WrapsToTheWidthWithoutLosingAWord) {
    const std::string root = platform::resourceRoot();
    if (!std::filesystem::exists(std::string(TV_TEST_RESOURCE_DIR) + "/alertTextFont.png"))
        GTEST_SKIP() << "the game's resources are not built here";
    platform::setResourceRoot(TV_TEST_RESOURCE_DIR);
    const platform::GlyphFont* font = platform::GlyphFont::text();
    platform::setResourceRoot(root);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->measure(""), 0);
    EXPECT_GT(font->measure("A B"), font->measure("AB"));
    EXPECT_EQ(font->measure("\x01"), font->measure("?")) << "a character the sheet lacks shows as '?'";

    struct Case {
        std::string text;
        int width;
        size_t lines;
    };
    const Case cases[] = {
        {"Will you buy missile at $200 ?", 224, 1},
        {"Will you buy missile at $200 ?", 100, 3},
        {"Upgrade\nPrev First", 224, 2},
        {"Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", 80, 0},  // cut: as many lines as it takes
        {"", 224, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.width));
        const std::vector<std::string> lines = platform::wrapText(*font, c.text, c.width);
        if (c.lines) {
            EXPECT_EQ(lines.size(), c.lines);
        }
        std::string words, joined;
        for (const std::string& line : lines) {
            EXPECT_LE(font->measure(line), c.width) << line;
            joined += line;
        }
        std::istringstream in(c.text);
        for (std::string w; in >> w;) words += w;
        std::string squeezed;
        for (char ch : joined) {
            if (ch != ' ') squeezed += ch;
        }
        EXPECT_EQ(squeezed, words) << "every character kept, in order";
    }
}

}  // namespace
