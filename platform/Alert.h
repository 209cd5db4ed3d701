#pragma once
// Alert views: a title, a message and one to a few buttons, the first of them the cancel button
// (index 0). The answer always comes back on a later pass of the main run loop, never from inside
// showAlert, so the caller finishes what it was doing before the alert's delegate runs.
//
// In a window the alert is a modal system message box. Headless runs take the answer from the
// script's queue (platform::alertAnswers(), oldest first); with nothing queued the cancel button
// answers. An alert closed without pressing a button gets no answer at all.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using AlertCallback = std::function<void(int buttonIndex)>;

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback);

// Every alert shown so far, oldest first (headless tests read what the player was asked).
struct AlertRecord {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
};
const std::vector<AlertRecord>& shownAlerts();
void clearShownAlerts();

}  // namespace platform
