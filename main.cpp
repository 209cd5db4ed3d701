// Process entry: hands control to the platform's application loop with the game's delegate.
// The only place that catches: an engine failure ends the program with one clear line.
#include <cstdio>
#include <exception>
#include <memory>

#include "Application.h"
#include "CragmoorAppDelegate.h"
#include "Exception.h"

int main(int argc, char** argv) {
    try {
        return platform::ApplicationMain(argc, argv, [] { return std::make_unique<CragmoorAppDelegate>(); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cragmoor: %s\n", tv::failureLine(e).c_str());
        return 1;
    }
}
