/*
 * Builds the engine's exceptions and their messages. A named exception's what() is "name: reason".
 * A failed check becomes an InternalInconsistency whose reason gathers method, object, file, line
 * and text, so what() or failureLine gives one full line.
 */
#include "Exception.h"

#include <cstdint>
#include <cstdio>

namespace tv {

Exception::Exception(std::string name, std::string reason)
    : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}

// The reason reads like "Assertion failure in draw of <Node = 0A1B2C3D>, tarvo2d/TarvoNode:270:
// text". With an empty object, the " of ..." part is left out.
AssertionFailure::AssertionFailure(std::string method, std::string object, std::string file, int line,
                                   std::string text)
    : Exception(kInternalInconsistency, "Assertion failure in " + method + (object.empty() ? "" : " of " + object) +
                                            ", " + file + ":" + std::to_string(line) + ": " + text),
      method_(std::move(method)),
      object_(std::move(object)),
      file_(std::move(file)),
      line_(line),
      text_(std::move(text)) {}

void raiseAssertion(const char* method, const char* file, int line, const char* text) {
    raiseAssertion(method, std::string(), file, line, text);
}

void raiseAssertion(const char* method, const std::string& object, const char* file, int line, const char* text) {
    // Null arguments become "?" for method and file and an empty text, since a std::string cannot
    // be built from a null pointer.
    throw AssertionFailure(method ? method : "?", object, file ? file : "?", line, text ? text : "");
}

void raise(const std::string& name, const std::string& reason) { throw Exception(name, reason); }

std::string describeClassAndAddress(const std::string& className, const void* object) {
    char buf[16];
    // The address is cut to unsigned and printed as eight upper-case hex digits with leading
    // zeros, which fits the 16-byte buffer.
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(object)));
    return "<" + className + " = " + buf + ">";
}

std::string failureLine(const std::exception& e) {
    // Named exceptions are rebuilt from name and reason; any other exception prints its what().
    if (const auto* named = dynamic_cast<const Exception*>(&e)) return named->name() + ": " + named->reason();
    return e.what();
}

}  // namespace tv
