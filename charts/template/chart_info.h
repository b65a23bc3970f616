// A chart's information functions: its resolved library functions, its chart
// checksum, its uses value and its autoinheritance description. They read no
// instance and no state, so they answer with no block started; every array
// they return is new and belongs to the caller.
#pragma once

#include <array>
#include <cstring>

#include "chart_layout.h"
#include "chart_names.h"
#include "held_array.h"
#include "mex.h"
#include "sf_runtime.h"

namespace zq_chart {

template <int N>
struct ChartInfo {
  using Layout = ChartLayout<N>;
  using Traits = ChartTraits<N>;
  using Names = ChartNames<N>;
  static constexpr int kResolvedCount = static_cast<int>(Traits::kResolvedFunctions.size());
  using ResolvedTable = std::array<ResolvedFunctionRecord, kResolvedCount>;

  // Writes the chart's records into the caller's table of kResolvedCount, in
  // table order; each text stays the chart's static text.
  static void fill_resolved_functions_table(ResolvedFunctionRecord* table) {
    for (int k = 0; k < kResolvedCount; ++k) table[k] = Traits::kResolvedFunctions[k];
  }

  // nameCaptureInfo: a K x 1 struct array, one element per resolved function
  // (K = 0: an empty 0x1 real double).
  static mxArray* build_name_capture_info() {
    if constexpr (kResolvedCount == 0) {
      // No library function: an empty 0x1 double made from no data, passed
      // through a copy as every built array is (the copy destroys the first).
      HeldArray result;
      sf_mx_take_copy(result.slot(),
                      sf_mx_from_native("nameCaptureInfo", nullptr, sfTypeDouble, 0, 0, 0, 2, 0, 1),
                      0);
      return result.take();
    } else {
      HeldArray working;
      HeldArray result;
      const ResolvedTable records = resolved_records();
      sf_mx_take_copy(working.slot(), sf_mx_new_struct_array("nameCaptureInfo", 1, kResolvedCount),
                      0);
      for (int k = 0; k < kResolvedCount; ++k) {
        const ResolvedFunctionRecord& r = records[k];
        put_text(working.get(), r.context, "context", k);
        put_text(working.get(), r.name, "name", k);
        put_text(working.get(), r.dominantType, "dominantType", k);
        put_text(working.get(), r.resolved, "resolved", k);
        put_word(working.get(), r.fileTimeLo, "fileTimeLo", k);
        put_word(working.get(), r.fileTimeHi, "fileTimeHi", k);
        put_word(working.get(), r.mFileTimeLo, "mFileTimeLo", k);
        put_word(working.get(), r.mFileTimeHi, "mFileTimeHi", k);
      }
      // The copy destroys the working array.
      sf_mx_take_copy(result.slot(), working.take(), 0);
      sf_name_capture_finish(result.slot());
      return result.take();
    }
  }

  // Writes the chart checksum into elements 0 to 3 of the real double array in
  // plhs[0]. An absent, non-double or too small array is left alone rather
  // than written past its end.
  static void fill_chart_checksum(mxArray* plhs[]) {
    if (plhs == nullptr || plhs[0] == nullptr || !mxIsDouble(plhs[0]) ||
        mxGetNumberOfElements(plhs[0]) < 4) {
      return;
    }
    for (int i = 0; i < 4; ++i) {
      mxGetPr(plhs[0])[i] = static_cast<double>(Traits::kChartChecksumWords[i]);
    }
  }

  // thirdPartyUses: an empty 1x0 cell.
  static mxArray* build_third_party_uses_info() { return mxCreateCellMatrix(1, 0); }

  static mxArray* build_autoinheritance_info() {
    const char* fields[] = {"checksum", "inputs", "parameters", "outputs", "locals"};
    mxArray* info = mxCreateStructMatrix(1, 1, 5, fields);
    mxSetField(info, 0, "checksum", mxCreateString(Traits::kAutoinheritanceChecksum));
    mxSetField(info, 0, "inputs", port_infos(Layout::kInputData));
    mxSetField(info, 0, "parameters", mxCreateDoubleMatrix(0, 0, mxREAL));
    mxSetField(info, 0, "outputs", port_infos(Layout::kOutputData));
    mxSetField(info, 0, "locals", mxCreateDoubleMatrix(0, 0, mxREAL));
    return info;
  }

 private:
  // The records, from the chart's fill function when its family has one,
  // otherwise straight from its table.
  static ResolvedTable resolved_records() {
    if constexpr (requires { Names::fill_resolved_functions_table; }) {
      ResolvedTable records;
      Names::fill_resolved_functions_table(records.data());
      return records;
    } else {
      return Traits::kResolvedFunctions;
    }
  }

  static void put_text(mxArray* array, const char* text, const char* field, int k) {
    const int length = static_cast<int>(std::strlen(text));
    sf_mx_struct_put_field(
        array, sf_mx_from_native("nameCaptureInfo", text, sfTypeString, 0, 0, 0, 2, 1, length),
        field, "nameCaptureInfo", k);
  }

  static void put_word(mxArray* array, uint32_t word, const char* field, int k) {
    sf_mx_struct_put_field(array,
                           sf_mx_from_native("nameCaptureInfo", &word, sfTypeUint32, 0, 0, 0, 0),
                           field, "nameCaptureInfo", k);
  }

  // One AutoinheritancePortInfo per datum, in port order.
  template <size_t Count>
  static mxArray* port_infos(const std::array<int, Count>& data) {
    const char* fields[] = {"size", "type", "complexity"};
    mxArray* ports = mxCreateStructMatrix(1, Count, 3, fields);
    for (size_t k = 0; k < Count; ++k) {
      const Shape shape = Traits::kData[data[k]].shape;
      mxArray* size = mxCreateDoubleMatrix(1, 2, mxREAL);
      mxGetPr(size)[0] = shape.rows;
      mxGetPr(size)[1] = shape.cols;
      mxSetField(ports, k, "size", size);
      const char* typeFields[] = {"base", "fixpt"};
      mxArray* type = mxCreateStructMatrix(1, 1, 2, typeFields);
      mxSetField(type, 0, "base", mxCreateDoubleScalar(10));
      mxSetField(type, 0, "fixpt", mxCreateDoubleMatrix(0, 0, mxREAL));
      mxSetField(ports, k, "type", type);
      mxSetField(ports, k, "complexity", mxCreateDoubleScalar(0));
    }
    return ports;
  }
};

}  // namespace zq_chart
