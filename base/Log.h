#pragma once
// The one log sink. Everything the engine, the game and the platform layer report goes through
// tv::log; tests swap the sink to capture lines.
#include <functional>
#include <string>

namespace tv {

using LogSink = std::function<void(const std::string& line)>;

// printf-style; one call is one line (no trailing newline needed).
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);

// Replaces the sink and returns the previous one. An empty sink restores the default (stderr).
LogSink setLogSink(LogSink sink);

}  // namespace tv
