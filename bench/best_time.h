// The clock the step benchmarks compare two calls by: nanoseconds per call,
// the best of several rounds, the same clock for both.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace zqbench {

// Nanoseconds per call of `call`, the best of `rounds` rounds of `n` calls.
template <typename Call>
double best_ns_per_call(Call call, int n, int rounds) {
  double best = 0.0;
  for (int r = 0; r < rounds; ++r) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) {
      call();
      benchmark::ClobberMemory();
    }
    const auto stop = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(stop - start).count() / n;
    if (r == 0 || ns < best) best = ns;
  }
  return best;
}

}  // namespace zqbench
