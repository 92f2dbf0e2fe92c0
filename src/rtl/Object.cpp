/*
 * Turns a compiler-mangled type name into the bare class name. ClassName passes in the dynamic
 * type, so a call through a base reference names the derived class.
 */
#include "rtl/Object.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

namespace rtl {

std::string DemangledClassName(const char* mangled) {
    int status = 0;
    // __cxa_demangle allocates with malloc, so the buffer must go back through free.
    std::unique_ptr<char, void (*)(void*)> full(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string name = (status == 0 && full) ? full.get() : mangled;
    // Drop template arguments and namespaces: "game::TTitleInfo" -> "TTitleInfo".
    if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
    // Template arguments are already cut, so a "::" inside them cannot be taken for the last
    // qualifier.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
    return name;
}

std::string TObject::ClassName() const {
    return DemangledClassName(typeid(*this).name());
}

} // namespace rtl
