#include "csv_input.h"

#include <charconv>

#include "number_text.h"

namespace zqhost {

namespace {

constexpr int kNoColumn = -1;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

std::vector<std::string_view> split_fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const size_t comma = line.find(',');
    fields.push_back(trim(line.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    line.remove_prefix(comma + 1);
  }
  return fields;
}

std::string_view unquote(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
    field = field.substr(1, field.size() - 2);
  }
  return field;
}

// Header fields: a comma inside parentheses or double quotes belongs to the
// name (NAME(i,j), "NAME(i,j)"); the quotes themselves are dropped.
std::vector<std::string_view> split_header(std::string_view line) {
  std::vector<std::string_view> fields;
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
      fields.push_back(unquote(trim(line.substr(start, i - start))));
      start = i + 1;
    }
  }
  fields.push_back(unquote(trim(line.substr(start))));
  return fields;
}

std::string where(int line, size_t column) {
  return "line " + std::to_string(line) + ", column " + std::to_string(column + 1);
}

// "t, Rad" or "t, Qangolo, ..., Piii(1,1), ...": the columns a chart takes.
std::string accepted_columns(const ChartTraits& chart) {
  std::string text = "t";
  for (const ChartData& data : chart.inputs) {
    for (const std::string& name : column_names(data)) text += ", " + name;
  }
  return text;
}

// Where one header column goes: the time, or element `element` of input `port`.
struct ColumnTarget {
  bool time = false;
  int port = kNoColumn;
  int element = 0;
};

bool read_index(std::string_view text, int& value) {
  const char* last = text.data() + text.size();
  auto [end, ec] = std::from_chars(text.data(), last, value);
  return ec == std::errc() && end == last && !text.empty();
}

// Parses NAME or NAME(i,j) against the chart's inputs; false when it names none.
bool find_target(std::string_view name, const ChartTraits& chart, ColumnTarget& target) {
  std::string_view base = name;
  int row = 1, col = 1;
  bool indexed = false;
  const size_t open = name.find('(');
  if (open != std::string_view::npos) {
    if (name.back() != ')') return false;
    std::string_view inside = name.substr(open + 1, name.size() - open - 2);
    const size_t comma = inside.find(',');
    if (comma == std::string_view::npos) return false;
    if (!read_index(trim(inside.substr(0, comma)), row) ||
        !read_index(trim(inside.substr(comma + 1)), col)) {
      return false;
    }
    base = name.substr(0, open);
    indexed = true;
  }
  for (size_t port = 0; port < chart.inputs.size(); ++port) {
    const ChartData& data = chart.inputs[port];
    if (data.name != base) continue;
    if (!indexed && data.width() != 1) return false;  // a matrix needs its elements named
    if (row < 1 || row > data.rows || col < 1 || col > data.cols) return false;
    target.port = static_cast<int>(port);
    target.element = (row - 1) + (col - 1) * data.rows;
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

std::vector<InputRow> read_input_table(std::istream& in, const ChartTraits& chart) {
  std::string text;
  int lineNumber = 0;
  std::vector<ColumnTarget> columns;
  std::vector<std::string> headerNames;
  int headerLine = 0;

  // Header: the first line that is not blank.
  while (std::getline(in, text)) {
    ++lineNumber;
    if (!trim(text).empty()) break;
  }
  if (trim(text).empty()) throw InputError("the input has no header line");
  headerLine = lineNumber;
  std::vector<std::vector<bool>> covered(chart.inputs.size());
  for (size_t port = 0; port < chart.inputs.size(); ++port) {
    covered[port].assign(static_cast<size_t>(chart.inputs[port].width()), false);
  }
  bool haveTime = false;
  const std::vector<std::string_view> header = split_header(text);
  for (size_t column = 0; column < header.size(); ++column) {
    const std::string_view name = header[column];
    ColumnTarget target;
    if (name == "t") {
      if (haveTime) throw InputError(where(headerLine, column) + ": duplicate column 't'");
      haveTime = true;
      target.time = true;
    } else if (!find_target(name, chart, target)) {
      throw InputError(where(headerLine, column) + ": unknown column '" + std::string(name) +
                       "' (chart " + std::to_string(chart.number) +
                       " takes: " + accepted_columns(chart) + ")");
    } else {
      auto element = covered[static_cast<size_t>(target.port)].begin() + target.element;
      if (*element) {
        throw InputError(where(headerLine, column) + ": duplicate column '" + std::string(name) +
                         "'");
      }
      *element = true;
    }
    columns.push_back(target);
    headerNames.emplace_back(name);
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

  std::vector<InputRow> rows;
  while (std::getline(in, text)) {
    ++lineNumber;
    if (trim(text).empty()) continue;
    const std::vector<std::string_view> fields = split_fields(text);
    if (fields.size() != columns.size()) {
      throw InputError("line " + std::to_string(lineNumber) + ": " + std::to_string(fields.size()) +
                       " fields, expected " + std::to_string(columns.size()));
    }
    InputRow row{lineNumber, std::nullopt, {}};
    for (const ChartData& data : chart.inputs) {
      row.ports.emplace_back(static_cast<size_t>(data.width()), 0.0);
    }
    for (size_t column = 0; column < fields.size(); ++column) {
      const std::optional<double> value = parse_double(fields[column]);
      if (!value) {
        throw InputError(where(lineNumber, column) + " ('" + headerNames[column] + "'): '" +
                         std::string(fields[column]) + "' is not a number");
      }
      const ColumnTarget& target = columns[column];
      if (target.time) {
        row.time = *value;
      } else {
        row.ports[static_cast<size_t>(target.port)][static_cast<size_t>(target.element)] = *value;
      }
    }
    rows.push_back(std::move(row));
  }
  if (in.bad()) throw InputError("the input could not be read");
  return rows;
}

void write_output_header(std::ostream& out, const ChartTraits& chart) {
  out << 't';
  for (const ChartData& data : chart.outputs) {
    for (const std::string& name : column_names(data)) {
      // NAME(i,j) holds a comma: quoted, so that CSV readers keep it one column.
      if (data.width() == 1) {
        out << ',' << name;
      } else {
        out << ",\"" << name << '"';
      }
    }
  }
  out << '\n';
}

void write_output_row(std::ostream& out, double time,
                      const std::vector<std::vector<double>>& outputs) {
  out << format_double(time);
  for (const std::vector<double>& port : outputs) {
    for (double value : port) out << ',' << format_double(value);
  }
  out << '\n';
}

}  // namespace zqhost
