// Root of the game's classes. ClassName gives the class's own name, as failure reports print it.
#pragma once

#include <string>

namespace rtl {

class TObject {
public:
    virtual ~TObject() = default;
    // The dynamic class name without namespaces ("TPlayer_Fran").
    std::string ClassName() const;
};

// The unqualified name of a type from its typeid name.
std::string DemangledClassName(const char* mangled);

} // namespace rtl
