// The record every chart block owns from its start (method 117) to its
// terminate (method 107). One layout serves every chart of the model; the
// block's userData holds the address of the embedded method table.
#pragma once

#include <cstdint>

#include "chart_methods.h"
#include "simstruc.h"

struct ChartInstance {
  SFcnBlock* simStruct;     // the block this instance serves
  ChartMethods methods;     // the runtime's method table; its address is the block's userData
  uint32_t chartNumber;     // debugger chart number, written by the registration
  uint32_t instanceNumber;  // debugger instance number, written by the registration
  int32_t currentEvent;     // event in progress; -1 = none
  uint8_t is_active;        // the chart-active flag is_active_c<N>_Zorvek_Quelsim1
};

// The chart instance a block's userData leads to (through its method table).
inline ChartInstance* chart_instance_of(SFcnBlock* block) {
  return static_cast<ChartInstance*>(sf_block_chart_methods(block)->instance);
}
