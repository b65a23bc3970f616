#include "csv_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <span>

#include "byte_source.h"
#include "field_text.h"
#include "number_text.h"
#include "quoted_text.h"

namespace zqhost {

namespace {

constexpr int kNoColumn = -1;

std::string_view unquote(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

// Header fields: a comma inside parentheses or double quotes belongs to the
// name (NAME(i,j), "NAME(i,j)"); the quotes themselves are dropped.
std::vector<std::string> split_header(std::string_view line) {
  std::vector<std::string> fields;
  size_t start = 0;
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')' && depth > 0) {
      --depth;
    } else if (c == ',' && depth == 0) {
      fields.emplace_back(unquote(trim_blanks(line.substr(start, i - start))));
      start = i + 1;
    }
  }
  fields.emplace_back(unquote(trim_blanks(line.substr(start))));
  return fields;
}

std::string where(LineNumber line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

std::string count_of_fields(size_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
}

// "Rad" or "Qangolo, ..., Piii(1,1), ...": the columns of a list of data.
std::string column_list(std::span<const ChartData> data) {
  std::string text;
  for (const ChartData& datum : data) {
    for (const std::string& name : column_names(datum)) {
      if (!text.empty()) text += ", ";
      text += name;
    }
  }
  return text;
}

bool read_index(std::string_view text, int& value) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  return ec == std::errc() && end == last && !text.empty();
}

// Parses NAME or NAME(i,j) against a list of data; false when it names none.
bool find_target(std::string_view name, std::span<const ChartData> data, InputColumn& target) {
  std::string_view base = name;
  int row = 1, col = 1;
  bool indexed = false;
  const size_t open = name.find('(');
  if (open != std::string_view::npos) {
    if (name.back() != ')') return false;
    std::string_view inside = name.substr(open + 1, name.size() - open - 2);
    const size_t comma = inside.find(',');
    if (comma == std::string_view::npos) return false;
    if (!read_index(trim_blanks(inside.substr(0, comma)), row) ||
        !read_index(trim_blanks(inside.substr(comma + 1)), col)) {
      return false;
    }
    base = name.substr(0, open);
    indexed = true;
  }
  for (size_t port = 0; port < data.size(); ++port) {
    const ChartData& datum = data[port];
    if (datum.name != base) continue;
    if (!indexed && datum.width() != 1) return false;  // a matrix needs its elements named
    if (row < 1 || row > datum.rows || col < 1 || col > datum.cols) return false;
    target.port = static_cast<int>(port);
    target.element = (row - 1) + (col - 1) * datum.rows;
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> column_names(const ChartData& data) {
  std::vector<std::string> names;
  if (data.width() == 1) {
    names.emplace_back(data.name);
    return names;
  }
  for (int c = 1; c <= data.cols; ++c) {
    for (int r = 1; r <= data.rows; ++r) {
      names.push_back(std::string(data.name) + "(" + std::to_string(r) + "," + std::to_string(c) +
                      ")");
    }
  }
  return names;
}

const std::vector<std::string>& TableReader::header() {
  std::string_view text;
  while (lines_.next(text)) {
    if (!trim_blanks(text).empty()) {
      headerLine_ = lines_.line();
      names_ = split_header(text);
      fields_.assign(names_.size(), Field{});
      return names_;
    }
  }
  throw InputError(std::string("the ") + table_ + " has no header line");
}

std::string TableReader::where(LineNumber line, size_t column) const {
  return zqhost::where(line, column) + " (" + quote_text(names_[column]) + ")";
}

bool TableReader::next_row(std::vector<double>& values) {
  values.resize(names_.size());
  return next_row(values.data());
}

// A row whose count of fields is wrong is told so before anything about its
// numbers.
void TableReader::wrong_count(std::string_view text) const {
  const size_t expected = names_.size();
  const size_t count = 1 + static_cast<size_t>(std::count(text.begin(), text.end(), ','));
  const LineNumber line = lines_.line();
  if (count < expected) {
    throw InputError(where(line, count) + ": " + count_of_fields(count) + ", expected " +
                     std::to_string(expected));
  }
  throw InputError(zqhost::where(line, expected) + ": " + count_of_fields(count) + ", expected " +
                   std::to_string(expected));
}

bool TableReader::next_row(double* values) {
  // A column is let rest after this many changed fields in a row, for this
  // many rows; then its field is kept once more to see whether it settled.
  constexpr uint8_t kMissesBeforeRest = 2;
  constexpr uint8_t kRestRows = 64;
  std::string_view text;
  while (lines_.next(text)) {
    if (text.empty() || (is_blank(text[0]) && trim_blanks(text).empty())) continue;
    const size_t expected = names_.size();
    const char* at = text.data();  // where the next field starts
    const char* const end = text.data() + text.size();
    bool more = true;  // whether a field starts there
    for (size_t column = 0; column < expected; ++column) {
      if (!more) wrong_count(text);
      const char* comma = static_cast<const char*>(std::memchr(at, ',', end - at));
      more = comma != nullptr;
      if (!more) comma = end;
      const std::string_view field =
          trim_blanks(std::string_view(at, static_cast<size_t>(comma - at)));
      at = more ? comma + 1 : end;
      const bool kept = column == keptColumn_;
      Field& seen = fields_[column];
      if (kept) kept_ = field;
      if (seen.watched) {
        if (field == seen.text) {
          values[column] = seen.value;
          if (kept) keptPrints_ = seen.prints;
          seen.misses = 0;
          continue;
        }
        seen.watched = false;
        if (++seen.misses >= kMissesBeforeRest) seen.rest = kRestRows;
      }
      bool prints = false;
      double value = 0.0;
      if (!(kept ? read_double(field, value, prints) : read_double(field, value))) {
        if (std::count(text.begin(), text.end(), ',') + 1 != static_cast<ptrdiff_t>(expected)) {
          wrong_count(text);
        }
        throw InputError(where(lines_.line(), column) + ": " + quote_text(field) +
                         " is not a number");
      }
      values[column] = value;
      keptPrints_ = kept ? prints : keptPrints_;
      if (seen.rest > 0) {
        --seen.rest;
      } else {
        seen.text.assign(field);
        seen.value = value;
        seen.prints = prints;
        seen.watched = true;
      }
    }
    if (more) wrong_count(text);
    return true;
  }
  return false;
}

InputTable::InputTable(LineReader& lines, const ChartTraits& chart)
    : chart_(chart), reader_(lines, "input") {
  const std::vector<std::string>& header = reader_.header();
  const LineNumber headerLine = reader_.header_line();
  std::vector<std::vector<bool>> covered(chart.inputs.size());
  for (size_t port = 0; port < chart.inputs.size(); ++port) {
    covered[port].assign(static_cast<size_t>(chart.inputs[port].width()), false);
  }
  values_.resize(header.size());
  for (size_t column = 0; column < header.size(); ++column) {
    const std::string& name = header[column];
    InputColumn target;
    if (name == "t") {
      if (hasTime_) throw InputError(where(headerLine, column) + ": duplicate column 't'");
      hasTime_ = true;
      timeColumn_ = column;
      reader_.keep_field(column);
      columns_.push_back({true, kNoColumn, 0});
      continue;
    }
    if (!find_target(name, chart.inputs, target)) {
      throw InputError(where(headerLine, column) + ": unknown column " + quote_text(name) +
                       " (chart " + std::to_string(chart.number) + " takes: t, " +
                       column_list(chart.inputs) + ")");
    }
    auto element = covered[static_cast<size_t>(target.port)].begin() + target.element;
    if (*element) {
      throw InputError(where(headerLine, column) + ": duplicate column " + quote_text(name));
    }
    *element = true;
    columns_.push_back({false, target.port, target.element});
  }
  for (size_t port = 0; port < chart.inputs.size(); ++port) {
    const std::vector<std::string> names = column_names(chart.inputs[port]);
    for (size_t element = 0; element < names.size(); ++element) {
      if (!covered[port][element]) {
        throw InputError("line " + std::to_string(headerLine) + ": missing input column '" +
                         names[element] + "'");
      }
    }
  }
}

bool InputTable::next_values() {
  if (!reader_.next_row(values_.data())) return false;
  line_ = reader_.line();
  if (hasTime_) {
    const double time = values_[timeColumn_];
    if (!std::isfinite(time)) {
      throw InputError(reader_.where(line_, timeColumn_) + ": " + quote_text(reader_.kept_field()) +
                       " is not a finite time");
    }
    if (lastTime_ && time < *lastTime_) {
      throw InputError(reader_.where(line_, timeColumn_) + ": t = " + format_double(time) +
                       " comes before the previous row's t = " + format_double(*lastTime_) +
                       " (time does not run backwards)");
    }
    lastTime_ = time;
    time_ = time;
  }
  return true;
}

bool InputTable::next(InputRow& row) {
  if (!next_values()) return false;
  row.line = line_;
  row.time.reset();
  if (hasTime_) row.time = time_;
  row.ports.resize(chart_.inputs.size());
  for (size_t port = 0; port < chart_.inputs.size(); ++port) {
    row.ports[port].resize(static_cast<size_t>(chart_.inputs[port].width()));
  }
  for (size_t column = 0; column < values_.size(); ++column) {
    const InputColumn& target = columns_[column];
    if (!target.time) {
      row.ports[static_cast<size_t>(target.port)][static_cast<size_t>(target.element)] =
          values_[column];
    }
  }
  return true;
}

std::vector<InputRow> read_input_table(std::istream& in, const ChartTraits& chart) {
  StreamSource source(in);
  LineReader lines(source);
  InputTable table(lines, chart);
  std::vector<InputRow> rows;
  InputRow row;
  while (table.next(row)) rows.push_back(row);
  return rows;
}

TruthTable read_truth_table(ByteSource& source, const ChartTraits& chart) {
  LineReader lines(source);
  TableReader reader(lines, "truth file");
  const std::vector<std::string>& header = reader.header();
  TruthTable table{reader.header_line(), kNoColumn, {}, {}};

  std::vector<std::vector<bool>> covered(chart.outputs.size());
  for (size_t port = 0; port < chart.outputs.size(); ++port) {
    covered[port].assign(static_cast<size_t>(chart.outputs[port].width()), false);
  }
  for (size_t column = 0; column < header.size(); ++column) {
    const std::string& name = header[column];
    InputColumn target;
    if (name == "t") {
      if (table.timeColumn != kNoColumn) {
        throw InputError(where(table.headerLine, column) + ": duplicate column 't'");
      }
      table.timeColumn = static_cast<int>(column);
      continue;
    }
    if (!find_target(name, chart.outputs, target)) {
      throw InputError(where(table.headerLine, column) + ": unknown column " + quote_text(name) +
                       " (chart " + std::to_string(chart.number) +
                       " outputs: " + column_list(chart.outputs) + ")");
    }
    auto element = covered[static_cast<size_t>(target.port)].begin() + target.element;
    if (*element) {
      throw InputError(where(table.headerLine, column) + ": duplicate column " + quote_text(name));
    }
    *element = true;
    const ChartData& output = chart.outputs[static_cast<size_t>(target.port)];
    table.columns.push_back(
        {column_names(output)[static_cast<size_t>(target.element)], target.port, target.element});
  }
  if (table.timeColumn == kNoColumn) {
    throw InputError("line " + std::to_string(table.headerLine) + ": no column 't'");
  }
  if (table.columns.empty()) {
    throw InputError("line " + std::to_string(table.headerLine) +
                     ": no output column beside 't' (chart " + std::to_string(chart.number) +
                     " outputs: " + column_list(chart.outputs) + ")");
  }

  std::vector<double> values;
  while (reader.next_row(values)) {
    TruthRow row{reader.line(), values[static_cast<size_t>(table.timeColumn)], {}};
    for (size_t column = 0; column < values.size(); ++column) {
      if (static_cast<int>(column) != table.timeColumn) row.values.push_back(values[column]);
    }
    table.rows.push_back(std::move(row));
  }
  return table;
}

const TruthRow& truth_row_at(const TruthTable& table, double time, const std::string& step) {
  const TruthRow* found = nullptr;
  for (const TruthRow& row : table.rows) {
    if (row.time != time) continue;
    if (found != nullptr) {
      throw InputError(where(row.line, static_cast<size_t>(table.timeColumn)) +
                       " ('t'): a second row at t = " + format_double(time) +
                       " (the first is on line " + std::to_string(found->line) + ")");
    }
    found = &row;
  }
  if (found == nullptr) {
    throw InputError("column " + std::to_string(table.timeColumn + 1) +
                     " ('t'): no row at t = " + format_double(time) + ", the time of " + step);
  }
  return *found;
}

void write_output_header(std::string& out, const ChartTraits& chart) {
  out += 't';
  for (const ChartData& data : chart.outputs) {
    for (const std::string& name : column_names(data)) {
      // NAME(i,j) holds a comma: quoted, so that CSV readers keep it one column.
      if (data.width() == 1) {
        out += ',' + name;
      } else {
        out += ",\"" + name + '"';
      }
    }
  }
  out += '\n';
}

}  // namespace zqhost
