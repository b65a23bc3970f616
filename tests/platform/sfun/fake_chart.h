// A chart stand-in for tests of the wrapper and the runtime's method entries:
// a ChartMethods table whose slots record each call (with a check that the
// runtime passed the right instance and table) and can be made to fail in one
// slot with a chosen kind of error.
//
// FakeChartTest starts each test with the model idle and the module unlocked,
// and gives blocks of chart 2 whose set-up (method 111) ran through the module,
// so the wrapper's entries are installed, with a fake table in their userData.
// At TearDown the fake tables are taken out again, and the model's globals, the
// module lock, the debugger's default, the allocator's failure hook and the
// runtime's error state are put back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart_methods.h"
#include "debug_recorder.h"
#include "host_fixture.h"
#include "machine.h"
#include "mx_host.h"
#include "sf_runtime.h"
#include "ut.h"

namespace zqtest {

enum class FaultKind { runtimeError, matlabError, outOfMemory, standardError };

struct FakeChart {
  ChartMethods table{};
  std::vector<std::string> calls;
  std::string failIn;  // the slot that fails ("" for none)
  FaultKind fault = FaultKind::runtimeError;
  mxArray* stateAnswer = nullptr;       // what getSimStateFn returns (handed over)
  const mxArray* stateGiven = nullptr;  // what setSimStateFn received

  FakeChart() {
    table.outputAtMinusOneTime = 1;
    table.instance = this;
    table.outputFn = [](void* i, ChartMethods* t) { note(i, t, "output"); };
    table.initializeFn = [](void* i) { note(i, nullptr, "initialize"); };
    table.terminateFn = [](void* i) { note(i, nullptr, "terminate"); };
    table.enableFn = [](void* i, ChartMethods* t) { note(i, t, "enable"); };
    table.disableFn = [](void* i, ChartMethods* t) { note(i, t, "disable"); };
    table.getSimStateFn = [](SFcnBlock* s) -> mxArray* {
      FakeChart* self = of_block(s);
      note(self, nullptr, "getSimState");
      mxArray* answer = self->stateAnswer;
      self->stateAnswer = nullptr;
      return answer;
    };
    table.setSimStateFn = [](SFcnBlock* s, const mxArray* state) {
      FakeChart* self = of_block(s);
      self->stateGiven = state;
      note(self, nullptr, "setSimState");
    };
    table.rtwFn = [](SFcnBlock* s) { note(of_block(s), nullptr, "rtw"); };
  }
  ~FakeChart() { mxDestroyArray(stateAnswer); }
  FakeChart(const FakeChart&) = delete;
  FakeChart& operator=(const FakeChart&) = delete;

  // The optional slots, recording as the others do.
  void add_hooks() {
    table.preOutputFn = [](void* i, ChartMethods* t) { note(i, t, "preOutput"); };
    table.preOutputSameTimeFn = [](void* i, ChartMethods* t) { note(i, t, "preOutputSameTime"); };
    table.postOutputFn = [](void* i) { note(i, nullptr, "postOutput"); };
  }
  void add_derivatives() {
    table.derivativesFn = [](void* i) { note(i, nullptr, "derivatives"); };
  }
  void add_ext_mode_exec() {
    table.extModeExecFn = [](void* i) { note(i, nullptr, "extModeExec"); };
  }
  void add_unnamed_method() {
    table.unnamedMethodFn = [](void* i, ChartMethods* t) { note(i, t, "unnamed"); };
  }

  std::string joined() const {
    std::string text;
    for (const std::string& call : calls) text += (text.empty() ? "" : ",") + call;
    return text;
  }

  static FakeChart* of_block(SFcnBlock* block) {
    return static_cast<FakeChart*>(sf_block_chart_methods(block)->instance);
  }

  // Records a call; a slot given a table must be given the fake's own.
  static void note(void* instance, ChartMethods* table, const char* slot) {
    FakeChart* self = static_cast<FakeChart*>(instance);
    std::string entry = slot;
    if (table != nullptr && table != &self->table) entry += "(wrong table)";
    self->calls.push_back(entry);
    if (self->failIn != slot) return;
    switch (self->fault) {
      case FaultKind::runtimeError:
        sf_raise_error("Fault in %s (%d).", slot, 7);
      case FaultKind::matlabError:
        mexErrMsgIdAndTxt("zqtest:fake", "MATLAB fault in %s.", slot);
      case FaultKind::outOfMemory:
        throw std::bad_alloc();
      case FaultKind::standardError:
        throw std::runtime_error(std::string("Library fault in ") + slot + ".");
    }
  }
};

struct FakeBlock {
  zqhost::HostBlock& block;
  FakeChart& chart;
};

class FakeChartTest : public HostTest {
 protected:
  void SetUp() override {
    savedNumber_ = machine_debug_number;
    savedEnabled_ = zqdbg::default_enabled();
    zqdbg::set_default_enabled(true);
    ASSERT_EQ(machine_start_count, 0u) << "an earlier test left the model started";
    ASSERT_EQ(machine_debug_instance, nullptr);
    ASSERT_EQ(optimization_info, nullptr);
    ASSERT_EQ(zqmx::lock_count(), 0) << "an earlier test left the module locked";
  }

  // A block of chart 2, set up through the module, holding a new fake table
  // that the fixture owns.
  FakeBlock fake_block(std::string path = "") {
    zqhost::HostBlock& block = chart_block(2, std::move(path));
    const zqhost::MethodResult setUp = zqhost::set_up(block);
    EXPECT_TRUE(setUp.ok()) << setUp.failure();
    fakes_.push_back(std::make_unique<FakeChart>());
    FakeChart& chart = *fakes_.back();
    block.sfcn()->userData = &chart.table;
    held_.push_back(&block);
    return {block, chart};
  }

  // The fake tables leave the blocks before the blocks are checked and go.
  void TearDown() override {
    for (zqhost::HostBlock* block : held_) {
      for (const auto& chart : fakes_) {
        if (block->sfcn()->userData == &chart->table) block->sfcn()->userData = nullptr;
      }
    }
    held_.clear();
    fakes_.clear();
    HostTest::TearDown();
    while (machine_start_count != 0) machine_stop();
    Zorvek_Quelsim1_release_optimization_info();
    machine_debug_number = savedNumber_;
    zqdbg::set_default_enabled(savedEnabled_);
    zqdbg::clear_last_summary();
    while (mexIsLocked()) mexUnlock();
    ut_fail_next_allocations(0);
    sf_reset_error_state();
  }

 private:
  std::vector<std::unique_ptr<FakeChart>> fakes_;
  std::vector<zqhost::HostBlock*> held_;
  int32_t savedNumber_ = 0;
  bool savedEnabled_ = false;
};

}  // namespace zqtest
