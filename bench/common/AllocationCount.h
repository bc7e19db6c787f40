#pragma once
// Counts the heap allocations of the whole program (global operator new, malloc through it not
// included), so that a benchmark can report the allocations of a steady frame. The counting
// operators live in AllocationCount.cpp, linked into each benchmark that reports them.
#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started.
std::uint64_t allocations();

// Allocations per call of `step`, over `n` calls.
template <class Step>
double allocationsPer(int n, Step&& step) {
  const std::uint64_t before = allocations();
  for (int i = 0; i < n; ++i) step();
  return double(allocations() - before) / double(n > 0 ? n : 1);
}

}  // namespace bench
