#include <gtest/gtest.h>

#include <cmath>

#include "host_fixture.h"
#include "value_text.h"

namespace {

using zqhost::MxPtr;
using zqtest::call_matlab;

class RtwInfoTest : public zqtest::HostTest {
 protected:
  MxPtr preload(const char* machine = "Zorvek_Quelsim1") {
    MxPtr a(mxCreateString("Private"));
    MxPtr b(mxCreateString("preload_infomatman_for_rtw_optimization_info"));
    MxPtr c(mxCreateString(machine));
    MxPtr d(mxCreateString("Zorvek_Quelsim1"));
    zqtest::MatlabCall call = call_matlab("sf", 1, {a.get(), b.get(), c.get(), d.get()});
    EXPECT_FALSE(call.failed) << call.message;
    return std::move(call.results[0]);
  }
  zqtest::MatlabCall query(const mxArray* info, double chart, const char* name,
                           const char* checksum = "DhqQY2qGJicnD642AbU8C") {
    MxPtr a(mxCreateString("Private"));
    MxPtr b(mxCreateString("rtw_optimization_info"));
    MxPtr n(mxCreateDoubleScalar(chart));
    MxPtr c(mxCreateString(checksum));
    MxPtr p(mxCreateString(name));
    return call_matlab("sf", 1,
                       {a.get(), b.get(), const_cast<mxArray*>(info), n.get(), c.get(), p.get()});
  }
};

TEST_F(RtwInfoTest, PreloadGivesAnInformationArrayNamingTheModels) {
  MxPtr info = preload("Zorvek_Quelsim1");
  ASSERT_TRUE(mxIsStruct(info.get()));
  EXPECT_EQ(zqhost::char_text(mxGetField(info.get(), 0, "machineName")), "Zorvek_Quelsim1");
  EXPECT_EQ(zqhost::char_text(mxGetField(info.get(), 0, "mainMachineName")), "Zorvek_Quelsim1");
  ASSERT_EQ(session().rtw_info().calls().size(), 1u);
  const zqhost::RtwInfoCall& call = session().rtw_info().calls()[0];
  EXPECT_EQ(call.name, "preload_infomatman_for_rtw_optimization_info");
  EXPECT_EQ(call.args, (std::vector<std::string>{"'Zorvek_Quelsim1'", "'Zorvek_Quelsim1'"}));
}

TEST_F(RtwInfoTest, AnswersFromTheTableWithPerChartAnswersFirst) {
  MxPtr info = preload();
  zqhost::RtwInfoService& rtw = session().rtw_info();
  struct Default {
    const char* name;
    const char* answer;
  };
  const Default defaults[] = {
      {"chart_inlinable", "1"},
      {"RTWCG", "1"},
      {"gatewayCannotBeInlinedMultipleTimes", "0"},
      {"expressionable_inputs", "[]"},
      {"reusable_outputs", "[]"},
      {"dworkInfo", "[]"},
      {"machineDataVarInfo", "[]"},
      {"updateBuildInfo", "[]"},
  };
  for (const Default& d : defaults) {
    zqtest::MatlabCall call = query(info.get(), 2.0, d.name);
    ASSERT_FALSE(call.failed) << d.name << ": " << call.message;
    EXPECT_EQ(zqhost::value_text(call.results[0].get()), d.answer) << d.name;
  }

  rtw.set_answer("chart_inlinable", 0.0, 3.0);
  rtw.set_answer_row("expressionable_inputs", {1, 0, 1});
  EXPECT_EQ(zqhost::value_text(query(info.get(), 3.0, "chart_inlinable").results[0].get()), "0");
  EXPECT_EQ(zqhost::value_text(query(info.get(), 2.0, "chart_inlinable").results[0].get()), "1");
  EXPECT_EQ(zqhost::value_text(query(info.get(), 2.0, "expressionable_inputs").results[0].get()),
            "[1 0 1]");

  rtw.clear_answers();
  zqtest::MatlabCall none = query(info.get(), 2.0, "RTWCG");
  EXPECT_TRUE(none.failed);
  EXPECT_EQ(none.message, "sf: rtw_optimization_info has no answer for 'RTWCG'.");
}

TEST_F(RtwInfoTest, RecordsEveryQueryWithItsArguments) {
  MxPtr info = preload();
  session().rtw_info().clear_calls();
  query(info.get(), 12.0, "RTWCG");
  query(info.get(), 16.0, "updateBuildInfo", "ijQDBxw0X7PuGcYyaLbnBH");
  const std::vector<zqhost::RtwInfoCall>& calls = session().rtw_info().calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].name, "RTWCG");
  EXPECT_EQ(calls[0].infoMachine, "Zorvek_Quelsim1");
  EXPECT_SAME_DOUBLE(12.0, calls[0].chartNumber);
  EXPECT_EQ(calls[0].checksum, "DhqQY2qGJicnD642AbU8C");
  EXPECT_EQ(calls[1].args,
            (std::vector<std::string>{"<struct 1x1>", "16", "'ijQDBxw0X7PuGcYyaLbnBH'",
                                      "'updateBuildInfo'"}));
  EXPECT_EQ(session().rtw_info().calls_of("updateBuildInfo").size(), 1u);
}

TEST_F(RtwInfoTest, ACallNameCanBeMadeToFail) {
  MxPtr info = preload();
  zqhost::RtwInfoService& rtw = session().rtw_info();
  rtw.fail("reusable_outputs", "no reuse");
  rtw.fail("preload_infomatman_for_rtw_optimization_info");
  rtw.fail("RegisterMachineParentedDataDwork", "no dwork");
  zqtest::MatlabCall failed = query(info.get(), 2.0, "reusable_outputs");
  EXPECT_TRUE(failed.failed);
  EXPECT_EQ(failed.message, "no reuse");
  EXPECT_FALSE(query(info.get(), 2.0, "expressionable_inputs").failed);

  MxPtr a(mxCreateString("Private"));
  MxPtr b(mxCreateString("preload_infomatman_for_rtw_optimization_info"));
  MxPtr c(mxCreateString("Zorvek_Quelsim1"));
  zqtest::MatlabCall load = call_matlab("sf", 1, {a.get(), b.get(), c.get(), c.get()});
  EXPECT_TRUE(load.failed);
  EXPECT_EQ(load.message, "Simulated failure of the optimization information.");

  MxPtr reg(mxCreateString("RegisterMachineParentedDataDwork"));
  MxPtr n(mxCreateDoubleScalar(3.0));
  zqtest::MatlabCall dwork = call_matlab("sf", 0, {reg.get(), c.get(), n.get()});
  EXPECT_TRUE(dwork.failed);
  EXPECT_EQ(dwork.message, "no dwork");
  // Failed calls are recorded too.
  ASSERT_EQ(rtw.calls_of("RegisterMachineParentedDataDwork").size(), 1u);
  EXPECT_EQ(rtw.calls_of("RegisterMachineParentedDataDwork")[0].args,
            (std::vector<std::string>{"'Zorvek_Quelsim1'", "3"}));

  rtw.clear_failures();
  EXPECT_FALSE(query(info.get(), 2.0, "reusable_outputs").failed);
}

TEST_F(RtwInfoTest, MalformedQueriesAreMatlabErrors) {
  MxPtr info = preload();
  MxPtr a(mxCreateString("Private"));
  MxPtr b(mxCreateString("rtw_optimization_info"));
  MxPtr text(mxCreateString("2"));
  MxPtr n(mxCreateDoubleScalar(2.0));
  MxPtr p(mxCreateString("RTWCG"));
  const char* malformed =
      "sf: rtw_optimization_info expects the information, a chart number, a checksum and a "
      "property name.";
  EXPECT_EQ(
      call_matlab("sf", 1, {a.get(), b.get(), info.get(), text.get(), p.get(), p.get()}).message,
      malformed);
  EXPECT_EQ(call_matlab("sf", 1, {a.get(), b.get(), info.get(), n.get(), p.get()}).message,
            malformed);
  EXPECT_EQ(query(info.get(), 2.0, "no_such_property").message,
            "sf: rtw_optimization_info has no answer for 'no_such_property'.");
  MxPtr other(mxCreateString("something_else"));
  EXPECT_EQ(call_matlab("sf", 1, {a.get(), other.get()}).message,
            "sf: unknown private command 'something_else'.");
}

}  // namespace
