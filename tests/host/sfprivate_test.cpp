#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host_fixture.h"
#include "value_text.h"

namespace {

using zqhost::MxPtr;
using zqtest::call_matlab;

class SfprivateTest : public zqtest::HostTest {
 protected:
  zqtest::MatlabCall machine_and_chart(double handle, int nlhs = 2) {
    MxPtr command(mxCreateString("get_machine_and_chart_file_number"));
    MxPtr h(mxCreateDoubleScalar(handle));
    return call_matlab("sfprivate", nlhs, {command.get(), h.get()});
  }
  zqtest::MatlabCall specialization(double handle) {
    MxPtr command(mxCreateString("get_sfun_block_specialization"));
    MxPtr h(mxCreateDoubleScalar(handle));
    MxPtr flag(mxCreateDoubleScalar(1.0));
    return call_matlab("sfprivate", 1, {command.get(), h.get(), flag.get()});
  }
};

TEST_F(SfprivateTest, AnswersForTheBlockRegisteredUnderTheHandle) {
  zqhost::HostBlock& first = chart_block(2);
  zqhost::HostBlock& second = chart_block(16, "Zorvek_Quelsim1/Sub/Deg2Rad");
  EXPECT_NE(first.handle(), second.handle());

  zqtest::MatlabCall a = machine_and_chart(first.handle());
  ASSERT_FALSE(a.failed) << a.message;
  EXPECT_EQ(zqhost::char_text(a.results[0].get()), "Zorvek_Quelsim1");
  EXPECT_SAME_DOUBLE(2.0, mxGetScalar(a.results[1].get()));

  zqtest::MatlabCall b = machine_and_chart(second.handle());
  ASSERT_FALSE(b.failed) << b.message;
  EXPECT_SAME_DOUBLE(16.0, mxGetScalar(b.results[1].get()));

  zqtest::MatlabCall text = specialization(second.handle());
  ASSERT_FALSE(text.failed) << text.message;
  EXPECT_EQ(zqhost::char_text(text.results[0].get()), "Zorvek_Quelsim1/Sub/Deg2Rad");

  second.set_specialization("c16-specialization");
  EXPECT_EQ(zqhost::char_text(specialization(second.handle()).results[0].get()),
            "c16-specialization");
}

// Tests of the module's routing need foreign names and odd chart numbers; the
// host reports them as set, bit for bit.
TEST_F(SfprivateTest, ReportsConfiguredModelNamesAndChartNumbersUnchanged) {
  zqhost::HostBlock& block = chart_block(2);
  const double numbers[] = {15.0,
                            0.0,
                            33.0,
                            2.9,
                            -0.0,
                            1e300,
                            std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
  for (double number : numbers) {
    block.set_chart_number(number);
    zqtest::MatlabCall call = machine_and_chart(block.handle());
    ASSERT_FALSE(call.failed) << call.message;
    EXPECT_SAME_DOUBLE(number, mxGetScalar(call.results[1].get()));
  }
  for (const char* name : {"zorvek_quelsim1", "Zorvek_Quelsim1x", "", "Other"}) {
    block.set_model_name(name);
    EXPECT_EQ(zqhost::char_text(machine_and_chart(block.handle()).results[0].get()), name);
  }
  // One result only is fine (MATLAB gives the first); three are not.
  EXPECT_FALSE(machine_and_chart(block.handle(), 1).failed);
  zqtest::MatlabCall three = machine_and_chart(block.handle(), 3);
  EXPECT_TRUE(three.failed);
  EXPECT_EQ(three.message,
            "sfprivate: too many output arguments for get_machine_and_chart_file_number.");
}

TEST_F(SfprivateTest, UnknownHandlesAndMalformedArgumentsAreMatlabErrors) {
  zqhost::HostBlock& block = chart_block(2);
  zqtest::MatlabCall unknown = machine_and_chart(block.handle() + 1.0);
  EXPECT_TRUE(unknown.failed);
  EXPECT_EQ(unknown.message, "sfprivate: no block has the handle 1001.25.");
  EXPECT_TRUE(machine_and_chart(std::nan("")).failed);
  EXPECT_TRUE(specialization(0.0).failed);

  MxPtr command(mxCreateString("get_machine_and_chart_file_number"));
  MxPtr textHandle(mxCreateString("1000.25"));
  MxPtr pair(mxCreateDoubleMatrix(1, 2, mxREAL));
  MxPtr handle(mxCreateDoubleScalar(block.handle()));
  MxPtr unknownCommand(mxCreateString("get_everything"));
  struct Case {
    std::vector<mxArray*> args;
    const char* message;
  };
  const Case cases[] = {
      {{}, "sfprivate: the first argument must name a command."},
      {{handle.get()}, "sfprivate: the first argument must name a command."},
      {{unknownCommand.get(), handle.get()}, "sfprivate: unknown command 'get_everything'."},
      {{command.get()}, "sfprivate: get_machine_and_chart_file_number expects 1 arguments."},
      {{command.get(), handle.get(), handle.get()},
       "sfprivate: get_machine_and_chart_file_number expects 1 arguments."},
      {{command.get(), textHandle.get()},
       "sfprivate: a block handle must be a real double scalar."},
      {{command.get(), pair.get()}, "sfprivate: a block handle must be a real double scalar."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    zqtest::MatlabCall call = call_matlab("sfprivate", 2, c.args);
    EXPECT_TRUE(call.failed);
    EXPECT_EQ(call.message, c.message);
  }
}

TEST_F(SfprivateTest, ADestroyedBlockIsNoLongerKnown) {
  const double handle = [&] {
    zqhost::HostBlock own(zqhost::BlockShape{}, &session().blocks());
    EXPECT_FALSE(machine_and_chart(own.handle()).failed);
    return own.handle();
  }();
  EXPECT_TRUE(machine_and_chart(handle).failed);
  EXPECT_EQ(session().blocks().size(), 0u);
}

}  // namespace
