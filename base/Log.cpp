/*
 * Keeps one process-wide sink behind a mutex. log formats into a string and hands it to logLine,
 * which copies the sink under the lock and calls it outside.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace tv {
namespace {
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}
LogSink& currentSink() {
    static LogSink sink;
    return sink;
}
}  // namespace

void logLine(const std::string& line) {
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(sinkMutex());
        // The sink is copied under the lock and called after the lock is released, so a sink may
        // itself log or call setLogSink without deadlocking on the non-recursive mutex.
        sink = currentSink();
    }
    if (sink) {
        sink(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // A va_list can be read only once, so a copy is kept for the second pass, the one that writes.
    va_copy(ap2, ap);
    // This first pass only measures; n is the length without the terminator.
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string line;
    // A format error (negative n) or an empty result leaves the line empty, and the empty line is
    // still sent.
    if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt, ap2);
        line.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(ap2);
    logLine(line);
}

LogSink setLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(sinkMutex());
    // The old sink is moved out before the new one is stored, so the caller gets it back intact.
    LogSink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

}  // namespace tv
