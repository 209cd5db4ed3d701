#include "Alert.h"

#include <cstdint>
#include <deque>

#include "AlertPanel.h"
#include "Application.h"
#include "Director.h"
#include "Log.h"
#include "RunLoop.h"
#include "TouchDispatcher.h"
#include "headless/Script.h"

namespace platform {

namespace {

struct Waiting {
    uint64_t id = 0;
    AlertRecord record;
    AlertCallback callback;
};

std::vector<AlertRecord>& records() {
    static std::vector<AlertRecord> shown;
    return shown;
}

// The open alert first, then the ones waiting their turn.
std::deque<Waiting>& inLine() {
    static std::deque<Waiting> line;
    return line;
}

uint64_t g_nextId = 1;

// The panel on screen: the Director's overlay, so it lives and dies with the engine that draws it.
AlertPanel* shownPanel() {
    Director* d = Director::instanceIfExists();
    return d ? dynamic_cast<AlertPanel*>(d->overlayNode()) : nullptr;
}

void takeDownPanel() {
    AlertPanel* panel = shownPanel();
    if (!panel) return;
    tv::RefPtr<AlertPanel> keep(panel);
    TouchDispatcher::sharedDispatcher()->removeDelegate(panel);
    Director::instanceIfExists()->setOverlayNode(nullptr);
}

// Puts the open alert's panel on screen (or none when the line is empty). A new panel takes
// every touch that begins from now on, so the touches held until now are cancelled: they were
// the game's, and must not end on it behind the panel.
void showFront() {
    AlertPanel* panel = shownPanel();
    const Waiting* front = inLine().empty() ? nullptr : &inLine().front();
    if (panel && front && panel->alertId() == front->id) return;
    takeDownPanel();
    if (!front) return;
    if (Application* app = Application::sharedApplication()) app->cancelTouches();
    Director* d = Director::instanceIfExists();
    if (!d || !d->isOpenGLAttached()) return;
    tv::RefPtr<AlertPanel> made = AlertPanel::create(front->record, front->id);
    if (!made) {
        tv::log("Alert: \"%s\" cannot be drawn (its pictures are missing); Enter or Escape answers it",
                front->record.title.c_str());
        return;
    }
    d->setOverlayNode(made.get());
    TouchDispatcher::sharedDispatcher()->addTargetedDelegate(made.get(), AlertPanel::kTouchPriority, true);
}

// Closes the open alert with the answer, whoever gives it (a tap, a key, the script): false,
// with nothing changed, when no alert is open or it has no such button. The next in line is
// not put on screen here.
bool answerFront(int answer) {
    if (inLine().empty() || answer < 0 || static_cast<size_t>(answer) >= inLine().front().record.buttons.size())
        return false;
    Waiting done = std::move(inLine().front());
    inLine().pop_front();
    if (done.callback) {
        RunLoop::main().post([callback = std::move(done.callback), answer] { callback(answer); });
    }
    return true;
}

// Answers the open alerts from the script's queue, while both last; true when one was answered.
bool answerFromScript() {
    std::deque<int>& answers = alertAnswers();
    bool answered = false;
    while (!inLine().empty() && !answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        if (answerFront(answer)) {
            answered = true;
        } else {
            tv::log("Alert: the scripted answer %d names no button; the alert is left unanswered", answer);
        }
    }
    return answered;
}

void ask(AlertRecord record, AlertCallback callback) {
    records().push_back(record);
    inLine().push_back({g_nextId++, std::move(record), std::move(callback)});
    answerFromScript();
    showFront();
}

}  // namespace

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback) {
    if (buttons.empty()) {
        // Nothing could ever close it.
        tv::log("Alert: \"%s\" has no button and is not shown", title.c_str());
        records().push_back({title, message, buttons, {}, false});
        return;
    }
    ask({title, message, buttons, {}, false}, std::move(callback));
}

void showScorePage(const std::string& title, const std::vector<ScoreRow>& rows) {
    ask({title, "", {"BACK"}, rows, true}, nullptr);
}

const std::vector<AlertRecord>& shownAlerts() { return records(); }

void clearShownAlerts() { records().clear(); }

const AlertRecord* openAlert() { return inLine().empty() ? nullptr : &inLine().front().record; }

size_t alertsInLine() { return inLine().size(); }

bool answerOpenAlert(int buttonIndex) {
    if (!answerFront(buttonIndex)) return false;
    answerFromScript();
    showFront();
    return true;
}

bool pressAlertKey(AlertKey key) {
    const AlertRecord* open = openAlert();
    if (!open) return false;
    return answerOpenAlert(key == AlertKey::Enter ? 0 : static_cast<int>(open->buttons.size()) - 1);
}

void takeScriptedAlertAnswers() {
    if (answerFromScript()) showFront();
}

void dismissAllAlerts() {
    inLine().clear();
    takeDownPanel();
}

}  // namespace platform
