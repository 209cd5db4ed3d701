#include "Exception.h"

namespace tv {

Exception::Exception(std::string name, std::string reason)
    : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}

AssertionFailure::AssertionFailure(std::string method, std::string file, int line, std::string text)
    : Exception(kInternalInconsistency,
                "Assertion failure in " + method + ", " + file + ":" + std::to_string(line) + ": " + text),
      method_(std::move(method)),
      file_(std::move(file)),
      line_(line),
      text_(std::move(text)) {}

void raiseAssertion(const char* method, const char* file, int line, const char* text) {
    throw AssertionFailure(method ? method : "?", file ? file : "?", line, text ? text : "");
}

void raise(const std::string& name, const std::string& reason) { throw Exception(name, reason); }

}  // namespace tv
