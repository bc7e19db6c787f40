#pragma once
// What every fuzz target shares: the libFuzzer entry points and a quiet log (warnings about
// bad input are the expected outcome, and printing them would slow the run down).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace fuzz {

inline void quietLog() {
  eng::log::setSink([](eng::log::Level, std::string_view) {});
}

inline std::string_view textOf(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A broken promise of the code under test: abort, so libFuzzer records the input.
#define FUZZ_CHECK(condition) \
  do {                        \
    if (!(condition)) {       \
      __builtin_trap();       \
    }                         \
  } while (false)

}  // namespace fuzz
