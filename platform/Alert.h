#pragma once
// Alert views: a title, a message and one or more buttons, the first of them the cancel button
// (index 0). They are the platform's, drawn inside the game's view: a modal panel that the
// engine draws over everything else (AlertPanel), in the game's own look.
//
// One alert is open at a time; an alert asked for while one is open waits its turn (first
// asked, first shown). While one is open the game goes on drawing frames, and every touch that
// begins goes to the panel and nowhere else (touches held when it opens are cancelled). A button
// answers by a touch that begins and ends on it, by Enter (the first button) or Escape (the
// last). Headless runs also answer from the script's queue (platform::alertAnswers(), oldest
// first): a queued answer answers the open alert at once, and an alert nothing answers stays
// open. The answer reaches the callback on a later pass of the main run loop, never from inside
// the call that answers, so the caller finishes what it was doing first.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using AlertCallback = std::function<void(int buttonIndex)>;

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback);

// A page of ranked scores in the same panel: a title, rows of (rank, name, score), best first,
// and the one button "BACK". An empty list says "no scores yet".
struct ScoreRow {
    std::string rank, name, score;
};
void showScorePage(const std::string& title, const std::vector<ScoreRow>& rows);

// Every alert asked for so far, oldest first (headless tests read what the player was asked).
struct AlertRecord {
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    std::vector<ScoreRow> rows;  // a score page's rows
    bool scorePage = false;
};
const std::vector<AlertRecord>& shownAlerts();
void clearShownAlerts();

// The alert on screen, or nullptr; and how many are open or waiting.
const AlertRecord* openAlert();
size_t alertsInLine();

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
