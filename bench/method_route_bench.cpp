// The cost of the method route: one output step of c2 and c1 on a started
// block with the debugger disabled, taken three ways.
//   <c>/step/direct_outputs       the chart runtime's output entry, sf_mdl_outputs
//   <c>/step/mexFunction          mexFunction(-1, plhs, 4, prhs) with method code
//                                 104, the arguments made once (the wrapper's switch)
//   <c>/step/through_mexFunction  zqhost::MethodCaller::step, as zq-host run sends
//                                 every step (the host's result handling on top)
//
// Counters:
//   allocs_per_step  heap allocations per step during the timed loop
//   route_ns, direct_ns  nanoseconds per call of the route and of sf_mdl_outputs,
//                    measured back to back after the timed loop (best of several
//                    rounds, the same clock for both)
//   overhead_ns      route_ns - direct_ns: what the route itself costs
// A route benchmark ends with an error when a step allocates or reports a failure.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "bench_block.h"
#include "best_time.h"
#include "chart_cases.h"
#include "method_driver.h"
#include "sf_runtime.h"

namespace zqbench {
namespace {

// The worked step the step benchmark times for the chart (chart_cases.h).
const std::vector<double>& route_inputs_of(int chart) {
  for (const ChartCase& c : chart_cases()) {
    if (c.chart == chart) return c.inputSets.front();
  }
  static const std::vector<double> none;
  return none;
}

enum class Route { direct, mexFunction, caller };

// The arguments of a 104 call as a host passes them, made once.
class OutputCall {
 public:
  explicit OutputCall(SFcnBlock* block)
      : empty_(mxCreateDoubleMatrix(0, 0, mxREAL)),
        code_(mxCreateDoubleScalar(static_cast<double>(zqhost::kOutputs))),
        block_(block) {}

  void operator()() {
    const mxArray* prhs[4] = {empty_.get(), empty_.get(), empty_.get(), code_.get()};
    mxArray* plhs[2] = {nullptr, sfun_slot_from_block(block_)};
    mexFunction(-1, plhs, 4, prhs);
  }

 private:
  zqhost::MxPtr empty_, code_;
  SFcnBlock* block_;
};

void route_step(benchmark::State& state, int chart, Route route) {
  BenchBlock bench(chart, route_inputs_of(chart), false);
  if (!bench.ok()) {
    state.SkipWithError(bench.error().c_str());
    return;
  }
  zqhost::HostBlock& host = bench.block();
  SFcnBlock* block = host.sfcn();
  // Every route steps at the same time, so each runs the same chart work.
  const double time = block->time;
  zqhost::MethodCaller caller;
  OutputCall call(block);
  bool failed = false;
  auto step = [&] {
    switch (route) {
      case Route::direct:
        sf_mdl_outputs(block);
        break;
      case Route::mexFunction:
        call();
        break;
      case Route::caller:
        failed |= !caller.step(host, time).ok();
        break;
    }
  };

  const uint64_t before = zqalloc::allocation_count();
  for (auto _ : state) {
    step();
    benchmark::ClobberMemory();
  }
  const uint64_t allocations = zqalloc::allocation_count() - before;
  state.counters["allocs_per_step"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (failed || !block->errorStatus.empty()) {
    state.SkipWithError(("the step failed: " + block->errorStatus).c_str());
    return;
  }
  if (allocations != 0) {
    state.SkipWithError("the step allocated with the debugger disabled");
    return;
  }
  if (route == Route::direct) return;

  const int n = 20000;
  const double routed = best_ns_per_call(step, n, 7);
  const double direct = best_ns_per_call([&] { sf_mdl_outputs(block); }, n, 7);
  state.counters["route_ns"] = routed;
  state.counters["direct_ns"] = direct;
  state.counters["overhead_ns"] = routed - direct;
}

void register_route_benchmarks() {
  for (int chart : {2, 1}) {
    const std::string c = "c" + std::to_string(chart) + "/step/";
    benchmark::RegisterBenchmark((c + "direct_outputs").c_str(), route_step, chart, Route::direct);
    benchmark::RegisterBenchmark((c + "mexFunction").c_str(), route_step, chart,
                                 Route::mexFunction);
    benchmark::RegisterBenchmark((c + "through_mexFunction").c_str(), route_step, chart,
                                 Route::caller);
  }
}

// Registered before main() runs, beside the step benchmarks' own registrations.
[[maybe_unused]] const bool registered = (register_route_benchmarks(), true);

}  // namespace
}  // namespace zqbench
