// The named entry points every chart of charts.def offers the model registry,
// and the registry's table of them by chart file number.
#pragma once

#include <cstdint>

#include "mex.h"
#include "simstruc.h"

#define ZQ_CHART(N, family)                                                              \
  void c##N##_Zorvek_Quelsim1_method_dispatcher(SFcnBlock* block, int32_t method,       \
                                                 void* data);                            \
  void c##N##_Zorvek_Quelsim1_fill_chart_checksum(mxArray* plhs[]);                     \
  mxArray* c##N##_Zorvek_Quelsim1_build_autoinheritance_info(void);                     \
  mxArray* c##N##_Zorvek_Quelsim1_build_third_party_uses_info(void);                    \
  mxArray* c##N##_Zorvek_Quelsim1_build_name_capture_info(void);                        \
  const char* c##N##_Zorvek_Quelsim1_checksum_string(void);
#include "charts.def"
#undef ZQ_CHART

// What the registry reaches of one chart.
struct ChartEntries {
  int chartFileNumber;
  void (*methodDispatcher)(SFcnBlock* block, int32_t method, void* data);
  void (*fillChartChecksum)(mxArray* plhs[]);
  mxArray* (*buildAutoinheritanceInfo)(void);
  mxArray* (*buildThirdPartyUsesInfo)(void);
  mxArray* (*buildNameCaptureInfo)(void);
  const char* (*checksumString)(void);  // the chart's sfunChecksum
  const char* autoinheritanceChecksum;
};

// The entries of chart N, or nullptr when N names no chart of this module.
const ChartEntries* zq_chart_entries(int chartFileNumber);
