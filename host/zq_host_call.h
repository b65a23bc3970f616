// The "call" command of zq-host: one command-line call of the module through
// its mexFunction, with the answer printed as JSON.
//
//   zq-host call ARG...
//
// Each argument that reads as a number (the whole text, std::from_chars, also
// NaN, Inf and -Inf) is a double scalar, any other a char row. The call runs
// with nlhs = 1; its answer (plhs[0]) is printed on one line:
//   {"class":"double","size":[1,4],"data":[...]}   numeric and logical classes
//                                                   alike, data in column-major
//                                                   order, "imag" too when complex
//   {"class":"char","size":[1,n],"text":"..."}      characters in column-major order
//   {"class":"cell","size":[...],"cells":[...]}
//   {"class":"struct","size":[...],"fields":["a",...],"elements":[{"a":...},...]}
//   null                                            when the call answered nothing
// Finite numbers are JSON numbers that read back to the same double; NaN, Inf
// and -Inf are the strings "NaN", "Inf" and "-Inf". A MATLAB error prints its
// message on the error stream and ends with exit status 1.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "mex.h"

namespace zqhost {

// The JSON form of a host array (null for a null array).
nlohmann::ordered_json array_json(const mxArray* value);

// A command-line argument as the host array the call passes: a new double
// scalar or char row, owned by the caller.
mxArray* call_argument(const std::string& text);

// Runs the call with the given arguments and streams; returns the exit status
// (0, or 1 after a MATLAB error). The call runs in a MATLAB session of its own.
int run_zq_host_call(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The command line after "call": "-h" or "--help" alone prints the usage; a
// leading "--" is dropped (so "--help" can be passed as text); no argument at
// all is a usage error (exit status 2).
int zq_host_call_main(std::vector<std::string> args, std::ostream& out, std::ostream& err);

}  // namespace zqhost
