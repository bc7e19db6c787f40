#include "engine/app/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace eng {

std::string plainTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return plainTypeName(status == 0 && demangled ? std::string(demangled.get())
                                                : std::string(type.name()));
}

std::string plainTypeName(const std::string& name) {
  // Template arguments (which may hold "::" themselves) go first, then the qualification.
  std::string flat;
  int depth = 0;
  for (char c : name) {
    if (c == '<')
      ++depth;
    else if (c == '>')
      depth = depth > 0 ? depth - 1 : 0;
    else if (depth == 0)
      flat.push_back(c);
  }
  // "(anonymous namespace)::X" and the like: only what follows the last "::" counts.
  const auto colon = flat.rfind("::");
  std::string last = colon == std::string::npos ? flat : flat.substr(colon + 2);
  while (!last.empty() && last.back() == ' ') last.pop_back();
  while (!last.empty() && last.front() == ' ') last.erase(last.begin());
  return last.empty() ? name : last;
}

}  // namespace eng
