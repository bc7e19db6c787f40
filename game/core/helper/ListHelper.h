#pragma once
// Walking a list with a function.
#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace pairora {

struct ListHelper {
  // Calls fn once per element in index order. The length is read once, before the first call,
  // so fn must not change it.
  template <class List, class Fn>
  static void applyFunc(List& list, Fn&& fn) {
    const std::size_t n = std::size(list);
    for (std::size_t i = 0; i < n; ++i) fn(list[i]);
  }

  // The same over a plain object, which must be an array.
  template <class Fn>
  static void applyFunc(nlohmann::json& list, Fn&& fn) {
    if (!list.is_array()) throw std::invalid_argument("obj is Array or Vector ");
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) fn(list[i]);
  }
  template <class Fn>
  static void applyFunc(const nlohmann::json& list, Fn&& fn) {
    if (!list.is_array()) throw std::invalid_argument("obj is Array or Vector ");
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) fn(list[i]);
  }
};

}  // namespace pairora
