/*
 * Gives every reference-counted object a readable class name by demangling its dynamic type's name
 * and stripping any namespace prefix.
 */
#include "Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace tv {

std::string Ref::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // Falls back to the raw mangled name whenever demangling fails.
    std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
    // Drop namespaces: descriptions show the bare class name.
    auto pos = name.rfind("::");
    return pos == std::string::npos ? name : name.substr(pos + 2);
}

}  // namespace tv
