// Two to four blocks of any charts (the same chart more than once too), their
// methods sent in any order the bytes give, orders no host would use included:
// set-up, start, initialize, output step, save and restore of the simulation
// state, terminate, enable, disable, the code-generation record, parameter
// change, derivatives, method 108, external-mode execution and a code no
// block handles.
//
// Input layout:
//   byte 0   the number of blocks (2 to 4)
//   byte 1   bit 0 the debugger enabled by default
//   then per block: its chart (any chart of the model)
//   then per method, until the bytes end (at most kMostMethods): a byte
//   whose value modulo the number of blocks is the block and whose quotient
//   picks the method; a step reads how many input values it sets and the
//   values, a restore reads whose saved state it gives (the block's own last
//   one, another block's, or the first state any block saved).
//
// Left out: a start (117) of a block that holds a chart instance. The start
// entry lets go of the instance the block holds, so that instance would be
// lost and the model would count one block as started twice; a host
// terminates a block before it starts it again. And, with the debugger
// enabled, a terminate of a block without an instance while another block
// holds one: it counts a stop that no start matched, so the model's last stop
// comes early and takes the debugger instance away from the blocks that still
// run, which then step without the debugger while they step with it alone:
// a NaN they compute may then come out with the other sign (chart 5 stepped
// with an infinite input does so). (With the debugger disabled those
// terminates are sent.)
//
// Properties: no crash and no sanitizer report; only MATLAB errors leave a
// method, and every failure has a message; once every block is terminated
// and freed no block of the model is started, the module is unlocked, no
// host array and no chart instance is left and nothing was destroyed twice.
// And the blocks do not reach into each other: after each of its methods a
// block's result (accepted, or refused with the same message byte for byte),
// every output port and the state a save answers are bit for bit what the
// same block gives when it is driven alone, in a session of its own, by its
// own methods with the same inputs, times and states. What the blocks share
// legitimately and is therefore not compared: the model's start count and the
// debugger instance that lives from the first start to the last stop (a
// block's start may or may not be the model's first), the module's lock, the
// shared simulation time the debugger notices carry, and the base workspace
// that the Kalman charts' terminate writes (the last one wins).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "chart_table.h"
#include "debug_recorder.h"
#include "fuzz_arrays.h"
#include "fuzz_input.h"
#include "fuzz_session.h"
#include "machine.h"
#include "matlab_session.h"
#include "method_driver.h"
#include "mx_host.h"
#include "restore_expectation.h"
#include "ut.h"

namespace {

using zqfuzz::ByteReader;
using zqhost::MxPtr;

constexpr int kCharts[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17,
                           18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

// The methods the bytes pick from; 104 is a step (time and inputs first).
constexpr int kMethods[] = {111, 117, 102, 104, 104, 104, 144, 145, 107,
                            139, 140, 119, 118, 106, 108, 134, 99};
constexpr size_t kMostMethods = 48;

// One method sent to one block, with all it needs to be sent again alike.
struct Method {
  size_t block;
  int code;
  double time = 0.0;                        // a step's time
  std::vector<std::vector<double>> inputs;  // a step's input ports
  std::shared_ptr<MxPtr> state;             // a restore's state (shared with its saver)
};

// What a block showed after one of its methods.
struct Observation {
  bool ok;
  std::string failure;
  std::vector<std::string> ports;
  std::string saved;  // a save's answer (zqfuzz::image), "" for other methods
};

// A port image as its doubles, for messages.
std::string doubles_of(const std::string& image) {
  std::string text;
  for (size_t i = 0; i + sizeof(double) <= image.size(); i += sizeof(double)) {
    double value;
    std::memcpy(&value, image.data() + i, sizeof value);
    char one[40];
    std::snprintf(one, sizeof one, "%s%a", i == 0 ? "" : " ", value);
    text += one;
  }
  return text;
}

void configure(zqhost::HostBlock& block) {
  block.sfcn()->sampleTimeValue = -1.0;
  block.sfcn()->outputFlag = 1;
}

// Sends one method; keeps a save's answer as `saved` when asked to.
Observation send(zqhost::HostBlock& block, const Method& m, std::shared_ptr<MxPtr>* saved,
                 int chart) {
  zqhost::MethodResult result;
  Observation seen;
  try {
    if (m.code == 104) {
      for (int port = 0; port < block.num_inputs(); ++port) {
        std::span<double> buffer = block.input(port);
        std::copy(m.inputs[port].begin(), m.inputs[port].end(), buffer.begin());
      }
      result = zqhost::step(block, m.time);
    } else if (m.code == 144) {
      zqhost::StateResult state = zqhost::get_sim_state(block);
      result = state.result;
      seen.saved = zqfuzz::image(state.state.get());
      if (saved != nullptr && state.state != nullptr && result.ok()) {
        *saved = std::make_shared<MxPtr>(std::move(state.state));
      }
    } else {
      result = zqhost::call_method(block, m.code, m.state ? m.state->get() : nullptr);
    }
  } catch (const std::exception& error) {
    ZQ_FUZZ_CHECK(false, "chart %d: method %d threw %s: %s", chart, m.code, typeid(error).name(),
                  error.what());
  }
  ZQ_FUZZ_CHECK(result.ok() || !result.failure().empty(),
                "chart %d: method %d failed without a message", chart, m.code);
  seen.ok = result.ok();
  seen.failure = result.failure();
  seen.ports = zqfuzz::port_images(block);
  return seen;
}

// Whether a block other than `self` holds a chart instance.
bool another_holds_an_instance(const std::vector<std::unique_ptr<zqhost::HostBlock>>& blocks,
                               size_t self) {
  for (size_t b = 0; b < blocks.size(); ++b) {
    if (b != self && blocks[b]->sfcn()->userData != nullptr) return true;
  }
  return false;
}

// Terminates every block that holds a chart instance, then checks that the
// model is stopped and the module unlocked.
void terminate_all(std::vector<std::unique_ptr<zqhost::HostBlock>>& blocks) {
  for (auto& block : blocks) {
    if (block->sfcn()->userData != nullptr) {
      zqfuzz::expect_ok(zqhost::terminate(*block), 0, "the last terminate");
    }
  }
  ZQ_FUZZ_CHECK(machine_is_started() == 0, "a block of the model is still started at the end");
  ZQ_FUZZ_CHECK(zqmx::lock_count() == 0, "lock count %d at the end", zqmx::lock_count());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ByteReader in(data, size);
  const size_t count = 2 + in.below(3);
  const uint8_t flags = in.byte();
  std::vector<int> charts;
  for (size_t b = 0; b < count; ++b) charts.push_back(kCharts[in.below(std::size(kCharts))]);

  const zqfuzz::InputBaseline baseline;
  const long instancesBefore = ut_live_allocations();
  zqdbg::set_default_enabled((flags & 1) != 0);

  std::vector<Method> methods;
  std::vector<std::vector<Observation>> together(count);
  std::vector<double> handles(count);
  {
    // All blocks in one session, the methods in the order the bytes give.
    zqfuzz::SessionScope session;
    std::vector<std::unique_ptr<zqhost::HostBlock>> blocks;
    for (size_t b = 0; b < count; ++b) {
      blocks.push_back(zqhost::make_chart_block(charts[b], &(*session).blocks()));
      configure(*blocks.back());
      handles[b] = blocks.back()->handle();
    }
    std::vector<std::shared_ptr<MxPtr>> lastSaved(count);
    std::shared_ptr<MxPtr> firstSaved;
    double time = 0.0;
    while (!in.empty() && methods.size() < kMostMethods) {
      const uint8_t pick = in.byte();
      Method m;
      m.block = pick % count;
      m.code = kMethods[(pick / count) % std::size(kMethods)];
      zqhost::HostBlock& block = *blocks[m.block];
      if (m.code == 117 && block.sfcn()->userData != nullptr) continue;
      if (m.code == 107 && block.sfcn()->userData == nullptr && (flags & 1) != 0 &&
          another_holds_an_instance(blocks, m.block)) {
        continue;
      }
      if (m.code == 104) {
        time += 0.01;
        m.time = time;
        size_t values = in.below(16);
        for (int port = 0; port < block.num_inputs(); ++port) {
          std::vector<double> buffer(block.input(port).begin(), block.input(port).end());
          for (double& v : buffer) {
            if (values == 0) break;
            v = zqfuzz::interesting_double(in);
            --values;
          }
          m.inputs.push_back(std::move(buffer));
        }
      } else if (m.code == 145) {
        const uint8_t whose = in.byte();
        if (whose < 128) {
          m.state = lastSaved[m.block];
        } else if (whose < 224) {
          m.state = lastSaved[whose % count];
        } else {
          m.state = firstSaved;
        }
      }
      std::shared_ptr<MxPtr> saved;
      together[m.block].push_back(send(block, m, &saved, charts[m.block]));
      if (zqfuzz::tracing()) {
        const Observation& seen = together[m.block].back();
        std::string inputs;
        for (const std::vector<double>& port : m.inputs) {
          inputs += " [" +
                    doubles_of(std::string(reinterpret_cast<const char*>(port.data()),
                                           port.size() * sizeof(double))) +
                    "]";
        }
        std::fprintf(stderr, "block %zu (chart %d) method %d%s: %s\n", m.block, charts[m.block],
                     m.code, inputs.c_str(), seen.ok ? "accepted" : seen.failure.c_str());
      }
      if (saved) {
        lastSaved[m.block] = saved;
        if (!firstSaved) firstSaved = saved;
      }
      methods.push_back(std::move(m));
    }
    terminate_all(blocks);
    blocks.clear();

    // Each block alone, in a session of its own, by its own methods.
    for (size_t b = 0; b < count; ++b) {
      zqfuzz::SessionScope own;
      std::vector<std::unique_ptr<zqhost::HostBlock>> alone;
      alone.push_back(zqhost::make_chart_block(charts[b], &(*own).blocks()));
      configure(*alone[0]);
      alone[0]->set_handle(handles[b]);
      size_t k = 0;
      for (const Method& m : methods) {
        if (m.block != b) continue;
        const Observation seen = send(*alone[0], m, nullptr, charts[b]);
        const Observation& then = together[b][k];
        ZQ_FUZZ_CHECK(seen.ok == then.ok && seen.failure == then.failure,
                      "block %zu (chart %d), its method %zu (%d): '%s' beside the other blocks, "
                      "'%s' alone",
                      b, charts[b], k, m.code, then.ok ? "accepted" : then.failure.c_str(),
                      seen.ok ? "accepted" : seen.failure.c_str());
        for (size_t p = 0; p < seen.ports.size(); ++p) {
          ZQ_FUZZ_CHECK(seen.ports[p] == then.ports[p],
                        "block %zu (chart %d), its method %zu (%d): output port %zu holds %s "
                        "beside the other blocks, %s alone",
                        b, charts[b], k, m.code, p, doubles_of(then.ports[p]).c_str(),
                        doubles_of(seen.ports[p]).c_str());
        }
        ZQ_FUZZ_CHECK(seen.saved == then.saved,
                      "block %zu (chart %d), its method %zu (%d): the saved state differs "
                      "beside the other blocks from alone",
                      b, charts[b], k, m.code);
        ++k;
      }
      terminate_all(alone);
    }
    methods.clear();
  }
  zqdbg::set_default_enabled(baseline.debug_default());
  ZQ_FUZZ_CHECK(ut_live_allocations() == instancesBefore,
                "%ld chart instances left after every block was terminated",
                ut_live_allocations() - instancesBefore);
  baseline.check();
  return 0;
}
