// Log.cpp — stderr writer behind a mutex, with an optional replacement sink.
#include "platform/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>

namespace Engine {

namespace {

// Built on first use, so code logging during another file's static initialization still finds a
// constructed mutex. It guards both the sink and the write, so replacing the sink waits for a line
// in progress.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

std::atomic<uint64_t> g_errorLines{0};

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

uint64_t LoggedErrorCount() {
    return g_errorLines.load(std::memory_order_relaxed);
}

void LogAt(LogLevel level, std::string_view text) {
    // Counted before taking the lock; the counter is atomic and orders no other data, so relaxed
    // is enough.
    if (level == LogLevel::Error) g_errorLines.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(LogMutex());
    if (Sink()) {
        Sink()(level, text);
        return;
    }
    std::string line;
    // The longest decoration, "[warning] " plus the line break, takes 11 characters, so appending
    // never reallocates.
    line.reserve(text.size() + 12);
    line += '[';
    line += LogLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

void Log(std::string_view text) {
    LogAt(LogLevel::Info, text);
}
void LogWarning(std::string_view text) {
    LogAt(LogLevel::Warning, text);
}
void LogError(std::string_view text) {
    LogAt(LogLevel::Error, text);
}

void SetLogSink(LogSink sink) {
    std::lock_guard<std::mutex> lock(LogMutex());
    // A nullptr argument arrives as an empty function, which LogAt tests as false.
    Sink() = std::move(sink);
}

}  // namespace Engine
