/*
 * Checks a host block from both sides: through HostBlock's own methods and through the plain
 * SFcnBlock struct that sfcn() exposes, which must show the same ports, flags and answers. A
 * BlockShape fixes the port widths when the block is built, and a BlockRegistry hands out the
 * handles by which blocks are found again. Where a test uses both, the registry is normally
 * declared first so that it outlives its blocks; one test reverses that order deliberately. The
 * last tests build blocks from chart numbers and compare them with tables of widths and port
 * names.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>
#include <vector>

#include "host_fixture.h"

namespace {

using zqhost::BlockShape;
using zqhost::HostBlock;

TEST(HostBlockTest, PortsHaveTheirOwnBuffersAndOutputPortZeroIsIncluded) {
  // The shape lists outputs from port 1 on, and the block puts port 0, one element wide, in front.
  // So outputWidths {2, 1} gives three output ports of widths 1, 2 and 1.
  BlockShape shape;
  shape.inputWidths = {1, 4, 0};
  shape.outputWidths = {2, 1};
  HostBlock block(shape);
  SFcnBlock* s = block.sfcn();
  ASSERT_EQ(s->numInputPorts, 3);
  ASSERT_EQ(s->numOutputPorts, 3);
  EXPECT_EQ(s->inputPorts[0].width, 1);
  EXPECT_EQ(s->inputPorts[1].width, 4);
  EXPECT_EQ(s->inputPorts[2].width, 0);
  // A port of width zero still counts as a port, but it has no buffer to point to.
  EXPECT_EQ(s->inputPorts[2].signal, nullptr);
  EXPECT_EQ(s->outputPorts[0].width, 1);
  EXPECT_EQ(s->outputPorts[1].width, 2);
  EXPECT_EQ(s->outputPorts[2].width, 1);
  EXPECT_EQ(s->outputPorts[0].signal, block.output(0).data());
  EXPECT_EQ(s->outputPorts[1].signal, block.output(1).data());
  EXPECT_NE(s->outputPorts[0].signal, s->outputPorts[1].signal);
  EXPECT_EQ(block.input(2).size(), 0u);
  // An index past the last port or below zero gives an empty span, so asking for it is no error.
  EXPECT_EQ(block.input(3).size(), 0u);
  EXPECT_EQ(block.output(-1).size(), 0u);

  // The value goes into the very buffer the struct's signal points to, so both views see it:
  // element 2 reads 3.0. Output port 0 keeps its initial zero.
  block.set_input(1, {1, 2, 3, 4});
  EXPECT_SAME_DOUBLES((std::vector<double>{1, 2, 3, 4}), block.input(1));
  EXPECT_SAME_DOUBLE(3.0, s->inputPorts[1].signal[2]);
  EXPECT_SAME_DOUBLES(std::vector<double>{0.0}, block.output(0));
}

TEST(HostBlockTest, NewBlocksStartInNormalModeWithSimulationStateSettingThree) {
  HostBlock block(BlockShape{});
  SFcnBlock* s = block.sfcn();
  EXPECT_EQ(s->simMode, simModeNormal);
  EXPECT_EQ(s->userData, nullptr);
  EXPECT_EQ(s->hostExtension, nullptr);
  EXPECT_SAME_DOUBLE(-1.0, s->sampleTimeValue);
  EXPECT_EQ((s->blockFlags & kSimStateSettingMask) >> kSimStateSettingShift, 3u);
  EXPECT_STREQ(s->path, "Zorvek_Quelsim1/Chart");

  // Bit 8 lies outside the setting's field and stands in for a neighbouring flag that must
  // survive. Going from 0xF down to 2 shows that the old field is cleared first: merely or-ing 2
  // into 0xF would leave 0xF.
  s->blockFlags |= 1u << 8;
  block.set_sim_state_setting(0xF);
  EXPECT_EQ(block.sim_state_setting(), 0xFu);
  block.set_sim_state_setting(2);
  EXPECT_EQ(block.sim_state_setting(), 2u);
  EXPECT_EQ(s->blockFlags, (2u << kSimStateSettingShift) | (1u << 8));  // other bits kept

  block.set_mode(simModeCodeGen, 3);
  EXPECT_EQ(s->simMode, simModeCodeGen);
  EXPECT_EQ(s->simSubMode, 3);
  block.set_dialog_params({2, 0, 3});
  ASSERT_EQ(s->numDialogParams, 3);
  EXPECT_EQ(s->dialogParamFlags[2], 3u);
  block.set_host_extension(true);
  EXPECT_NE(s->hostExtension, nullptr);
}

TEST(HostBlockTest, RecordsEveryRequestAndAnswersTheHandle) {
  zqhost::BlockRegistry registry;
  HostBlock block(BlockShape{}, &registry);
  SFcnBlock* s = block.sfcn();
  ASSERT_NE(s->hostRequest, nullptr);

  double handle = 0.0;
  EXPECT_EQ(s->hostRequest(s, requestBlockHandle, 0, &handle), 0);
  EXPECT_SAME_DOUBLE(block.handle(), handle);

  unsigned char byte = 1;
  // The prepared answer belongs to one request code: the stack size request returns 7, while the
  // others still return 0.
  block.set_request_answer(requestStackSize, 7);
  EXPECT_EQ(s->hostRequest(s, requestCode197, 0, &byte), 0);
  byte = 0;  // the record keeps the value seen at the request
  EXPECT_EQ(s->hostRequest(s, requestStackSize, 4096, nullptr), 7);
  EXPECT_EQ(s->hostRequest(s, requestParameterNotice, 5, nullptr), 0);

  const std::vector<zqhost::HostRequest>& requests = block.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].code, requestBlockHandle);
  EXPECT_EQ(requests[0].ptrArg, &handle);
  // -1 means no byte was recorded, even though this request did pass a pointer; requestCode197
  // below records its byte, 1.
  EXPECT_EQ(requests[0].byteValue, -1);
  EXPECT_EQ(requests[1].code, requestCode197);
  EXPECT_EQ(requests[1].byteValue, 1);
  EXPECT_EQ(requests[2].intArg, 4096);
  EXPECT_EQ(requests[2].ptrArg, nullptr);
  EXPECT_EQ(requests[3].code, requestParameterNotice);
  EXPECT_EQ(requests[3].intArg, 5);
  EXPECT_EQ(block.requests_of(requestStackSize).size(), 1u);

  block.clear_requests();
  // With the service off the function pointer itself is null, so code under test has to check it
  // before calling.
  block.set_request_service(false);
  EXPECT_EQ(s->hostRequest, nullptr);
  EXPECT_TRUE(block.requests().empty());
}

TEST(HostBlockTest, TheHandleIsWrittenBytewiseWhereverThePointerPoints) {
  zqhost::BlockRegistry registry;
  HostBlock block(BlockShape{}, &registry);
  // Negative zero has its sign bit set, so a handle that was never written cannot pass for it: the
  // zeroed buffer would read back as +0.0.
  block.set_handle(-0.0);
  // Aligning the buffer for a double makes buffer + 1 certainly misaligned, and the extra byte
  // leaves room for all of the handle.
  alignas(double) unsigned char buffer[sizeof(double) + 1] = {};
  SFcnBlock* s = block.sfcn();
  s->hostRequest(s, requestBlockHandle, 0, buffer + 1);  // unaligned on purpose
  double written = 1.0;
  std::memcpy(&written, buffer + 1, sizeof written);
  EXPECT_SAME_DOUBLE(-0.0, written);
  EXPECT_EQ(buffer[0], 0);
}

TEST(BlockRegistryTest, FindsBlocksByTheirHandleBitForBit) {
  zqhost::BlockRegistry registry;
  HostBlock a(BlockShape{}, &registry);
  HostBlock b(BlockShape{}, &registry);
  EXPECT_SAME_DOUBLE(1000.25, a.handle());
  EXPECT_SAME_DOUBLE(1001.25, b.handle());
  EXPECT_EQ(registry.find(1000.25), &a);
  EXPECT_EQ(registry.find(1001.25), &b);
  EXPECT_EQ(registry.find(1000.0), nullptr);

  // A new handle replaces the old one in the registry, so 1001.25 finds nothing from here on.
  b.set_handle(0.0);
  EXPECT_EQ(registry.find(1001.25), nullptr);
  EXPECT_EQ(registry.find(0.0), &b);
  EXPECT_EQ(registry.find(-0.0), nullptr);  // another bit pattern
  {
    // 1001.25 is free again by now, yet the third block gets 1002.25. Leaving this scope destroys
    // the block and takes it out of the registry, so the size drops from 3 to 2.
    HostBlock c(BlockShape{}, &registry);
    EXPECT_SAME_DOUBLE(1002.25, c.handle());  // handles are never reused
    EXPECT_EQ(registry.size(), 3u);
  }
  EXPECT_EQ(registry.size(), 2u);
}

TEST(BlockRegistryTest, ABlockMayOutliveItsRegistry) {
  auto registry = std::make_unique<zqhost::BlockRegistry>();
  HostBlock block(BlockShape{}, registry.get());
  registry.reset();  // detaches the block; its destructor must not touch the registry
  EXPECT_SAME_DOUBLE(1000.25, block.handle());
}

TEST(ChartTableTest, ChartBlocksGetTheChartsPortWidths) {
  // The outputs leave out port 0. Widths count elements: chart 1's eighth input is the 2x2 Piii,
  // hence 4, and its tenth is the 2x1 K, hence 2.
  struct Case {
    int chart;
    std::vector<int> inputs;
    std::vector<int> outputs;
  };
  const Case cases[] = {
      {2, {1}, {1}},
      {21, {1}, {1}},
      {1, {1, 1, 1, 1, 1, 1, 1, 4, 1, 2, 1, 1}, {1, 1, 4, 1, 2, 1, 1}},
      {11, {1, 1, 1, 1, 1, 1, 1, 4, 1, 2, 1, 1}, {1, 1, 4, 1, 2, 1, 1}},
      {23, {1, 1, 1, 1, 1, 1, 4, 1, 2, 1, 1}, {4, 1, 2, 1, 1}},
      {29, {1, 1, 1, 1, 1, 1, 4, 1, 2, 1, 1}, {4, 1, 2, 1, 1}},
      {22, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
      {28, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
      {31, {1, 1, 1, 1, 1, 1}, {1, 1, 1}},
      {5, {1, 1, 1, 1, 1}, {1, 1}},
      {10, {1, 1, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1}},
      {30, {1}, {1}},
      {32, {1, 1}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    auto block = zqhost::make_chart_block(c.chart, nullptr);
    ASSERT_NE(block, nullptr);
    // Both counts are asserted before the loops index the port arrays. Chart 2 lists one output,
    // so its block must have two.
    ASSERT_EQ(block->num_inputs(), static_cast<int>(c.inputs.size()));
    ASSERT_EQ(block->num_outputs(), static_cast<int>(c.outputs.size()) + 1);
    for (size_t i = 0; i < c.inputs.size(); ++i) {
      EXPECT_EQ(block->sfcn()->inputPorts[i].width, c.inputs[i]);
    }
    for (size_t i = 0; i < c.outputs.size(); ++i) {
      EXPECT_EQ(block->sfcn()->outputPorts[i + 1].width, c.outputs[i]);
    }
    EXPECT_SAME_DOUBLE(static_cast<double>(c.chart), block->chart_number());
    EXPECT_EQ(block->model_name(), "Zorvek_Quelsim1");
    EXPECT_EQ(block->path(), "Zorvek_Quelsim1/Chart" + std::to_string(c.chart));
  }
  // The model has no chart 15; every other number from 1 to 32 is a chart.
  for (int missing : {0, 15, 33, -1, 1000}) {
    EXPECT_EQ(zqhost::find_chart_ports(missing), nullptr) << missing;
  }
  const zqhost::ChartTraits* deg = zqhost::find_chart_ports(16);
  ASSERT_NE(deg, nullptr);
  EXPECT_EQ(deg->inputs[0].name, "Deg");
  EXPECT_EQ(deg->outputs[0].name, "Rad");
  EXPECT_EQ(zqhost::find_chart_ports(19)->inputs[0].name, "Rad");
}

// The kinematics charts' data names in port order: c31 takes its angles first;
// in c5, c10 and c32 the outputs stand between the inputs in data order, but
// the ports count the inputs and the outputs apart.
TEST(ChartTableTest, KinematicsChartsNameTheirPortsInPortOrder) {
  struct Case {
    int chart;
    std::string_view family;
    std::vector<std::string_view> inputs;
    std::vector<std::string_view> outputs;
  };
  const Case cases[] = {
      {22, "rotation", {"ax", "ay", "az", "The", "Phi", "Psi"}, {"AX", "AY", "AZ"}},
      {28, "rotation", {"U", "V", "W", "The", "Phi", "Psi"}, {"VX", "VY", "VZ"}},
      {31, "rotation", {"Phi", "The", "Psi", "Vx", "Vy", "Vz"}, {"U", "V", "W"}},
      {5, "correction", {"The", "Phi", "Bx", "By", "Bz"}, {"Cxxx", "Cyyy"}},
      {10,
       "differencing",
       {"X", "Y", "Z", "Xo", "Yo", "Zo"},
       {"Vx", "Vy", "Vz", "Xold", "Yold", "Zold"}},
      {30, "clamp", {"u"}, {"y"}},
      {32, "clamp", {"W", "Z"}, {"Wz"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    const zqhost::ChartTraits* chart = zqhost::find_chart_ports(c.chart);
    ASSERT_NE(chart, nullptr);
    // Collecting the names first lets one comparison check their number, spelling and order
    // together.
    std::vector<std::string_view> inputs, outputs;
    for (const zqhost::ChartData& data : chart->inputs) inputs.push_back(data.name);
    for (const zqhost::ChartData& data : chart->outputs) outputs.push_back(data.name);
    EXPECT_EQ(inputs, c.inputs);
    EXPECT_EQ(outputs, c.outputs);
    EXPECT_EQ(chart->family, c.family);
  }
}

}  // namespace
