// The identity values of c1, c6 and c11: S-function checksum words and text,
// chart checksum, autoinheritance description, resolved functions, the
// simulation-state description text and the dispatcher's message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "all_chart_traits.h"
#include "attitude_test_support.h"
#include "chart_entries.h"
#include "chart_layout.h"
#include "chart_roles.h"
#include "sf_rtw_info.h"

namespace zqcharttest {
namespace {

struct Identity {
  int chart;
  uint32_t sfunWords[4];
  const char* sfunChecksum;
  uint32_t chartWords[4];
  const char* autoinheritanceChecksum;
  const char* varInfoText;
};

const char* const kVarInfoC1 =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
    "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],"
    "T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"is_active_c1_Zorvek_Quelsim1\",}}";
const char* const kVarInfoC6 =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
    "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],"
    "T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"is_active_c6_Zorvek_Quelsim1\",}}";
const char* const kVarInfoC11 =
    "100 S1x8'type','srcId','name','auxInfo'{{M[1],M[5],T\"Angolo\",},{M[1],M[27],T\"Atan\",},"
    "{M[1],M[30],T\"K1\",},{M[1],M[28],T\"P\",},{M[1],M[32],T\"angle1\",},{M[1],M[29],"
    "T\"bias1\",},{M[1],M[31],T\"y1\",},{M[8],M[0],T\"is_active_c11_Zorvek_Quelsim1\",}}";

const Identity kIdentities[] = {
    {1,
     {573745200u, 4098850807u, 1430704748u, 3506501701u},
     "xpWRUr9LQQETXM0mLprBd",
     {0x1A25A473u, 0xFBDBDC6Du, 0xEED5A0EBu, 0xB620B867u},
     "2J2krS0SNA8Kffv2gYZvY",
     kVarInfoC1},
    {6,
     {1379799003u, 258496196u, 840939589u, 717204968u},
     "ISL2U7M5LT0hkRBg77msD",
     {0x453E9534u, 0x8E772F84u, 0x80C0BD27u, 0x81FCC2A1u},
     "gEUHybcnkAUl0lk0MTNA8B",
     kVarInfoC6},
    {11,
     {2422316829u, 239684761u, 2496315302u, 1054954123u},
     "PRLYBoyjJXBJV3rgXXFAhG",
     {0x13C25EEBu, 0x5D05BB28u, 0x55DD4A97u, 0xB6762689u},
     "vHeTFZGxE0deSTr50wQIgF",
     kVarInfoC11},
};

const char* var_info_text(int chart) {
  switch (chart) {
    case 1:
      return zq_chart::ChartLayout<1>::kVarInfoText.c_str();
    case 6:
      return zq_chart::ChartLayout<6>::kVarInfoText.c_str();
    case 11:
      return zq_chart::ChartLayout<11>::kVarInfoText.c_str();
  }
  return "";
}

class AttitudeIdentityTest : public ChartTest, public ::testing::WithParamInterface<Identity> {
 protected:
  const ChartEntries& entries() {
    const ChartEntries* e = zq_chart_entries(GetParam().chart);
    EXPECT_NE(e, nullptr);
    static const ChartEntries none{};
    return e == nullptr ? none : *e;
  }
};

TEST_P(AttitudeIdentityTest, SetUpWritesTheChartsWordsAndAsksUnderItsOwnText) {
  const Identity id = GetParam();
  HostBlock& block = chart_block(id.chart);
  block.set_mode(simModeExternal, 0);
  ASSERT_TRUE(zqhost::set_up(block).ok());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(block.sfcn()->sfcnChecksum[i], id.sfunWords[i]) << i;
  bool asked = false;
  for (const zqhost::RtwInfoCall& c : session().rtw_info().calls()) {
    if (std::isnan(c.chartNumber)) continue;
    asked = true;
    EXPECT_EQ(c.chartNumber, static_cast<double>(id.chart)) << c.name;
    EXPECT_EQ(c.checksum, id.sfunChecksum) << c.name;
  }
  EXPECT_TRUE(asked);
  // Input port records 0..11 and output port records 1..7 are the chart's.
  for (int k = 0; k < 12; ++k) EXPECT_NE(block.sfcn()->inputPorts[k].portFlags & (1u << 14), 0u);
  for (int k = 1; k <= 7; ++k) EXPECT_NE(block.sfcn()->outputPorts[k].portFlags & (1u << 18), 0u);
  EXPECT_EQ(block.sfcn()->outputPorts[0].portFlags, 0u);
  EXPECT_STREQ(entries().checksumString(), id.sfunChecksum);
  EXPECT_EQ(std::string(id.sfunChecksum).size(), id.chart == 11 ? 22u : 21u);
}

TEST_P(AttitudeIdentityTest, InlinableSetUpMarksTwelveInputsAndSevenOutputs) {
  const Identity id = GetParam();
  HostBlock& block = chart_block(id.chart);
  block.set_mode(simModeCodeGen, 1);
  // One answer per port, each port's own: the runtime accepts an answer only
  // of the count the chart passes.
  const std::vector<double> expressionable = {1, 0, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1};
  const std::vector<double> reusable = {0, 1, 1, 0, 1, 0, 1};
  session().rtw_info().set_answer_row("expressionable_inputs", expressionable);
  session().rtw_info().set_answer_row("reusable_outputs", reusable);
  const zqhost::MethodResult result = zqhost::set_up(block);
  ASSERT_TRUE(result.ok()) << result.failure();
  const SFcnBlock* s = block.sfcn();
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ((s->inputPorts[k].portFlags & kPortExpressionableFlag) != 0,
              expressionable[static_cast<size_t>(k)] != 0)
        << "input port " << k;
  }
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ((s->outputPorts[k + 1].portFlags & kPortReusableFlag) != 0,
              reusable[static_cast<size_t>(k)] != 0)
        << "output port " << k + 1;
  }
  EXPECT_EQ(s->outputPorts[0].portFlags, 0u);
}

TEST_P(AttitudeIdentityTest, ChartChecksumWords) {
  const Identity id = GetParam();
  zqhost::MxPtr words(mxCreateDoubleMatrix(1, 4, mxREAL));
  mxArray* slots[1] = {words.get()};
  entries().fillChartChecksum(slots);
  for (int i = 0; i < 4; ++i) {
    EXPECT_SAME_DOUBLE(static_cast<double>(id.chartWords[i]), mxGetPr(words.get())[i]) << i;
  }
}

TEST_P(AttitudeIdentityTest, AutoinheritanceDescribesTwelveInputsAndSevenOutputs) {
  const Identity id = GetParam();
  EXPECT_STREQ(entries().autoinheritanceChecksum, id.autoinheritanceChecksum);
  zqhost::MxPtr info(entries().buildAutoinheritanceInfo());
  ASSERT_NE(info, nullptr);
  char text[64] = {};
  mxGetString(mxGetField(info.get(), 0, "checksum"), text, sizeof text);
  EXPECT_STREQ(text, id.autoinheritanceChecksum);
  const auto sizes = [](const mxArray* ports) {
    std::vector<std::vector<double>> out;
    for (size_t k = 0; k < mxGetNumberOfElements(ports); ++k) {
      const mxArray* size = mxGetField(ports, k, "size");
      out.push_back({mxGetPr(size)[0], mxGetPr(size)[1]});
      EXPECT_EQ(mxGetScalar(mxGetField(mxGetField(ports, k, "type"), 0, "base")), 10.0);
      EXPECT_EQ(mxGetScalar(mxGetField(ports, k, "complexity")), 0.0);
    }
    return out;
  };
  const mxArray* inputs = mxGetField(info.get(), 0, "inputs");
  const mxArray* outputs = mxGetField(info.get(), 0, "outputs");
  ASSERT_NE(inputs, nullptr);
  ASSERT_NE(outputs, nullptr);
  EXPECT_EQ(mxGetM(inputs), 1u);
  EXPECT_EQ(mxGetM(outputs), 1u);
  using Sizes = std::vector<std::vector<double>>;
  const std::vector<double> s{1, 1}, m{2, 2}, c{2, 1};
  EXPECT_EQ(sizes(inputs), (Sizes{s, s, s, s, s, s, s, m, s, c, s, s}));
  EXPECT_EQ(sizes(outputs), (Sizes{s, s, m, s, c, s, s}));
}

TEST_P(AttitudeIdentityTest, NineResolvedFunctions) {
  zqhost::MxPtr info(entries().buildNameCaptureInfo());
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(mxGetM(info.get()), 9u);
  ASSERT_EQ(mxGetN(info.get()), 1u);
  const std::string lib = "[ILXE]$matlabroot$/toolbox/eml/lib/matlab/";
  const struct {
    std::string context, name, resolved;
    uint32_t fileTimeLo, mFileTimeLo;
  } expected[9] = {
      {"", "atan2", lib + "elfun/atan2.m", 1343830372u, 0u},
      {lib + "elfun/atan2.m", "eml_scalar_eg", lib + "eml/eml_scalar_eg.m", 1286818796u, 0u},
      {lib + "elfun/atan2.m", "eml_scalexp_alloc", lib + "eml/eml_scalexp_alloc.m", 1352424860u,
       0u},
      {lib + "elfun/atan2.m", "eml_scalar_atan2", lib + "elfun/eml_scalar_atan2.m", 1286818720u,
       0u},
      {"", "mtimes", lib + "ops/mtimes.m", 1289519692u, 0u},
      {"", "mrdivide", lib + "ops/mrdivide.p", 1357951548u, 1319729966u},
      {lib + "ops/mrdivide.p", "rdivide", lib + "ops/rdivide.m", 1346510388u, 0u},
      {lib + "ops/rdivide.m", "eml_scalexp_compatible", lib + "eml/eml_scalexp_compatible.m",
       1286818796u, 0u},
      {lib + "ops/rdivide.m", "eml_div", lib + "eml/eml_div.m", 1313347810u, 0u},
  };
  const auto text = [&](size_t k, const char* field) {
    const mxArray* value = mxGetField(info.get(), k, field);
    EXPECT_TRUE(value != nullptr && mxIsChar(value)) << field << " " << k;
    if (value == nullptr) return std::string("<missing>");
    std::string out(mxGetNumberOfElements(value) + 1, '\0');
    mxGetString(value, out.data(), out.size());
    out.resize(mxGetNumberOfElements(value));
    return out;
  };
  const auto word = [&](size_t k, const char* field) {
    const mxArray* value = mxGetField(info.get(), k, field);
    EXPECT_TRUE(value != nullptr && mxIsUint32(value)) << field << " " << k;
    return value == nullptr ? 0xFFFFFFFFu : *static_cast<const uint32_t*>(mxGetData(value));
  };
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(text(k, "context"), expected[k].context) << k;
    EXPECT_EQ(text(k, "name"), expected[k].name) << k;
    EXPECT_EQ(text(k, "dominantType"), "double") << k;
    EXPECT_EQ(text(k, "resolved"), expected[k].resolved) << k;
    EXPECT_EQ(word(k, "fileTimeLo"), expected[k].fileTimeLo) << k;
    EXPECT_EQ(word(k, "fileTimeHi"), 0u) << k;
    EXPECT_EQ(word(k, "mFileTimeLo"), expected[k].mFileTimeLo) << k;
    EXPECT_EQ(word(k, "mFileTimeHi"), 0u) << k;
  }
}

TEST_P(AttitudeIdentityTest, SimulationStateDescriptionText) {
  EXPECT_STREQ(var_info_text(GetParam().chart), GetParam().varInfoText);
}

TEST_P(AttitudeIdentityTest, DispatcherNamesItselfForAnUnknownMethod) {
  const Identity id = GetParam();
  HostBlock& block = chart_block(id.chart);
  const std::string message =
      raised_message([&] { entries().methodDispatcher(block.sfcn(), 104, nullptr); });
  EXPECT_EQ(message, "Stateflow Internal Error:\nError calling c" + std::to_string(id.chart) +
                         "_Zorvek_Quelsim1_method_dispatcher.\nCan't handle method 104.\n");
}

INSTANTIATE_TEST_SUITE_P(Charts, AttitudeIdentityTest, ::testing::ValuesIn(kIdentities),
                         [](const ::testing::TestParamInfo<Identity>& param) {
                           return "c" + std::to_string(param.param.chart);
                         });

}  // namespace
}  // namespace zqcharttest
