// What a block's terminate leaves in the session's base workspace: a variable
// that is a real double of a given size with given bits, and a chart's whole
// export list taken from its ports.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "chart_facts.h"
#include "chart_ports.h"
#include "host_fixture.h"
#include "matlab_session.h"
#include "mex.h"

namespace zqcharttest {

// The base-workspace variable `name` is a real two-dimensional double of
// rows x cols holding exactly `values` (bit for bit, in storage order).
inline void expect_base_variable(zqhost::MatlabSession& session, const std::string& name,
                                 size_t rows, size_t cols, const std::vector<double>& values) {
  SCOPED_TRACE(name);
  const mxArray* value = session.get_variable("base", name);
  ASSERT_NE(value, nullptr);
  EXPECT_TRUE(mxIsDouble(value));
  EXPECT_FALSE(mxIsComplex(value));
  EXPECT_EQ(mxGetNumberOfDimensions(value), 2u);
  EXPECT_EQ(mxGetM(value), rows);
  EXPECT_EQ(mxGetN(value), cols);
  ASSERT_EQ(mxGetNumberOfElements(value), values.size());
  EXPECT_SAME_DOUBLES(values, std::span<const double>(mxGetPr(value), values.size()));
}

// The names of the chart's export list, in order.
inline std::vector<std::string> export_names(const zqfacts::ChartFacts& chart) {
  std::vector<std::string> names;
  for (const zqfacts::Export& e : chart.exports) names.push_back(e.variable);
  return names;
}

// The values an exported datum takes from the ports (inputs in input-port
// order, outputs in output-port order).
inline const std::vector<double>& exported_values(const zqfacts::ChartFacts& chart,
                                                  const zqfacts::Export& e,
                                                  const zqtest::PortValues& inputs,
                                                  const zqtest::PortValues& outputs) {
  const int port = zqfacts::port_of(chart, e.dataNumber);
  return chart.data[static_cast<size_t>(e.dataNumber)].scope == zqfacts::Scope::Input
             ? inputs.at(static_cast<size_t>(port))
             : outputs.at(static_cast<size_t>(port - 1));
}

// Every variable of the chart's export list holds its datum's port, sized as
// the datum.
inline void expect_exported_values(zqhost::MatlabSession& session, const zqfacts::ChartFacts& chart,
                                   const zqtest::PortValues& inputs,
                                   const zqtest::PortValues& outputs) {
  for (const zqfacts::Export& e : chart.exports) {
    const zqfacts::Datum& datum = chart.data[static_cast<size_t>(e.dataNumber)];
    expect_base_variable(session, e.variable, static_cast<size_t>(datum.rows),
                         static_cast<size_t>(datum.cols),
                         exported_values(chart, e, inputs, outputs));
  }
}

// The base workspace holds exactly the chart's export list, in order, each
// variable from its datum's port.
inline void expect_export(zqhost::MatlabSession& session, const zqfacts::ChartFacts& chart,
                          const zqtest::PortValues& inputs, const zqtest::PortValues& outputs) {
  EXPECT_EQ(session.variable_names("base"), export_names(chart));
  expect_exported_values(session, chart, inputs, outputs);
}

}  // namespace zqcharttest
