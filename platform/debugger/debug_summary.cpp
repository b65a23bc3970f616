// Counts of an instance's notices and the summary text built from them.
#include <string>

#include "debug_state.h"

using zqdbg::detail::InstanceState;
using zqdbg::detail::state_of;

namespace zqdbg {

// When state_of finds no state, the answer is a default-built Counts, so summary can call this
// without a null test of its own.
Counts counts(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->counts : Counts{};
}

// Searches the operation names in order. The loop index is both the Op value and the slot in
// calls, so the enumerators must run without gaps from 0 to kOpCount - 1. An unknown name answers
// 0, just like an operation that was never called.
uint64_t call_count(const DebugInstance* debugger, std::string_view operation) {
  const InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return 0;
  for (size_t k = 0; k < detail::kOpCount; ++k) {
    if (operation == detail::op_name(static_cast<detail::Op>(k))) return instance->calls[k];
  }
  return 0;
}

// This count survives reset_counts, which leaves callsWhileDisabled as it is.
uint64_t calls_while_disabled(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->callsWhileDisabled : 0;
}

// The pairs are copied out in the container's own order, so a later reset_counts does not change a
// result already returned.
std::vector<std::pair<int, uint64_t>> line_hits(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  std::vector<std::pair<int, uint64_t>> hits;
  if (instance == nullptr) return hits;
  hits.assign(instance->lineHits.begin(), instance->lineHits.end());
  return hits;
}

uint64_t other_line_hits(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->otherLineHits : 0;
}

void reset_counts(DebugInstance* debugger) {
  InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return;
  instance->calls.fill(0);
  instance->counts = Counts{};
  instance->lineHits.clear();
  instance->otherLineHits = 0;
}

// Every count line is printed even when there is no state or the count is zero; only the line-hit
// section at the end changes its shape.
std::string summary(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  Counts c = counts(instance);
  std::string text = "Chart debugger summary\n";
  // Appends one row to the captured text: line("scopes", 4) adds "scopes: 4" and a newline.
  auto line = [&text](const char* label, uint64_t value) {
    text += label;
    text += ": ";
    text += std::to_string(value);
    text += '\n';
  };
  line("step entries", c.stepEntries);
  line("function entries", c.functionEntries);
  line("step exits", c.stepExits);
  line("other events", c.otherEvents);
  line("data-range records", c.dataRanges);
  line("evaluations", c.evaluations);
  line("line notices", c.lineNotices);
  line("scopes", c.scopes);
  line("machine registrations", c.machineRegistrations);
  line("chart instance registrations", c.chartRegistrations);
  line("instance resets", c.resets);
  line("consistency checks", c.consistencyChecks);
  line("consistency faults", c.consistencyFaults);
  line("unmatched calls", c.unmatched);
  // The null test must come first, since the rest dereferences the state. "none" needs both
  // tallies empty: with no per-line entries but otherLineHits at 3, the text goes on to "line
  // hits:" followed by "  other lines: 3".
  if (instance == nullptr || (instance->lineHits.empty() && instance->otherLineHits == 0)) {
    text += "line hits: none\n";
    return text;
  }
  text += "line hits:\n";
  for (const auto& [number, hits] : instance->lineHits) {
    text += "  line ";
    text += std::to_string(number);
    text += ": ";
    text += std::to_string(hits);
    text += '\n';
  }
  if (instance->otherLineHits != 0) {
    text += "  other lines: ";
    text += std::to_string(instance->otherLineHits);
    text += '\n';
  }
  return text;
}

}  // namespace zqdbg
