#pragma once
// Errors: named exceptions carry a name and a reason; consistency checks raise an
// InternalInconsistency that also names the method, the object whose method made the check, the
// source file, the line and the text. Consistency checks stay on in every build.
#include <exception>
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
    // `object` is the failing object's description, "" for a check made outside any object.
    AssertionFailure(std::string method, std::string object, std::string file, int line, std::string text);
    const std::string& method() const { return method_; }
    const std::string& object() const { return object_; }
    const std::string& file() const { return file_; }
    int line() const { return line_; }
    const std::string& text() const { return text_; }

private:
    std::string method_;
    std::string object_;
    std::string file_;
    int line_;
    std::string text_;
};

[[noreturn]] void raiseAssertion(const char* method, const char* file, int line, const char* text);
[[noreturn]] void raiseAssertion(const char* method, const std::string& object, const char* file, int line,
                                 const char* text);
[[noreturn]] void raise(const std::string& name, const std::string& reason);

// "<Class = 0A1B2C3D>": an object's class name and address, for objects without a description.
std::string describeClassAndAddress(const std::string& className, const void* object);

// How a failed check names its object: the object's own description, else its class and address.
template <class T>
std::string describeObject(const T* object) {
    if constexpr (requires { object->description(); }) {
        return object->description();
    } else {
        return describeClassAndAddress(object->className(), object);
    }
}

// The line the program prints when an exception ends it (without the program's name): a named
// exception's name and reason (for a failed check: method, object, file, line and text).
std::string failureLine(const std::exception& e);

}  // namespace tv

// A consistency check naming the engine's or game's own file and line in its report
// (for example "tarvo2d/TarvoNode", 270), so that reports stay stable across edits.
#define TV_ASSERT_AT(cond, file, line, text)                               \
    do {                                                                   \
        if (!(cond)) ::tv::raiseAssertion(__func__, (file), (line), (text)); \
    } while (0)

// A consistency check reported with the compiler's file and line.
#define TV_ASSERT(cond, text) TV_ASSERT_AT(cond, __FILE__, __LINE__, text)

// The same checks made inside an object's method: the report also names the object (`this`).
#define TV_ASSERT_SELF_AT(cond, file, line, text)                                                          \
    do {                                                                                                   \
        if (!(cond)) ::tv::raiseAssertion(__func__, ::tv::describeObject(this), (file), (line), (text)); \
    } while (0)
#define TV_ASSERT_SELF(cond, text) TV_ASSERT_SELF_AT(cond, __FILE__, __LINE__, text)
