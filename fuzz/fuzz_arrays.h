// Host arrays made from fuzzer bytes, and a walk over an array that reads all
// of its storage (so the sanitizers see an array whose sizes do not match what
// it holds).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "mx_ptr.h"

namespace zqfuzz {

// Texts the module's commands know: command names, sub-commands, the model's
// name, and near misses of them.
std::span<const char* const> command_words();

// Numbers worth trying where a chart number or a switch is read: every chart
// number and its neighbours, signed zeros, NaN, infinities, int limits, ...
double interesting_double(ByteReader& in);

// Any array: every class (double, single, the integer classes, logical, char),
// real or complex, sparse, empty, with huge dimensions next to a zero one,
// nested cells and structs, texts with NULs. `depth` bounds the nesting. A
// creation the array library refuses gives an empty double instead. Never null.
zqhost::MxPtr make_array(ByteReader& in, int depth = 0);

// A number as a host reads chart numbers and switches: one of
// interesting_double() in any numeric class, logical or char (integers
// saturate, NaN gives 0), real or complex, 1x1 mostly, else 1x2, empty or
// sparse. Layout: class byte, shape byte, value.
zqhost::MxPtr make_number(ByteReader& in);

// A text: mostly one of command_words(), sometimes raw bytes or a char matrix.
zqhost::MxPtr make_text(ByteReader& in);

// A 1xN char row with exactly these bytes (NULs kept; "" gives the 0x0 text).
zqhost::MxPtr char_row(std::string_view bytes);

// Reads every element an array says it has: data and imaginary part, the
// first stored value of a sparse array, every cell and every field, with
// their class names. Returns a digest so that the reads are not optimized away.
uint64_t walk(const mxArray* array);

// Everything an array holds as one byte string, for comparing two arrays bit
// for bit: null or not, class, complexity, sparsity, dimensions, field names,
// every cell and field in order, and the bytes of the real and imaginary data
// (of a sparse array its first stored value, as walk() reads it). Equal images
// mean equal arrays.
std::string image(const mxArray* array);

}  // namespace zqfuzz
