// Checks of a chart's information answers against its facts: the
// autoinheritance description and the resolved-functions array, whole.
#pragma once

#include <string>
#include <vector>

#include "chart_facts.h"
#include "mex.h"

namespace zqtest {

// A real double of rows x cols.
void expect_real_double(const mxArray* a, size_t rows, size_t cols, const char* what);
void expect_field_names(const mxArray* a, const std::vector<std::string>& names);

// "checksum" 1xL, "inputs" 1 x nIn and "outputs" 1 x nOut with the sizes of
// the chart's data in port order, base 10, fixpt 0x0, complexity 0;
// "parameters" and "locals" 0x0.
void expect_autoinheritance(const mxArray* info, const zqfacts::ChartFacts& chart);

// K x 1 with the eight fields in record order; texts as char rows (an empty
// context has no characters), time words as real 1x1 uint32. A chart that
// resolved nothing answers an empty 0x1 real double.
void expect_resolved_functions(const mxArray* info, const zqfacts::ChartFacts& chart);

}  // namespace zqtest
