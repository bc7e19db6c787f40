#pragma once
// The base of every built-in catalog row (characters, items, shop offers).
#include <string>

namespace pairora {

struct Data {
  int id = 0;
  std::string name;
  // Availability mark; every row of every table has 1.
  int ava = 1;
};

}  // namespace pairora
