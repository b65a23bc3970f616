// zq-host call: one command-line call of the module and its answer as JSON.
#include "zq_host_call.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>

#include "matlab_session.h"
#include "mx_host.h"
#include "mx_ptr.h"
#include "number_text.h"
#include "zq_host_run.h"

namespace zqhost {

namespace {

using Json = nlohmann::ordered_json;

// JSON has no literals for NaN and the infinities, and the library would write them as null, so
// they are given as strings.
Json number_json(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Inf" : "-Inf";
  return value;
}

template <typename T>
Json elements_json(const void* data, size_t count) {
  Json list = Json::array();
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < count; ++i) {
    T value;
    // Copying the bytes of each element avoids reading the untyped buffer through a pointer of
    // another type.
    std::memcpy(&value, bytes + i * sizeof(T), sizeof(T));
    if constexpr (std::is_floating_point_v<T>) {
      // Singles are widened to double first, so a single 0.1 prints as 0.10000000149011612.
      list.push_back(number_json(static_cast<double>(value)));
    } else {
      list.push_back(value);
    }
  }
  return list;
}

Json numeric_json(mxClassID id, const void* data, size_t count) {
  // An array without a data pointer gives an empty list, whatever its count.
  if (data == nullptr) return Json::array();
  switch (id) {
    case mxDOUBLE_CLASS:
      return elements_json<double>(data, count);
    case mxSINGLE_CLASS:
      return elements_json<float>(data, count);
    case mxINT8_CLASS:
      return elements_json<int8_t>(data, count);
    case mxUINT8_CLASS:
      return elements_json<uint8_t>(data, count);
    case mxINT16_CLASS:
      return elements_json<int16_t>(data, count);
    case mxUINT16_CLASS:
      return elements_json<uint16_t>(data, count);
    case mxINT32_CLASS:
      return elements_json<int32_t>(data, count);
    case mxUINT32_CLASS:
      return elements_json<uint32_t>(data, count);
    case mxINT64_CLASS:
      return elements_json<int64_t>(data, count);
    case mxUINT64_CLASS:
      return elements_json<uint64_t>(data, count);
    // Any nonzero byte is written as 1, so the output holds only 0 and 1.
    case mxLOGICAL_CLASS: {
      Json list = Json::array();
      const auto* flags = static_cast<const unsigned char*>(data);
      for (size_t i = 0; i < count; ++i) list.push_back(flags[i] != 0 ? 1 : 0);
      return list;
    }
    default:
      return Json::array();
  }
}

// Appends one code point in one to four bytes: 0xE9 becomes C3 A9, and 0x20AC becomes E2 82 AC.
// The caller must have resolved surrogates first, as they are not rejected here.
void append_utf8(std::string& text, uint32_t code) {
  if (code < 0x80) {
    text += static_cast<char>(code);
  } else if (code < 0x800) {
    text += static_cast<char>(0xC0 | (code >> 6));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    text += static_cast<char>(0xE0 | (code >> 12));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (code >> 18));
    text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The characters of a char array (UTF-16 code units) as UTF-8; a lone
// surrogate becomes U+FFFD.
std::string utf8_text(const mxArray* value) {
  std::string text;
  const mxChar* chars = mxGetChars(value);
  const size_t count = mxGetNumberOfElements(value);
  for (size_t i = 0; chars != nullptr && i < count; ++i) {
    const uint32_t unit = chars[i];
    // Each half of a pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600. The bound on i + 1 keeps a high surrogate at the very end from reading past the
    // array.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && chars[i + 1] >= 0xDC00 &&
        chars[i + 1] < 0xE000) {
      append_utf8(text, 0x10000 + ((unit - 0xD800) << 10) + (chars[i + 1] - 0xDC00));
      // Skips the low surrogate, which has just been used.
      ++i;
    } else if (unit >= 0xD800 && unit < 0xE000) {
      append_utf8(text, 0xFFFD);
    } else {
      append_utf8(text, unit);
    }
  }
  return text;
}

Json size_json(const mxArray* value) {
  Json size = Json::array();
  const mwSize ndims = mxGetNumberOfDimensions(value);
  const mwSize* dims = mxGetDimensions(value);
  for (mwSize d = 0; d < ndims; ++d) size.push_back(dims[d]);
  return size;
}

}  // namespace

// Describes an array recursively, with "class" and "size" first, since ordered_json keeps
// insertion order. A null pointer, such as an unset cell or field, becomes JSON null. Classes that
// match no branch show only their class and size.
nlohmann::ordered_json array_json(const mxArray* value) {
  if (value == nullptr) return nullptr;
  Json json = Json::object();
  json["class"] = mxGetClassName(value);
  json["size"] = size_json(value);
  const size_t count = mxGetNumberOfElements(value);
  if (mxIsCell(value)) {
    Json cells = Json::array();
    for (size_t i = 0; i < count; ++i) cells.push_back(array_json(mxGetCell(value, i)));
    json["cells"] = std::move(cells);
  } else if (mxIsStruct(value)) {
    const int fieldCount = mxGetNumberOfFields(value);
    // The names are listed apart from the elements, so a struct array without elements still shows
    // its fields.
    Json fields = Json::array();
    for (int f = 0; f < fieldCount; ++f) fields.push_back(mxGetFieldNameByNumber(value, f));
    Json elements = Json::array();
    for (size_t i = 0; i < count; ++i) {
      Json element = Json::object();
      for (int f = 0; f < fieldCount; ++f) {
        element[mxGetFieldNameByNumber(value, f)] = array_json(mxGetFieldByNumber(value, i, f));
      }
      elements.push_back(std::move(element));
    }
    json["fields"] = std::move(fields);
    json["elements"] = std::move(elements);
  } else if (mxIsChar(value)) {
    json["text"] = utf8_text(value);
  } else if (mxIsNumeric(value) || mxIsLogical(value)) {
    if (mxIsSparse(value)) {
      // The stored elements of a sparse array are not its column-major
      // elements; only its class and size are shown.
      json["sparse"] = true;
    } else {
      // For a complex array "data" holds the real parts, and "imag" the imaginary parts in the
      // same order.
      json["data"] = numeric_json(mxGetClassID(value), mxGetData(value), count);
      if (mxIsComplex(value)) {
        json["imag"] = numeric_json(mxGetClassID(value), mxGetImagData(value), count);
      }
    }
  }
  return json;
}

// Text that parse_double accepts becomes a double, so a digit string cannot reach the module as
// text.
mxArray* call_argument(const std::string& text) {
  if (const std::optional<double> number = parse_double(text)) {
    return mxCreateDoubleScalar(*number);
  }
  return mxCreateString(text.c_str());
}

int run_zq_host_call(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  MatlabSession session;
  zqmx::Session* previous = zqmx::set_session(&session);
  // Puts the previous session back on every way out, exceptions included. It is declared after the
  // session but before the arrays, so on return the arrays are freed first, while this session is
  // still installed, and the session is destroyed last.
  struct RestoreSession {
    zqmx::Session* previous;
    ~RestoreSession() { zqmx::set_session(previous); }
  } restore{previous};

  // Owns the arguments during the call, while prhs only points at them. The pointers name the
  // arrays and not the MxPtr objects, so they stay valid when this vector grows.
  std::vector<MxPtr> owned;
  std::vector<const mxArray*> prhs;
  for (const std::string& text : args) {
    owned.emplace_back(call_argument(text));
    prhs.push_back(owned.back().get());
  }
  // Starts as null so that a call which sets no answer can be told apart; it is printed as "null".
  mxArray* plhs[1] = {nullptr};
  try {
    mexFunction(1, plhs, static_cast<int>(prhs.size()), prhs.data());
  } catch (const zqmx::MexError& error) {
    // An answer made before the failure is the host's to free.
    MxPtr discarded(plhs[0]);
    err << error.message() << '\n';
    return kExitRunError;
  }
  MxPtr answer(plhs[0]);
  try {
    // The text is complete before anything is written, so a failed conversion leaves out
    // untouched. The indent of -1 keeps it on one line, and the replace handler substitutes
    // invalid UTF-8, which would otherwise throw.
    out << array_json(answer.get()).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  } catch (const std::exception& error) {
    err << "zq-host: " << error.what() << '\n';
    return kExitRunError;
  }
  return kExitOk;
}

int zq_host_call_main(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  static const char* const kUsage =
      "Usage: zq-host call ARG...\n"
      "One command-line call of the module through its mexFunction (nlhs = 1).\n"
      "An argument that reads as a number (also NaN, Inf, -Inf) is a double\n"
      "scalar, any other a char row; a first \"--\" is dropped, so \"--help\"\n"
      "can be passed as text. Prints the answer as one line of JSON (null when the\n"
      "call answered nothing); a MATLAB error prints its message on stderr and\n"
      "exits with status 1.\n";
  // Help is given only when the option stands alone; with further arguments "-h" goes to the
  // module as text.
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << kUsage;
    return kExitOk;
  }
  // Runs after the help test, so "-- --help" passes "--help" on. Only the first "--" is dropped,
  // and a lone one leaves no arguments, which is the usage error below.
  if (!args.empty() && args[0] == "--") args.erase(args.begin());
  if (args.empty()) {
    err << "zq-host call: no argument given\n" << kUsage;
    return kExitUsage;
  }
  return run_zq_host_call(args, out, err);
}

}  // namespace zqhost
