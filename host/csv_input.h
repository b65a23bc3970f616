// The input and output tables of zq-host.
//
// Input CSV: a header naming the chart's inputs by their data names in any
// order, and optionally a time column "t"; an input of r x c takes the r*c
// columns NAME(i,j) (1-based; a 1x1 input may be written NAME or NAME(1,1)).
// Fields are separated by ','; in the header a comma inside parentheses or
// double quotes is part of the name (NAME(i,j) and "NAME(i,j)" both work).
// Blanks around a field and a final '\r' are ignored, and so are blank lines. Every row has one
// field per header column, each a number as parse_double reads it. Errors name the line (1-based)
// and the column (1-based, with its header name).
//
// Output CSV: "t", then the outputs in port order (matrices as "NAME(i,j)" in
// column-major order, quoted for their comma), every value as format_double
// writes it.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "chart_table.h"

namespace zqhost {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputRow {
  int line;                                // line number in the file
  std::optional<double> time;              // the "t" column, when there is one
  std::vector<std::vector<double>> ports;  // one buffer per input port, column-major
};

// Reads the whole table for `chart`; throws InputError.
std::vector<InputRow> read_input_table(std::istream& in, const ChartTraits& chart);

// Column names of a datum: NAME for 1x1, else NAME(i,j) in column-major order.
std::vector<std::string> column_names(const ChartData& data);

void write_output_header(std::ostream& out, const ChartTraits& chart);
// One row: the time, then each output port's buffer (ports 1..m, in order).
void write_output_row(std::ostream& out, double time,
                      const std::vector<std::vector<double>>& outputs);

}  // namespace zqhost
