// Headless script text through the script reader: a text is either refused with "NAME:LINE: what
// is wrong" or read into steps that are in frame order (file order within a frame), whose fingers
// go down before they move or lift and lift before they go down again, and that read back the
// same when written out again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "headless/Script.h"

namespace {

using platform::ScriptPlayer;

std::string writeOut(const ScriptPlayer::Step& s) {
    char line[160];
    switch (s.command) {
        case ScriptPlayer::Command::Began:
        case ScriptPlayer::Command::Moved:
        case ScriptPlayer::Command::Ended: {
            const char* name = s.command == ScriptPlayer::Command::Began   ? "began"
                               : s.command == ScriptPlayer::Command::Moved ? "moved"
                                                                           : "ended";
            std::snprintf(line, sizeof line, "%d %s %.17g %.17g %d\n", s.frame, name, s.a, s.b, s.finger);
            break;
        }
        case ScriptPlayer::Command::Tilt:
            std::snprintf(line, sizeof line, "%d tilt %.17g %.17g %.17g\n", s.frame, s.a, s.b, s.c);
            break;
        case ScriptPlayer::Command::Alert: std::snprintf(line, sizeof line, "%d alert %d\n", s.frame, s.button); break;
    }
    return line;
}

bool same(const ScriptPlayer::Step& x, const ScriptPlayer::Step& y) {
    if (x.frame != y.frame || x.command != y.command) return false;
    switch (x.command) {
        case ScriptPlayer::Command::Tilt: return x.a == y.a && x.b == y.b && x.c == y.c;
        case ScriptPlayer::Command::Alert: return x.button == y.button;
        default: return x.a == y.a && x.b == y.b && x.finger == y.finger;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto player = ScriptPlayer::parse(text, "s", &error);
    if (!player) {
        if (error.rfind("s:", 0) != 0) std::abort();  // a refusal names the script and the line
        return 0;
    }
    if (!error.empty()) std::abort();

    const auto& steps = player->steps();
    std::map<int, bool> down;
    std::string again;
    for (size_t i = 0; i < steps.size(); ++i) {
        const ScriptPlayer::Step& s = steps[i];
        if (s.frame < 0 || s.line < 1 || s.finger < 0 || s.button < 0) std::abort();
        if (i > 0) {
            const ScriptPlayer::Step& p = steps[i - 1];
            if (p.frame > s.frame || (p.frame == s.frame && p.line >= s.line)) std::abort();
        }
        if (s.command == ScriptPlayer::Command::Began) {
            if (down[s.finger]) std::abort();
            down[s.finger] = true;
        } else if (s.command == ScriptPlayer::Command::Moved || s.command == ScriptPlayer::Command::Ended) {
            if (!down[s.finger]) std::abort();
            if (s.command == ScriptPlayer::Command::Ended) down[s.finger] = false;
        }
        again += writeOut(s);
    }

    // Written out in its order, the script reads back step for step.
    auto reread = ScriptPlayer::parse(again, "again", &error);
    if (!reread || reread->steps().size() != steps.size()) std::abort();
    for (size_t i = 0; i < steps.size(); ++i) {
        if (!same(steps[i], reread->steps()[i])) std::abort();
    }
    return 0;
}
