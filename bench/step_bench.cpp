// One output step through the chart runtime's output entry (sf_mdl_outputs on
// a started and initialized block), with the debugger disabled and enabled,
// and the chart's floor: its arithmetic alone (bare_kernels.h). The charts are
// c2 and c16 (conversion), c1 (attitude), c23 (velocity), c22, c28 and c31
// (rotation), c5 (field correction), c10 (position differencing), c30 and c32
// (clamps); each is timed on the first of its input sets (chart_cases.h).
//
// Benchmarks per chart: cN/bare_kernel (the floor), cN/step/debugger_disabled
// and cN/step/debugger_enabled.
//
// Counters:
//   allocs_per_step  heap allocations per call during the timed loop
//   full_ns, bare_ns nanoseconds per call of the step and of the floor,
//                    measured back to back after the timed loop (best of
//                    several rounds, the same clock for both; step
//                    benchmarks only)
//   ratio            full_ns / bare_ns (step benchmarks only)
// A step benchmark ends with an error when the step allocated with the
// debugger disabled, or when, on any of the chart's input sets, the floor's
// outputs are not bit for bit the step's on every output port.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bare_kernels.h"
#include "bench_block.h"
#include "best_time.h"
#include "chart_cases.h"
#include "sf_runtime.h"

namespace zqbench {
namespace {

// A value no step or floor writes: a port left alone keeps it.
constexpr double kUntouched = -4321.125;

// Every output port, port 0 included, set to kUntouched.
void clear_outputs(zqhost::HostBlock& block) {
  for (int port = 0; port < block.num_outputs(); ++port) {
    const std::span<double> buffer = block.output(port);
    std::fill(buffer.begin(), buffer.end(), kUntouched);
  }
}

// The doubles of every output port, ports 0 to m in order.
std::vector<double> output_values(zqhost::HostBlock& block) {
  std::vector<double> values;
  for (int port = 0; port < block.num_outputs(); ++port) {
    const std::span<double> buffer = block.output(port);
    values.insert(values.end(), buffer.begin(), buffer.end());
  }
  return values;
}

// Whether the floor writes, bit for bit, what the step writes on every input
// set of the chart; if not, `why` tells on which set or what failed. The
// outputs are cleared before the step and again before the floor, so a port
// that one writes and the other leaves alone shows. Leaves the first set on
// the inputs.
bool bare_kernel_matches_step(BenchBlock& bench, const ChartCase& c, std::string& why) {
  zqhost::HostBlock& block = bench.block();
  SFcnBlock* sfcn = block.sfcn();
  const KernelPorts ports(block);
  for (size_t set = 0; set < c.inputSets.size(); ++set) {
    const std::string which = "input set " + std::to_string(set);
    if (!bench.load_inputs(c.inputSets[set])) {
      why = which + " does not fit the chart's ports";
      return false;
    }
    clear_outputs(block);
    sf_mdl_outputs(sfcn);
    if (!sfcn->errorStatus.empty()) {
      why = which + ": " + sfcn->errorStatus;
      return false;
    }
    const std::vector<double> step = output_values(block);
    clear_outputs(block);
    c.kernel(ports);
    const std::vector<double> bare = output_values(block);
    if (std::memcmp(step.data(), bare.data(), step.size() * sizeof(double)) != 0) {
      why = "the bare kernel's outputs differ from the step's on " + which;
      return false;
    }
  }
  bench.load_inputs(c.inputSets.front());
  return true;
}

void bare_kernel(benchmark::State& state, const ChartCase* c) {
  BenchBlock bench(c->chart, c->inputSets.front(), false);
  if (!bench.ok()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  const KernelPorts ports(bench.block());
  const Kernel kernel = c->kernel;
  const uint64_t before = zqalloc::allocation_count();
  for (auto _ : state) {
    kernel(ports);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_step"] = static_cast<double>(zqalloc::allocation_count() - before) /
                                      static_cast<double>(state.iterations());
}

void full_step(benchmark::State& state, const ChartCase* c, bool debugger) {
  BenchBlock bench(c->chart, c->inputSets.front(), debugger);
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

  std::string why;
  if (!bare_kernel_matches_step(bench, *c, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  const KernelPorts ports(bench.block());
  const Kernel kernel = c->kernel;
  const int n = 20000;
  const double full = best_ns_per_call([&] { sf_mdl_outputs(block); }, n, 5);
  const double bare = best_ns_per_call([&] { kernel(ports); }, n, 5);
  state.counters["full_ns"] = full;
  state.counters["bare_ns"] = bare;
  state.counters["ratio"] = full / bare;
}

void register_benchmarks() {
  for (const ChartCase& c : chart_cases()) {
    const std::string name = "c" + std::to_string(c.chart);
    benchmark::RegisterBenchmark((name + "/bare_kernel").c_str(), bare_kernel, &c);
    benchmark::RegisterBenchmark((name + "/step/debugger_disabled").c_str(), full_step, &c, false);
    benchmark::RegisterBenchmark((name + "/step/debugger_enabled").c_str(), full_step, &c, true);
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
