#include "Alert.h"

#include <SDL.h>

#include <memory>

#include "Application.h"
#include "Log.h"
#include "RunLoop.h"
#include "headless/Script.h"
#include "sdl/SDLBackend.h"

namespace platform {

namespace {

std::vector<AlertRecord>& records() {
    static std::vector<AlertRecord> shown;
    return shown;
}

// The button pressed in a system message box; -1 when it was closed without one.
int askWindow(SDL_Window* parent, const std::string& title, const std::string& message,
              const std::vector<std::string>& buttons) {
    std::vector<SDL_MessageBoxButtonData> data;
    data.reserve(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        SDL_MessageBoxButtonData b{};
        b.flags = i == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        b.buttonid = static_cast<int>(i);
        b.text = buttons[i].c_str();
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_INFORMATION;
    box.window = parent;
    box.title = title.c_str();
    box.message = message.c_str();
    box.numbuttons = static_cast<int>(data.size());
    box.buttons = data.data();
    int pressed = -1;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        tv::log("Alert: \"%s\" cannot be shown (%s)", title.c_str(), SDL_GetError());
        return -1;
    }
    return pressed;
}

// A headless run answers only what its script answers: an alert with no queued answer stays
// open, as on a screen nobody touches (so an unscripted question never buys anything).
int askScript(size_t buttonCount) {
    std::deque<int>& answers = alertAnswers();
    if (answers.empty()) return -1;
    int answer = answers.front();
    answers.pop_front();
    if (answer < 0 || static_cast<size_t>(answer) >= buttonCount) {
        tv::log("Alert: the scripted answer %d names no button; the alert is left unanswered", answer);
        return -1;
    }
    return answer;
}

}  // namespace

void showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
               AlertCallback callback) {
    records().push_back({title, message, buttons});
    int answer = -1;
    if (!buttons.empty()) {
        Application* app = Application::sharedApplication();
        sdl::SDLBackend* window = app ? app->windowBackend() : nullptr;
        answer = window ? askWindow(window->window(), title, message, buttons) : askScript(buttons.size());
    }
    if (answer < 0 || !callback) return;
    RunLoop::main().post([callback = std::move(callback), answer] { callback(answer); });
}

const std::vector<AlertRecord>& shownAlerts() { return records(); }

void clearShownAlerts() { records().clear(); }

}  // namespace platform
