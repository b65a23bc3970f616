// One output step of a block with the debugger's whole log of it, and where
// the step's symbols lived, as the open scope showed them at the function's
// first line: the addresses a step's expected log quotes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart_test_support.h"

namespace zqcharttest {

struct SeenScope {
  std::vector<void*> addresses;
  const void* scratch = nullptr;
};

// Steps `block` at `time` with the debugger's log cleared first; `scope` gets
// the open scope's symbol addresses and scratch array at line `firstLine`.
inline std::vector<std::string> logged_step(HostBlock& block, double time, SeenScope& scope,
                                            int firstLine = 2) {
  scope = {};
  const int id =
      zqdbg::add_line_action(machine_debug_instance, firstLine, [&](const zqdbg::LineStop&) {
        const zqdbg::ScopeRecord* open = zqdbg::innermost_scope(machine_debug_instance);
        ASSERT_NE(open, nullptr);
        for (const zqdbg::ScopeSymbol& s : open->symbols) scope.addresses.push_back(s.address);
        scope.scratch = open->scratch;
      });
  zqdbg::clear_log(machine_debug_instance);
  const zqhost::MethodResult result = zqhost::step(block, time);
  EXPECT_TRUE(result.ok()) << result.failure();
  zqdbg::remove_line_action(machine_debug_instance, id);
  return zqdbg::log(machine_debug_instance);
}

}  // namespace zqcharttest
