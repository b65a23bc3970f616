// A host array as one line of readable text, for the session's call record and
// the workspace listing of zq-host:
//   real double scalar  0.5            real double matrix  [1 0; 0 1]  (rows by ';')
//   char row            'text'         empty double        []
//   other numeric real scalar  uint8(7)
//   anything else       <class RxC>, e.g. <struct 1x1>, <cell 2x1>, <double 1x4 complex>
// A null array is "null". Matrices with more than 64 elements are shown by size.
#pragma once

#include <string>

#include "mex.h"

namespace zqhost {

std::string value_text(const mxArray* value);

// The text of a char array, or nothing useful ("") for another class.
std::string char_text(const mxArray* value);

// "RxC" (or "AxBxC...") of an array.
std::string size_text(const mxArray* value);

}  // namespace zqhost
