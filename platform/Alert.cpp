#include "Alert.h"

#include <cstdint>
#include <deque>

#include "Application.h"
#include "Log.h"
#include "RunLoop.h"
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
AlertPresenter* g_presenter = nullptr;
// The alert the presenter has on screen (0: none).
uint64_t g_presentedId = 0;
// Only the latest retry posted to the run loop acts; earlier ones find themselves stale.
uint64_t g_retry = 0;

void showFront();

void retryLater() {
    const uint64_t mine = ++g_retry;
    RunLoop::main().post([mine] {
        if (mine == g_retry) showFront();
    });
}

// Hands the presenter the alert in front whenever that changes. A new alert takes every touch
// that begins from now on, so the touches held until now are cancelled: they were the game's,
// and must not end on it behind the alert. A presenter that cannot show it yet is asked again.
void showFront() {
    if (!g_presenter) return;
    const Waiting* front = inLine().empty() ? nullptr : &inLine().front();
    const uint64_t id = front ? front->id : 0;
    if (id == g_presentedId) return;
    if (front) {
        if (Application* app = Application::sharedApplication()) app->cancelTouches();
    }
    if (g_presenter->present(front ? &front->record : nullptr, id)) {
        g_presentedId = id;
    } else {
        retryLater();
    }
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

}  // namespace

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback, std::shared_ptr<const AlertContent> content) {
    AlertRecord record{title, message, buttons, std::move(content)};
    records().push_back(record);
    if (buttons.empty()) {
        // Nothing could ever close it.
        tv::log("Alert: \"%s\" has no button and is not shown", title.c_str());
        return;
    }
    inLine().push_back({g_nextId++, std::move(record), std::move(callback)});
    answerFromScript();
    showFront();
}

const std::vector<AlertRecord>& shownAlerts() { return records(); }

void clearShownAlerts() { records().clear(); }

const AlertRecord* openAlert() { return inLine().empty() ? nullptr : &inLine().front().record; }

size_t alertsInLine() { return inLine().size(); }

void setAlertPresenter(AlertPresenter* presenter) {
    if (presenter == g_presenter) return;
    if (g_presenter && g_presentedId) g_presenter->present(nullptr, 0);
    g_presenter = presenter;
    g_presentedId = 0;
    showFront();
}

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
    showFront();
}

}  // namespace platform
