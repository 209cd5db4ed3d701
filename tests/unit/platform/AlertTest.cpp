// Alerts without a window: answers come from the script's queue, always on a later run-loop pass.
#include <gtest/gtest.h>

#include <vector>

#include "Alert.h"
#include "RunLoop.h"
#include "headless/Script.h"

namespace {

class AlertTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::RunLoop::main().reset();
        platform::alertAnswers().clear();
        platform::clearShownAlerts();
    }
    void TearDown() override {
        platform::RunLoop::main().reset();
        platform::alertAnswers().clear();
    }
    void show(std::vector<std::string> buttons) {
        platform::showAlert("Buy Missile", "Will you buy missile at $200 ?", buttons,
                            [this](int i) { answers.push_back(i); });
    }
    std::vector<int> answers;
};

TEST_F(AlertTest, AnswersFromTheQueueOnTheNextPassInOrder) {
    platform::alertAnswers() = {1, 0};
    show({"YES", "NO"});
    show({"YES", "NO"});
    EXPECT_TRUE(answers.empty()) << "never answered from inside showAlert";
    platform::RunLoop::main().runPosted();
    EXPECT_EQ(answers, (std::vector<int>{1, 0}));
    EXPECT_TRUE(platform::alertAnswers().empty());
    ASSERT_EQ(platform::shownAlerts().size(), 2u);
    EXPECT_EQ(platform::shownAlerts()[0].title, "Buy Missile");
    EXPECT_EQ(platform::shownAlerts()[0].buttons, (std::vector<std::string>{"YES", "NO"}));
}

TEST_F(AlertTest, UnscriptedAndBadAnswersLeaveTheAlertUnanswered) {
    show({"YES", "NO"});
    platform::alertAnswers() = {2};
    show({"YES", "NO"});
    platform::RunLoop::main().runPosted();
    EXPECT_TRUE(answers.empty()) << "no queued answer, and button 2 does not exist: no answer";
    EXPECT_TRUE(platform::alertAnswers().empty());
}

}  // namespace
