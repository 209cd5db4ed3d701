#pragma once
// Alert views: a title, a message and one or more buttons, the first of them the cancel button
// (index 0). This is the service alone: the line of alerts and their answers. What puts the
// open alert on screen is a presenter the application registers (setAlertPresenter); without
// one an alert is still asked, recorded and answered, only not drawn.
//
// One alert is open at a time; an alert asked for while one is open waits its turn (first
// asked, first shown). A button answers by the presenter (a touch on it), by Enter (the first
// button) or Escape (the last). Headless runs also answer from the script's queue
// (platform::alertAnswers(), oldest first): a queued answer answers the open alert at once, and
// an alert nothing answers stays open. The answer reaches the callback on a later pass of the
// main run loop, never from inside the call that answers, so the caller finishes what it was
// doing first.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using AlertCallback = std::function<void(int buttonIndex)>;

// What an alert shows besides its title, message and buttons (a page of rows, say), for its
// presenter to draw: the service only keeps it with the alert.
struct AlertContent {
    virtual ~AlertContent() = default;
};

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback, std::shared_ptr<const AlertContent> content = nullptr);

// Every alert asked for so far, oldest first (headless tests read what the player was asked).
struct AlertRecord {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::shared_ptr<const AlertContent> content;
};
const std::vector<AlertRecord>& shownAlerts();
void clearShownAlerts();

// The alert on screen, or nullptr; and how many are open or waiting.
const AlertRecord* openAlert();
size_t alertsInLine();

// Puts the open alert on screen and takes it down. The service calls present() with the alert
// in front whenever that changes (nullptr when none is left), with an id no other alert has.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // False when the alert cannot be put on screen yet (no view to draw in): the service asks
    // again at each pass of the main run loop until it is. An alert that can never be drawn is
    // the presenter's to report; it answers true for it, and keys and the script still answer.
    virtual bool present(const AlertRecord* alert, uint64_t id) = 0;
};
// The presenter (nullptr: none); the caller keeps it alive while it is registered. The open
// alert, if any, is presented to it at once.
void setAlertPresenter(AlertPresenter* presenter);

// Answers the open alert with its button: the alert closes at once, the next one in line opens
// and the callback runs at the run loop's next pass. False, with nothing changed, when no alert
// is open or it has no such button.
bool answerOpenAlert(int buttonIndex);

enum class AlertKey { Enter, Escape };
// Enter answers with the first button, Escape with the last. False when no alert is open.
bool pressAlertKey(AlertKey key);

// Answers the open alerts from the script's queue, while both last. A queued answer naming no
// button of the open alert is dropped with a log line, and the alert stays open.
void takeScriptedAlertAnswers();

// Closes every alert without an answer (the application's end; tests).
void dismissAllAlerts();

}  // namespace platform
