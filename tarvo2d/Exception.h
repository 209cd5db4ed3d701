#pragma once
// Errors: named exceptions carry a name and a reason; consistency checks raise an
// InternalInconsistency that also names the method, the source file, the line and the text.
// Consistency checks stay on in every build.
#include <stdexcept>
#include <string>

namespace tv {

class Exception : public std::runtime_error {
public:
    Exception(std::string name, std::string reason);
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

private:
    std::string name_;
    std::string reason_;
};

// The name every failed consistency check carries.
inline constexpr const char* kInternalInconsistency = "InternalInconsistency";
// Raised when a list is changed while it is being walked.
inline constexpr const char* kCollectionMutated = "CollectionMutated";

class AssertionFailure : public Exception {
public:
    AssertionFailure(std::string method, std::string file, int line, std::string text);
    const std::string& method() const { return method_; }
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& text() const { return text_; }

private:
    std::string method_;
    std::string file_;
    int line_;
    std::string text_;
};

[[noreturn]] void raiseAssertion(const char* method, const char* file, int line, const char* text);
[[noreturn]] void raise(const std::string& name, const std::string& reason);

}  // namespace tv

// A consistency check naming the engine's or game's own file and line in its report
// (for example "tarvo2d/TarvoNode", 270), so that reports stay stable across edits.
#define TV_ASSERT_AT(cond, file, line, text)                               \
    do {                                                                   \
        if (!(cond)) ::tv::raiseAssertion(__func__, (file), (line), (text)); \
    } while (0)

// A consistency check reported with the compiler's file and line.
#define TV_ASSERT(cond, text) TV_ASSERT_AT(cond, __FILE__, __LINE__, text)
