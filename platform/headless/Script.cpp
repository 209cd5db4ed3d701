/*
 * Loads a size-capped script file, parses each non-blank line into a Step, stably sorts the steps
 * by frame, and checks each finger's down/move/up order before returning a player. At run time,
 * applyFrame moves the single cursor next_ through the sorted steps, so each step is applied once
 * and in order. Touches go through the TouchInput to its target view. Tilt replaces attitude_,
 * which is handed to the shared accelerometer every frame. Alert answers are queued in the
 * process-wide deque.
 */
#include "Script.h"

#include "Alert.h"
#include "RegularFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <sstream>

namespace platform {

// A function-local static, so one deque serves the whole process and is created on first use;
// apply pushes answers onto its back.
std::deque<int>& alertAnswers() {
    static std::deque<int> answers;
    return answers;
}

namespace {

std::vector<std::string> tokens(const std::string& line) {
    // Everything from the first '#' on is a comment, so "30 began 160 240 # tap" gives
    // {"30","began","160","240"}, and a comment-only or blank line gives no tokens, which parse
    // skips.
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string t; in >> t;) out.push_back(t);
    return out;
}

bool toInt(const std::string& s, int* out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    // p == end rejects trailing text such as "12a" or "1.5"; out-of-range values fail through ec.
    return ec == std::errc() && p == end;
}

bool toNumber(const std::string& s, double* out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, *out);
    // from_chars accepts "inf" and "nan", so isfinite keeps them out of coordinates and tilt.
    return ec == std::errc() && p == end && std::isfinite(*out);
}

const char* commandName(ScriptPlayer::Command c) {
    switch (c) {
        case ScriptPlayer::Command::Began: return "began";
        case ScriptPlayer::Command::Moved: return "moved";
        case ScriptPlayer::Command::Ended: return "ended";
        case ScriptPlayer::Command::Tilt: return "tilt";
        case ScriptPlayer::Command::Alert: return "alert";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

}  // namespace

std::unique_ptr<ScriptPlayer> ScriptPlayer::load(const std::string& path, std::string* error) {
    std::string text;
    // The text is read only up to kMaxScriptBytes; any status but Ok ends with nullptr and a
    // "FILE: ..." message.
    const FileRead read = readRegularFile(path, kMaxScriptBytes, &text);
    if (read != FileRead::Ok) {
        if (error)
            *error = path + (read == FileRead::Missing || read == FileRead::NoAccess
                                 ? ": cannot open the script"
                                 : ": the script is " + describeFileRead(read, kMaxScriptBytes));
        return nullptr;
    }
    return parse(text, path, error);
}

std::unique_ptr<ScriptPlayer> ScriptPlayer::parse(const std::string& text, const std::string& name,
                                                  std::string* error) {
    std::unique_ptr<ScriptPlayer> player(new ScriptPlayer());
    int lineNo = 0;
    // lineNo is captured by reference, so the message names whatever line is current when fail
    // runs; returning nullptr lets "return fail(...)" convert to the unique_ptr and drops the
    // half-built player.
    auto fail = [&](const std::string& what) {
        if (error) *error = name + ":" + std::to_string(lineNo) + ": " + what;
        return nullptr;
    };

    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::vector<std::string> t = tokens(line);
        if (t.empty()) continue;
        Step s;
        s.line = lineNo;
        if (!toInt(t[0], &s.frame) || s.frame < 0)
            return fail("'" + t[0] + "' is not a frame number (a whole number from 0)");
        if (t.size() < 2) return fail("a command must follow the frame number");
        const std::string& cmd = t[1];
        // Counts tokens after the command; touches accept 2 or 3, and without a finger token the
        // Step default finger 1 is kept.
        const size_t args = t.size() - 2;
        if (cmd == "began" || cmd == "moved" || cmd == "ended") {
            s.command = cmd == "began" ? Command::Began : cmd == "moved" ? Command::Moved : Command::Ended;
            if (args != 2 && args != 3) return fail(cmd + " takes x y [finger]");
            if (!toNumber(t[2], &s.a) || !toNumber(t[3], &s.b))
                return fail(cmd + ": x and y must be numbers (view points)");
            // t[4] is read only when args is 3, guarded by the && before it.
            if (args == 3 && (!toInt(t[4], &s.finger) || s.finger < 0))
                return fail(cmd + ": '" + t[4] + "' is not a finger number (a whole number from 0)");
        } else if (cmd == "tilt") {
            s.command = Command::Tilt;
            if (args != 3) return fail("tilt takes x y z (in g)");
            if (!toNumber(t[2], &s.a) || !toNumber(t[3], &s.b) || !toNumber(t[4], &s.c))
                return fail("tilt: x, y and z must be numbers (in g)");
        } else if (cmd == "alert") {
            s.command = Command::Alert;
            if (args != 1) return fail("alert takes one button index");
            if (!toInt(t[2], &s.button) || s.button < 0)
                return fail("alert: '" + t[2] + "' is not a button index (a whole number from 0)");
        } else {
            return fail("unknown command '" + cmd + "' (began, moved, ended, tilt or alert)");
        }
        player->steps_.push_back(s);
    }

    auto& steps = player->steps_;
    // Stable, so steps sharing a frame keep file order: "20 moved" written before "10 began" still
    // sorts after it, while two frame-10 lines stay as written.
    std::stable_sort(steps.begin(), steps.end(), [](const Step& x, const Step& y) { return x.frame < y.frame; });

    // Each finger must go down before it moves or lifts, and lift before it goes down again.
    std::map<int, int> downAt;  // finger -> line of its began
    // Runs in the sorted order, so a finger's began must come at an earlier frame, or earlier in
    // the file at the same frame, than its moved or ended; lineNo is set so the error cites the
    // offending step's own line.
    for (const Step& s : steps) {
        if (s.command == Command::Tilt || s.command == Command::Alert) continue;
        lineNo = s.line;
        auto it = downAt.find(s.finger);
        if (s.command == Command::Began) {
            if (it != downAt.end())
                return fail("began: finger " + std::to_string(s.finger) + " is already down (line " +
                            std::to_string(it->second) + ")");
            downAt[s.finger] = s.line;
        } else {
            if (it == downAt.end())
                return fail(std::string(commandName(s.command)) + ": finger " + std::to_string(s.finger) +
                            " is not down");
            if (s.command == Command::Ended) downAt.erase(it);
        }
    }
    // On success the message is emptied, so a caller can test it.
    if (error) error->clear();
    return player;
}

void ScriptPlayer::setView(View* view) { touches_.setTarget(view); }

void ScriptPlayer::applyFrame(int frameIndex) {
    while (next_ < steps_.size() && steps_[next_].frame <= frameIndex) apply(steps_[next_++]);
    // Sent every frame even without a tilt step, so the last attitude keeps being reported.
    Accelerometer::sharedAccelerometer()->accelerate(attitude_);
}

void ScriptPlayer::apply(const Step& s) {
    // Every script finger uses device 0; the finger number alone tells touches apart.
    const TouchInput::Key key{0, s.finger};
    // Script coordinates are the target view's points and are converted before reaching
    // TouchInput; the conversion also runs for tilt and alert steps, which ignore p.
    const tv::Point p = convertToWindow(touches_.target(), {static_cast<float>(s.a), static_cast<float>(s.b)});
    switch (s.command) {
        case Command::Began: touches_.began(key, p); break;
        case Command::Moved: touches_.moved(key, p); break;
        case Command::Ended: touches_.ended(key, p); break;
        // Replaces the whole reading with x, y, z in g from the step.
        case Command::Tilt: attitude_ = {0, s.a, s.b, s.c}; break;
        case Command::Alert:
            alertAnswers().push_back(s.button);
            // The answer is queued behind any earlier unanswered ones before
            // takeScriptedAlertAnswers runs.
            takeScriptedAlertAnswers();
            break;
    }
}

}  // namespace platform
