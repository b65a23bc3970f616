// One output step of c2, c1, c23, c22, c10 and c30 through the chart runtime's output entry
// (sf_mdl_outputs on a started and initialized block), with the debugger
// disabled and enabled, and the bare kernel of the same chart.
//
// Counters of a step benchmark:
//   allocs_per_step  heap allocations per step during the timed loop
//   full_ns, bare_ns nanoseconds per call of the step and of the bare kernel,
//                    measured back to back after the timed loop (best of
//                    several rounds, the same clock for both)
//   ratio            full_ns / bare_ns
// A step benchmark ends with an error when the step allocated with the
// debugger disabled, or when the bare kernel's outputs are not bit for bit
// the step's.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bare_kernels.h"
#include "bench_block.h"
#include "sf_runtime.h"

namespace zqbench {
namespace {

using Inputs = std::vector<std::vector<double>>;

const Inputs& inputs_of(int chart) {
  static const Inputs c2 = {{0.7}};
  // The worked step of the attitude filter.
  static const Inputs c1 = {{0.001}, {0.003},    {0.03}, {0.01},
                            {2.0},   {-9.81},    {0.0},  {1.0, 0.0, 0.0, 1.0},
                            {0.5},   {7.0, 7.0}, {7.0},  {1.0}};
  // The worked step of the velocity filter.
  static const Inputs c23 = {{0.0}, {0.0},      {1.0}, {1.0}, {2.0}, {6.0}, {1.0, 0.0, 0.0, 1.0},
                             {1.0}, {7.0, 7.0}, {7.0}, {3.0}};
  // A tilted, turned body with an acceleration on every axis.
  static const Inputs c22 = {{0.5}, {-1.25}, {9.5}, {0.1}, {-0.2}, {0.3}};
  // A position a little off its reference on every axis.
  static const Inputs c10 = {{1.25}, {-0.5}, {3.0}, {1.0}, {-0.75}, {2.5}};
  // A negative signal: the clamp's branch is taken.
  static const Inputs c30 = {{-3.0}};
  switch (chart) {
    case 1:
      return c1;
    case 23:
      return c23;
    case 22:
      return c22;
    case 10:
      return c10;
    case 30:
      return c30;
    default:
      return c2;
  }
}

using Kernel = void (*)(const KernelPorts&);

Kernel bare_kernel_of(int chart) {
  switch (chart) {
    case 1:
      return &bare_c1_kernel;
    case 23:
      return &bare_c23_kernel;
    case 22:
      return &bare_c22_kernel;
    case 10:
      return &bare_c10_kernel;
    case 30:
      return &bare_c30_kernel;
    default:
      return &bare_c2_kernel;
  }
}

// The output ports' doubles, ports 1 to m in order.
std::vector<double> output_values(zqhost::HostBlock& block) {
  std::vector<double> values;
  for (int port = 1; port < block.num_outputs(); ++port) {
    const std::span<double> buffer = block.output(port);
    values.insert(values.end(), buffer.begin(), buffer.end());
  }
  return values;
}

// Whether the bare kernel writes, bit for bit, what the step just wrote: the
// ports are overwritten first, so a port the kernel leaves alone shows too.
bool bare_kernel_matches_step(zqhost::HostBlock& block, Kernel kernel) {
  const std::vector<double> step = output_values(block);
  for (int port = 1; port < block.num_outputs(); ++port) {
    const std::span<double> buffer = block.output(port);
    std::fill(buffer.begin(), buffer.end(), -4321.125);
  }
  kernel(KernelPorts(block));
  const std::vector<double> bare = output_values(block);
  return std::memcmp(step.data(), bare.data(), step.size() * sizeof(double)) == 0;
}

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

void bare_kernel(benchmark::State& state, int chart) {
  BenchBlock bench(chart, inputs_of(chart), false);
  if (!bench.ok()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  const KernelPorts ports(bench.block());
  const Kernel kernel = bare_kernel_of(chart);
  const uint64_t before = zqalloc::allocation_count();
  for (auto _ : state) {
    kernel(ports);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_step"] = static_cast<double>(zqalloc::allocation_count() - before) /
                                      static_cast<double>(state.iterations());
}

void full_step(benchmark::State& state, int chart, bool debugger) {
  BenchBlock bench(chart, inputs_of(chart), debugger);
  if (!bench.ok()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  SFcnBlock* block = bench.block().sfcn();
  const uint64_t before = zqalloc::allocation_count();
  for (auto _ : state) {
    sf_mdl_outputs(block);
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = zqalloc::allocation_count() - before;
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (!block->errorStatus.empty()) {
    state.SkipWithError(block->errorStatus.c_str());
    return;
  }
  if (!debugger && allocations != 0) {
    state.SkipWithError("the step allocated with the debugger disabled");
    return;
  }

  const Kernel kernel = bare_kernel_of(chart);
  if (!bare_kernel_matches_step(bench.block(), kernel)) {
    state.SkipWithError("the bare kernel's outputs differ from the step's");
    return;
  }
  const KernelPorts ports(bench.block());
  const int n = 20000;
  const double full = best_ns_per_call([&] { sf_mdl_outputs(block); }, n, 5);
  const double bare = best_ns_per_call([&] { kernel(ports); }, n, 5);
  state.counters["full_ns"] = full;
  state.counters["bare_ns"] = bare;
  state.counters["ratio"] = full / bare;
}

void register_benchmarks() {
  for (int chart : {2, 1, 23, 22, 10, 30}) {
    const std::string c = "c" + std::to_string(chart);
    benchmark::RegisterBenchmark((c + "/bare_kernel").c_str(), bare_kernel, chart);
    benchmark::RegisterBenchmark((c + "/step/debugger_disabled").c_str(), full_step, chart, false);
    benchmark::RegisterBenchmark((c + "/step/debugger_enabled").c_str(), full_step, chart, true);
  }
}

}  // namespace
}  // namespace zqbench

int main(int argc, char** argv) {
  zqbench::register_benchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
