// The input, output and truth tables of zq-host.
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
//
// Truth CSV: the same syntax; a "t" column and columns named after the chart's
// outputs as the output CSV names them (NAME, or NAME(i,j) for an element of a
// matrix; a 1x1 output may be written NAME(1,1)), in any order. A row holds what
// the outputs should be at its time.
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

// One compared column of a truth table: element `element` (column-major) of
// output `output` (0-based in the chart's output order, port output+1).
struct TruthColumn {
  std::string name;  // as the output CSV names it: NAME, or NAME(i,j) for a matrix
  int output;
  int element;
};

struct TruthRow {
  int line;
  double time;
  std::vector<double> values;  // one per TruthColumn
};

struct TruthTable {
  int headerLine;
  int timeColumn;                    // 0-based column of "t"
  std::vector<TruthColumn> columns;  // the other columns, in the file's order
  std::vector<TruthRow> rows;
};

// Reads the whole truth table for `chart`; throws InputError. A table without
// "t" or without any output column is refused.
TruthTable read_truth_table(std::istream& in, const ChartTraits& chart);

// The one row whose time is exactly `time` (the same double); throws InputError
// naming the "t" column when there is none, or the line of a second one.
// `step` says which step the time is of, for the message.
const TruthRow& truth_row_at(const TruthTable& table, double time, const std::string& step);

}  // namespace zqhost
