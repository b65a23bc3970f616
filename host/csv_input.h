// The input, output and truth tables of zq-host.
//
// Input CSV: a header naming the chart's inputs by their data names in any
// order, and optionally a time column "t"; an input of r x c takes the r*c
// columns NAME(i,j) (1-based; a 1x1 input may be written NAME or NAME(1,1)).
// Fields are separated by ','; in the header a comma inside parentheses or
// double quotes is part of the name (NAME(i,j) and "NAME(i,j)" both work).
// Lines end at LF, CR or CRLF, a UTF-8 byte-order mark at the start is
// skipped, and a line holds at most kMaxLineLength bytes (see line_reader.h).
// Blanks around a field (see field_text.h) are ignored, and so are
// blank lines. Every row has one field per header column, each a number as
// parse_double reads it. An input's "t" is finite and never smaller than the
// row before's. Errors name the line (1-based) and the column (1-based, with
// its header name), and quote the input's text as quote_text() does.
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

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "chart_table.h"
#include "line_reader.h"

namespace zqhost {

class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct InputRow {
  LineNumber line;                         // line number in the file
  std::optional<double> time;              // the "t" column, when there is one
  std::vector<std::vector<double>> ports;  // one buffer per input port, column-major
};

// The rows of a table as numbers, one per header column; blank lines are
// skipped. Throws InputError.
class TableReader {
 public:
  // `table` names the table in messages about the whole of it ("input").
  TableReader(LineReader& lines, const char* table) : lines_(lines), table_(table) {}

  // The header's column names: the first line that is not blank.
  const std::vector<std::string>& header();
  LineNumber header_line() const { return headerLine_; }
  // The next row's numbers; false at the end of the table.
  bool next_row(std::vector<double>& values);
  // The same into values[0 .. columns-1]; a row that fails leaves some of
  // them written.
  bool next_row(double* values);
  // The line of the row next_row gave last.
  LineNumber line() const { return lines_.line(); }
  // The field of column `column` is kept by every next_row (after the header):
  // kept_field() is its text in the row given last, valid until the next call,
  // and kept_prints_as_itself() whether prints_as_itself(kept_field()) holds.
  void keep_field(size_t column) { keptColumn_ = column; }
  std::string_view kept_field() const { return kept_; }
  bool kept_prints_as_itself() const { return keptPrints_; }
  // "line L, column C ('NAME')" for a column of the header.
  std::string where(LineNumber line, size_t column) const;

 private:
  // A column's latest field and its value: a field that repeats the one
  // above it (a constant input) is not read again. A column whose field
  // keeps changing is not compared for a while (`rest` rows), so that it
  // costs no copy and no compare at every row.
  struct Field {
    std::string text;
    double value = 0.0;
    bool watched = false;  // text and value hold the field of the row above
    bool prints = false;   // of the kept column: whether the text prints as itself
    uint8_t misses = 0;    // rows in a row whose field differed from the one above
    uint8_t rest = 0;      // rows left before the column is watched again
  };
  [[noreturn]] void wrong_count(std::string_view text) const;

  LineReader& lines_;
  const char* table_;
  std::vector<std::string> names_;
  std::vector<Field> fields_;
  LineNumber headerLine_ = 0;
  size_t keptColumn_ = static_cast<size_t>(-1);
  std::string_view kept_;
  bool keptPrints_ = false;
};

// Where a column of the input table goes: the time, or element `element`
// (column-major) of input port `port`.
struct InputColumn {
  bool time = false;
  int port = -1;
  int element = 0;
};

// The input table of `chart`, row by row.
class InputTable {
 public:
  // Reads and checks the header; throws InputError.
  InputTable(LineReader& lines, const ChartTraits& chart);

  // The next row into `row` (its buffers are reused); false at the end.
  // Throws InputError for a bad row or a time that is not finite or smaller
  // than the row before's.
  bool next(InputRow& row);

  // The same without an InputRow: the next row's numbers, one per column in
  // the file's order (values(), what columns() says of each); false at the
  // end. The row's line, its time and the time's text (valid until the next
  // call) stay until the next call.
  bool next_values();
  std::span<const InputColumn> columns() const { return columns_; }
  const double* values() const { return values_.data(); }
  LineNumber line() const { return line_; }
  bool has_time() const { return hasTime_; }
  double time() const { return time_; }
  std::string_view time_text() const { return reader_.kept_field(); }
  // Whether time_text() is what write_double writes for time() (see
  // prints_as_itself).
  bool time_prints_as_itself() const { return reader_.kept_prints_as_itself(); }

 private:
  const ChartTraits& chart_;
  TableReader reader_;
  std::vector<InputColumn> columns_;
  bool hasTime_ = false;
  size_t timeColumn_ = 0;
  std::optional<double> lastTime_;
  std::vector<double> values_;
  LineNumber line_ = 0;
  double time_ = 0.0;
};

// The whole input table of `chart` (every row in memory: for small tables).
std::vector<InputRow> read_input_table(std::istream& in, const ChartTraits& chart);

// Column names of a datum: NAME for 1x1, else NAME(i,j) in column-major order.
std::vector<std::string> column_names(const ChartData& data);

void write_output_header(std::string& out, const ChartTraits& chart);

// One compared column of a truth table: element `element` (column-major) of
// output `output` (0-based in the chart's output order, port output+1).
struct TruthColumn {
  std::string name;  // as the output CSV names it: NAME, or NAME(i,j) for a matrix
  int output;
  int element;
};

struct TruthRow {
  LineNumber line;
  double time;
  std::vector<double> values;  // one per TruthColumn
};

struct TruthTable {
  LineNumber headerLine;
  int timeColumn;                    // 0-based column of "t"
  std::vector<TruthColumn> columns;  // the other columns, in the file's order
  std::vector<TruthRow> rows;
};

// Reads the whole truth table for `chart`; throws InputError. A table without
// "t" or without any output column is refused.
TruthTable read_truth_table(ByteSource& source, const ChartTraits& chart);

// The one row whose time is exactly `time` (the same double); throws InputError
// naming the "t" column when there is none, or the line of a second one.
// `step` says which step the time is of, for the message.
const TruthRow& truth_row_at(const TruthTable& table, double time, const std::string& step);

}  // namespace zqhost
