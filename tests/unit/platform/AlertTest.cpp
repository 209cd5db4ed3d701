// Alerts without an engine to draw them: one open at a time, first asked first shown, answered
// by keys or the script's queue, the answer always on a later run-loop pass; and what the
// presenter is handed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Alert.h"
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

TEST_F(AlertTest, AnAlertWithoutButtonsIsNotShownAndContentStaysWithItsAlert) {
    show("none", {});
    EXPECT_EQ(platform::openAlert(), nullptr);
    EXPECT_EQ(platform::shownAlerts().size(), 1u) << "recorded as asked all the same";
    struct Rows : platform::AlertContent {};
    auto rows = std::make_shared<Rows>();
    platform::showAlert("RANKING", "", {"BACK"}, nullptr, rows);
    ASSERT_NE(platform::openAlert(), nullptr);
    EXPECT_EQ(platform::openAlert()->content, rows);
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Enter));
    EXPECT_EQ(platform::openAlert(), nullptr);
    platform::RunLoop::main().runPosted();
    EXPECT_TRUE(answers.empty());
}

// The presenter is handed the alert in front each time it changes; one that has no view to
// draw in yet declines and is asked again at the run loop's next passes, until it can.
TEST_F(AlertTest, ThePresenterIsHandedTheFrontAlertAndAskedAgainUntilItCanShowIt) {
    struct Presenter : platform::AlertPresenter {
        bool canShow = true;
        std::vector<std::string> calls;
        bool present(const platform::AlertRecord* alert, uint64_t) override {
            calls.push_back(std::string(canShow ? "" : "declined ") + (alert ? alert->title : "none"));
            return canShow;
        }
    } presenter;
    show("early");
    presenter.canShow = false;
    platform::setAlertPresenter(&presenter);
    EXPECT_EQ(presenter.calls, std::vector<std::string>{"declined early"}) << "the open one at once";
    platform::RunLoop::main().runPosted();
    platform::RunLoop::main().runPosted();
    presenter.canShow = true;
    platform::RunLoop::main().runPosted();
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"declined early", "declined early", "declined early", "early"}));

    presenter.calls.clear();
    show("second");
    EXPECT_TRUE(presenter.calls.empty()) << "still behind the first";
    EXPECT_TRUE(platform::answerOpenAlert(0));
    EXPECT_TRUE(platform::pressAlertKey(platform::AlertKey::Escape));
    EXPECT_EQ(presenter.calls, (std::vector<std::string>{"second", "none"}));
    platform::setAlertPresenter(nullptr);
}

}  // namespace
