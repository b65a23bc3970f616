// Lookups of what registered with a debugger instance, and reading and
// assigning a registered datum through its value callbacks.
#include <cstdio>

#include "chart_methods.h"
#include "debug_state.h"

using zqdbg::detail::InstanceState;
using zqdbg::detail::state_of;

namespace zqdbg {

namespace detail {

// Chart numbers start at 1 and chart k sits at index k - 1. With two charts, 1 and 2 are found
// while 0 and 3 give nullptr. Zero needs its own test, because subtracting 1 from it would wrap
// around.
const ChartRecord* chart_record(const InstanceState* instance, uint32_t chartNumber) {
  if (instance == nullptr || chartNumber == 0 || chartNumber > instance->charts.size()) {
    return nullptr;
  }
  return instance->charts[chartNumber - 1].get();
}

// The cast to const selects the overload above; without it this function would call itself
// forever. Casting the result back is legitimate because the caller's instance is not const.
ChartRecord* chart_record(InstanceState* instance, uint32_t chartNumber) {
  return const_cast<ChartRecord*>(
      chart_record(static_cast<const InstanceState*>(instance), chartNumber));
}

// Instance numbers start at 1 within each chart, so the same number means different instances
// under different charts. An unknown chart and an unknown instance give the same nullptr.
const InstanceRecord* instance_record(const InstanceState* instance, uint32_t chartNumber,
                                      uint32_t instanceNumber) {
  const ChartRecord* chart = chart_record(instance, chartNumber);
  if (chart == nullptr || instanceNumber == 0 || instanceNumber > chart->instances.size()) {
    return nullptr;
  }
  return chart->instances[instanceNumber - 1].get();
}

InstanceRecord* instance_record(InstanceState* instance, uint32_t chartNumber,
                                uint32_t instanceNumber) {
  return const_cast<InstanceRecord*>(
      instance_record(static_cast<const InstanceState*>(instance), chartNumber, instanceNumber));
}

// For calls that register or notify, where a wrong number is to be counted. The instance must not
// be null, since a miss is counted in it.
ChartRecord* chart_or_unmatched(InstanceState* instance, uint32_t chartNumber) {
  ChartRecord* chart = chart_record(instance, chartNumber);
  if (chart == nullptr) ++instance->counts.unmatched;
  return chart;
}

InstanceRecord* instance_or_unmatched(InstanceState* instance, uint32_t chartNumber,
                                      uint32_t instanceNumber) {
  InstanceRecord* record = instance_record(instance, chartNumber, instanceNumber);
  if (record == nullptr) ++instance->counts.unmatched;
  return record;
}

// Finds the record that a registration call is about to fill, creating it on first use. A miss
// adds exactly one to unmatched: either instance_or_unmatched counts it or the range check below
// does.
InstanceDataRecord* datum_or_unmatched(InstanceState* instance, uint32_t chartNumber,
                                       uint32_t instanceNumber, int dataNumber) {
  InstanceRecord* record = instance_or_unmatched(instance, chartNumber, instanceNumber);
  if (record == nullptr) return nullptr;
  // Needs no null test: the instance record above was reached through this same chart.
  const ChartRecord* chart = chart_record(instance, chartNumber);
  // Data numbers start at 0, unlike chart and instance numbers. With a dataCount of 3, the numbers
  // 0 to 2 are accepted.
  if (dataNumber < 0 || dataNumber >= chart->dataCount) {
    ++instance->counts.unmatched;
    return nullptr;
  }
  // operator[] inserts an empty record when there is none yet. A std::map does not move its
  // elements, so pointers handed out earlier survive later insertions.
  return &record->data[dataNumber];
}

}  // namespace detail

const MachineRecord* find_machine(const DebugInstance* debugger, int machineNumber) {
  const InstanceState* instance = state_of(debugger);
  // The sign is tested before the cast to size_t, which would turn a negative number into a huge
  // one.
  if (instance == nullptr || machineNumber <= 0 ||
      static_cast<size_t>(machineNumber) > instance->machines.size()) {
    return nullptr;
  }
  return instance->machines[machineNumber - 1].get();
}

size_t machine_count(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->machines.size() : 0;
}

const ChartRecord* find_chart(const DebugInstance* debugger, uint32_t chartNumber) {
  const InstanceState* instance = state_of(debugger);
  return detail::chart_record(instance, chartNumber);
}

const ChartRecord* find_chart_by_file_number(const DebugInstance* debugger, int chartFileNumber) {
  const InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return nullptr;
  auto found = instance->chartByFileNumber.find(chartFileNumber);
  if (found == instance->chartByFileNumber.end()) return nullptr;
  // The map holds chart numbers, not records, so the result goes through the same range check as
  // any other chart number.
  return detail::chart_record(instance, found->second);
}

size_t chart_count(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->charts.size() : 0;
}

const InstanceRecord* find_instance(const DebugInstance* debugger, uint32_t chartNumber,
                                    uint32_t instanceNumber) {
  const InstanceState* instance = state_of(debugger);
  return detail::instance_record(instance, chartNumber, instanceNumber);
}

const InstanceDataRecord* find_instance_data(const DebugInstance* debugger, uint32_t chartNumber,
                                             uint32_t instanceNumber, int dataNumber) {
  const InstanceState* instance = state_of(debugger);
  const InstanceRecord* record = detail::instance_record(instance, chartNumber, instanceNumber);
  if (record == nullptr) return nullptr;
  // Uses find and not operator[], so merely looking creates no record. A valid data number
  // therefore still gives nullptr while no record has been made for it.
  auto found = record->data.find(dataNumber);
  return found == record->data.end() ? nullptr : &found->second;
}

// Fetched from the block on each call and not kept in the record, so a value callback gets the
// chart instance the block holds at that moment.
void* chart_instance_of(const InstanceRecord& record) {
  if (record.block == nullptr) return nullptr;
  ChartMethods* methods = sf_block_chart_methods(record.block);
  return methods ? methods->instance : nullptr;
}

std::string read_only_message(std::string_view name) {
  std::string text = "Cannot change value of '";
  text += name;
  text +=
      "' at debugger prompt. This might be because the data being modified:\n1. Is Stateflow "
      "data of CONSTANT or INPUT scope. \n2. Is MATLAB function data that has been optimized "
      "during model compilation and is not writable.";
  return text;
}

namespace {

std::string datum_name(uint32_t chartNumber, uint32_t instanceNumber, int dataNumber) {
  // The longest result, with two 10-digit numbers and an 11-character datum number, takes 54
  // characters and the terminating null.
  char text[96];
  std::snprintf(text, sizeof text, "chart %u instance %u datum %d", chartNumber, instanceNumber,
                dataNumber);
  return text;
}

// The registered name of a datum, or a description of its numbers.
std::string datum_label(const InstanceState* instance, uint32_t chartNumber,
                        uint32_t instanceNumber, int dataNumber) {
  // Names are registered per chart and not per instance, so all instances of a chart share them. A
  // datum without a name, say number 3 in instance 2 of chart 1, is called "chart 1 instance 2
  // datum 3".
  const ChartRecord* chart = detail::chart_record(instance, chartNumber);
  if (chart) {
    auto found = chart->data.find(dataNumber);
    if (found != chart->data.end() && !found->second.nameIsNull) return found->second.name;
  }
  return datum_name(chartNumber, instanceNumber, dataNumber);
}

}  // namespace

mxArray* read_datum(const DebugInstance* debugger, uint32_t chartNumber, uint32_t instanceNumber,
                    int dataNumber, std::string* error) {
  const InstanceState* instance = state_of(debugger);
  const InstanceRecord* record = detail::instance_record(instance, chartNumber, instanceNumber);
  const InstanceDataRecord* datum =
      find_instance_data(instance, chartNumber, instanceNumber, dataNumber);
  // Testing the address covers both a datum that was never pushed and one pushed as null. A failed
  // read is reported through error alone and leaves counts.unmatched as it was; on success, error
  // is not written.
  if (record == nullptr || datum == nullptr || datum->getter == nullptr ||
      datum->address == nullptr) {
    if (error) {
      *error = "No value of " + datum_label(instance, chartNumber, instanceNumber, dataNumber) +
               " can be read.";
    }
    return nullptr;
  }
  return datum->getter(chart_instance_of(*record), datum->address);
}

std::string write_datum(const DebugInstance* debugger, uint32_t chartNumber,
                        uint32_t instanceNumber, int dataNumber, mxArray* value) {
  const InstanceState* instance = state_of(debugger);
  const InstanceRecord* record = detail::instance_record(instance, chartNumber, instanceNumber);
  const InstanceDataRecord* datum =
      find_instance_data(instance, chartNumber, instanceNumber, dataNumber);
  // Taken before the checks because the refusals quote it. It also has to live until the setter
  // returns, which receives a pointer into this string.
  std::string name = datum_label(instance, chartNumber, instanceNumber, dataNumber);
  std::string refusal;
  // The order decides which refusal is reported: missing storage first, then a missing setter,
  // then a missing value. A null value for a read-only datum thus gets the read-only message.
  if (record == nullptr || datum == nullptr || datum->address == nullptr) {
    refusal = "No storage of " + name + " is registered.";
  } else if (datum->setter == nullptr) {
    refusal = read_only_message(name);
  } else if (value == nullptr) {
    refusal = "No value given for '" + name + "'.";
  }
  if (!refusal.empty()) {
    // The setter takes the array over when it runs. Here it does not run, so the array has to be
    // freed or it would leak.
    mxDestroyArray(value);
    return refusal;
  }
  datum->setter(chart_instance_of(*record), value, name.c_str(), datum->address);
  return std::string();
}

}  // namespace zqdbg
