/*
 * Answers the "sfprivate" commands: two look up facts about a block, and two convert a chart's
 * simulation state between a raw cell and a checksummed struct. Each command checks its argument
 * and output counts first, because the later code indexes prhs without further bounds checks, and
 * then resolves the block handle through the session. The two conversions share describe, which
 * turns the description argument into a checksum and an ordered list of names; that order ties raw
 * entry i to a named field. Results are built under MxPtr and handed to plhs last, so an error
 * raised midway leaves the outputs unset.
 */
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "host_block.h"
#include "matlab_session.h"
#include "mx_ptr.h"
#include "number_text.h"
#include "session_functions.h"
#include "value_text.h"

namespace zqhost {

namespace {

[[noreturn]] void raise(const std::string& message) {
  mexErrMsgTxt(("sfprivate: " + message).c_str());
}

// Here wanted counts the command name in prhs[0], but the message leaves it out: a wanted of 4 is
// reported as "expects 3 arguments". The match is exact, so trailing extras are refused too.
void expect_args(int nrhs, int wanted, const char* command) {
  if (nrhs != wanted) {
    raise(std::string(command) + " expects " + std::to_string(wanted - 1) + " arguments.");
  }
}

void expect_outputs(int nlhs, int most, const char* command) {
  if (nlhs > most) raise(std::string("too many output arguments for ") + command + ".");
}

// Turns a handle argument into the session's block or raises an error, so callers always get a
// usable reference. Sparse values are refused before the read because a sparse 1x1 zero stores no
// element for mxGetPr to point at.
HostBlock& block_of(MatlabSession& session, const mxArray* handle) {
  if (handle == nullptr || !mxIsDouble(handle) || mxIsComplex(handle) || mxIsSparse(handle) ||
      mxGetNumberOfElements(handle) != 1) {
    raise("a block handle must be a real double scalar.");
  }
  const double value = mxGetPr(handle)[0];
  HostBlock* block = session.blocks().find(value);
  if (block == nullptr) raise("no block has the handle " + format_double(value) + ".");
  return *block;
}

// The "varInfo" names of a simulation-state description, checked.
struct Description {
  // Borrowed from the description argument, so it is valid only as long as that array is; whoever
  // puts it into a result has to duplicate it.
  const mxArray* checksum;
  std::vector<std::string> names;
};

// Checks everything the conversions rely on later: a real double checksum of four elements and a
// non-empty char name in each "varInfo" element. An empty "varInfo" passes and gives no names.
// Element numbers in messages count from 1.
Description describe(const mxArray* info) {
  if (info == nullptr || !mxIsStruct(info) || mxGetNumberOfElements(info) != 1) {
    raise("the simulation-state description must be a 1x1 struct.");
  }
  const mxArray* checksum = mxGetField(info, 0, "chartChecksum");
  if (checksum == nullptr || !mxIsDouble(checksum) || mxIsComplex(checksum) ||
      mxGetNumberOfElements(checksum) != 4) {
    raise("the description has no 1x4 \"chartChecksum\".");
  }
  const mxArray* varInfo = mxGetField(info, 0, "varInfo");
  if (varInfo == nullptr || !mxIsStruct(varInfo) || mxGetFieldNumber(varInfo, "name") < 0) {
    raise("the description has no \"varInfo\" struct array with names.");
  }
  Description description{checksum, {}};
  const size_t n = mxGetNumberOfElements(varInfo);
  for (size_t i = 0; i < n; ++i) {
    const mxArray* name = mxGetField(varInfo, i, "name");
    if (name == nullptr || !mxIsChar(name) || mxGetNumberOfElements(name) == 0) {
      raise("\"varInfo\" element " + std::to_string(i + 1) + " has no name.");
    }
    description.names.push_back(char_text(name));
  }
  return description;
}

bool same_checksum(const mxArray* a, const mxArray* b) {
  if (a == nullptr || b == nullptr || !mxIsDouble(a) || mxIsComplex(a) ||
      mxGetNumberOfElements(a) != mxGetNumberOfElements(b)) {
    return false;
  }
  for (size_t i = 0; i < mxGetNumberOfElements(a); ++i) {
    if (std::bit_cast<uint64_t>(mxGetPr(a)[i]) != std::bit_cast<uint64_t>(mxGetPr(b)[i])) {
      return false;
    }
  }
  return true;
}

void raw2high(MatlabSession& session, int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  expect_args(nrhs, 4, "chart_simctx_raw2high");
  expect_outputs(nlhs, 1, "chart_simctx_raw2high");
  // Called only for its check: an unknown handle ends the command, and the block itself is not
  // needed.
  block_of(session, prhs[1]);
  const Description description = describe(prhs[3]);
  const mxArray* raw = prhs[2];
  const size_t n = description.names.size();
  if (raw == nullptr || !mxIsCell(raw) || mxGetNumberOfElements(raw) != n) {
    raise("the raw simulation state must be a cell of " + std::to_string(n) + " entries.");
  }
  // Starts without fields; they are added one by one below, so a name that mxAddField refuses can
  // be reported. With no names the result is a 1x1 struct without fields.
  MxPtr values(mxCreateStructMatrix(1, 1, 0, nullptr));
  for (size_t i = 0; i < n; ++i) {
    const mxArray* entry = mxGetCell(raw, i);
    if (entry == nullptr) raise("raw entry " + std::to_string(i + 1) + " is empty.");
    const int field = mxAddField(values.get(), description.names[i].c_str());
    if (field < 0) raise("cannot keep \"" + description.names[i] + "\" as a state field.");
    // The struct takes over the duplicate, so the high-level state shares nothing with the
    // caller's raw cell.
    mxSetFieldByNumber(values.get(), 0, field, mxDuplicateArray(entry));
  }
  const char* fields[] = {"chartChecksum", "values"};
  MxPtr high(mxCreateStructMatrix(1, 1, 2, fields));
  mxSetField(high.get(), 0, "chartChecksum", mxDuplicateArray(description.checksum));
  // release() passes ownership to the outer struct; keeping it in the MxPtr as well would free the
  // array twice.
  mxSetField(high.get(), 0, "values", values.release());
  if (nlhs >= 1) plhs[0] = high.release();
}

void high2raw(MatlabSession& session, int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  expect_args(nrhs, 4, "chart_simctx_high2raw");
  expect_outputs(nlhs, 1, "chart_simctx_high2raw");
  block_of(session, prhs[1]);
  const Description description = describe(prhs[3]);
  const mxArray* high = prhs[2];
  if (high == nullptr || !mxIsStruct(high) || mxGetNumberOfElements(high) != 1) {
    raise("the simulation state must be a 1x1 struct.");
  }
  // Compared before any value is read, so a state from a different chart is reported as such and
  // not as a missing field.
  if (!same_checksum(mxGetField(high, 0, "chartChecksum"), description.checksum)) {
    raise("the simulation state was saved from another chart (its checksum differs).");
  }
  const mxArray* values = mxGetField(high, 0, "values");
  if (values == nullptr || !mxIsStruct(values) || mxGetNumberOfElements(values) != 1) {
    raise("the simulation state has no \"values\".");
  }
  const size_t n = description.names.size();
  MxPtr raw(mxCreateCellMatrix(n, 1));
  for (size_t i = 0; i < n; ++i) {
    // Looks values up by name, so their field order does not matter and extra fields are ignored.
    // For the names "a", "b" and a state holding b = 2, a = 1, the raw cell is {1; 2}.
    const mxArray* value = mxGetField(values, 0, description.names[i].c_str());
    if (value == nullptr) raise("the simulation state has no \"" + description.names[i] + "\".");
    mxSetCell(raw.get(), i, mxDuplicateArray(value));
  }
  if (nlhs >= 1) plhs[0] = raw.release();
}

void specialization(MatlabSession& session, int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
  expect_args(nrhs, 3, "get_sfun_block_specialization");
  expect_outputs(nlhs, 1, "get_sfun_block_specialization");
  HostBlock& block = block_of(session, prhs[1]);
  // The flag is only checked for its class and size; the text comes from the block alone.
  const mxArray* flag = prhs[2];
  if (flag == nullptr || !mxIsDouble(flag) || mxGetNumberOfElements(flag) != 1) {
    raise("the specialization flag must be a double scalar.");
  }
  if (nlhs >= 1) plhs[0] = mxCreateString(block.specialization().c_str());
}

void machine_and_chart(MatlabSession& session, int nlhs, mxArray* plhs[], int nrhs,
                       mxArray* prhs[]) {
  expect_args(nrhs, 2, "get_machine_and_chart_file_number");
  expect_outputs(nlhs, 2, "get_machine_and_chart_file_number");
  HostBlock& block = block_of(session, prhs[1]);
  // Both arrays are owned from the start, so whichever output the caller did not request is freed
  // on return.
  MxPtr name(mxCreateString(block.model_name().c_str()));
  MxPtr number(mxCreateDoubleScalar(block.chart_number()));
  if (nlhs >= 1) plhs[0] = name.release();
  if (nlhs >= 2) plhs[1] = number.release();
}

}  // namespace

zqmx::MatlabFunction make_sfprivate_function(MatlabSession& session) {
  return [&session](int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[]) {
    if (nrhs < 1 || prhs[0] == nullptr || !mxIsChar(prhs[0])) {
      raise("the first argument must name a command.");
    }
    const std::string command = char_text(prhs[0]);
    if (command == "get_sfun_block_specialization") {
      specialization(session, nlhs, plhs, nrhs, prhs);
    } else if (command == "get_machine_and_chart_file_number") {
      machine_and_chart(session, nlhs, plhs, nrhs, prhs);
    } else if (command == "chart_simctx_raw2high") {
      raw2high(session, nlhs, plhs, nrhs, prhs);
    } else if (command == "chart_simctx_high2raw") {
      high2raw(session, nlhs, plhs, nrhs, prhs);
    } else {
      raise("unknown command '" + command + "'.");
    }
  };
}

}  // namespace zqhost
