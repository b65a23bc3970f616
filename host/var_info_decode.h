// The text encoding of struct arrays that "sf" "mxDecode" reads, as the charts
// spell their simulation-state descriptions:
//
//   text    := "100" " " struct                       (the blank is the only white space)
//   struct  := "S" rows "x" cols names "{" entries "}" (rows*cols entries, column-major)
//   names   := "'" name "'" ("," "'" name "'")*         (valid, distinct field names)
//   entries := entry ("," entry)*                      (nothing when rows*cols is 0)
//   entry   := "{" value ("," value)* "}"              (one value per field)
//   value   := "M[" number "]"   a 1x1 double (std::from_chars general format)
//            | 'T"' chars '"'    a char row (chars: anything but '"' and NUL)
//            |                   nothing: a 0x0 double
//
// Example: 100 S1x2'type','name'{{M[1],T"Deg"},{M[8],}}
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "mex.h"

namespace zqhost {

// A text that does not follow the grammar; what() names the fault and its offset.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A new struct array (owned by the caller) for text, or DecodeError; nothing
// is left allocated when it throws.
mxArray* decode_struct_text(std::string_view text);

}  // namespace zqhost
