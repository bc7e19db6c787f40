#pragma once
// The plain class name of an object's most derived type, as the driver's tree shows it:
// namespaces and template arguments dropped ("pairora::CardSymbol" -> "CardSymbol").
#include <string>
#include <typeinfo>

namespace eng {

std::string plainTypeName(const std::type_info& type);
// The same for an already demangled name.
std::string plainTypeName(const std::string& demangled);

}  // namespace eng
