// Control and inspection of the recording chart debugger, for the embedded host
// and the tests: enabling, the call log, counts, the summary, what charts
// registered, and line stops that read and assign symbols as a user at a
// breakpoint would.
//
// Everything here takes the DebugInstance the module created (the registry's
// machine_debug_instance). A null instance is accepted everywhere and answers
// empty values. Pointers to records returned by the lookups stay valid until the
// instance is destroyed; values read through them reflect later calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mex.h"
#include "sf_debug.h"
#include "simstruc.h"

namespace zqdbg {

// ---------------------------------------------------------------------------
// Enabling and the call log.

// What a new instance starts with: enabled or not (initially false) and whether
// its call log is on (initially false). Process-wide; a test that changes them
// puts them back.
void set_default_enabled(bool enabled);
bool default_enabled();
void set_default_logging(bool logging);
bool default_logging();

// Switching an instance off also forgets the symbol scopes still open (a step
// held at a line closes them later, unheard).
void set_enabled(DebugInstance* instance, bool enabled);
bool is_enabled(const DebugInstance* instance);

// While the log is on, every call of an enabled instance appends one record, in
// call order: the operation's name and every argument after the instance, e.g.
//   sf_debug_event(1,1,1,1,1,0,1,-1,0,null,0,1)
// Integers are decimal; doubles are the shortest text that reads back as the
// same double ("57.2957795", "-0", "inf", "nan"); null pointers are "null" and
// other pointers "0x" and lowercase hexadecimal (pointer_text below gives the
// same text for a known pointer); texts are quoted, with \" \\ \n \t and \xNN
// escapes. Two arguments are shown by content instead of by address: the
// dimension array of sf_debug_describe_instance_data as {2,1} (its ndims
// entries) and the symbol-name table of sf_debug_enter_scope as
// {"nargin","nargout","Rad","Deg"} (its symbolCount entries), and the three
// tables of sf_cov_setup_script_mcdc as {28,38} (the condition tables'
// conditionCount entries, the predicate's predicateCount entries). At most
// kMaxLogRecords records are kept; later ones are counted as dropped.
void set_logging(DebugInstance* instance, bool logging);
bool is_logging(const DebugInstance* instance);
const std::vector<std::string>& log(const DebugInstance* instance);
void clear_log(DebugInstance* instance);
uint64_t dropped_log_records(const DebugInstance* instance);
inline constexpr size_t kMaxLogRecords = size_t{1} << 20;

// The log's text for a pointer (object or function).
std::string pointer_text_of_address(uintptr_t address);
std::string pointer_text(const void* pointer);
template <class R, class... Args>
std::string pointer_text(R (*function)(Args...)) {
  return pointer_text_of_address(reinterpret_cast<uintptr_t>(function));
}

// The record with every pointer text ("0x...") replaced by "ptr", for
// comparing records that carry stack addresses.
std::string mask_pointers(std::string_view record);

// ---------------------------------------------------------------------------
// Counts. Kept by every enabled instance whether or not the log is on, in
// fixed memory (the line hits of at most kMaxLineKeys distinct line numbers;
// further lines are counted together).

struct Counts {
  uint64_t machineRegistrations = 0;
  uint64_t chartRegistrations = 0;  // sf_debug_register_chart_instance calls
  uint64_t resets = 0;              // sf_debug_reset_instance calls
  uint64_t stepEntries = 0;         // sf_debug_event with stepEntryTag
  uint64_t functionEntries = 0;     // ... functionEntryTag
  uint64_t stepExits = 0;           // ... stepExitTag
  uint64_t otherEvents = 0;         // ... any other tag
  uint64_t dataRanges = 0;          // sf_cov_record_data_range calls
  uint64_t evaluations = 0;         // sf_cov_record_eval calls
  uint64_t lineNotices = 0;         // sf_debug_eml_line calls
  uint64_t scopes = 0;              // sf_debug_enter_scope calls
  uint64_t consistencyChecks = 0;   // sf_debug_check_state_consistency calls
  // Checks that found the instance still inside its step (no stepExitTag since
  // its stepEntryTag) or with a symbol scope it opened not closed.
  uint64_t consistencyFaults = 0;
  // Calls naming a chart, instance, datum or symbol that was never registered
  // (or an index out of range); they are counted and logged and change nothing.
  uint64_t unmatched = 0;
};
Counts counts(const DebugInstance* instance);
// Calls of one operation by its name ("sf_debug_event"); 0 for an unknown name.
uint64_t call_count(const DebugInstance* instance, std::string_view operation);
// Calls that reached the instance while it was disabled (each returned at once
// and did nothing else), counted for as long as the instance lives.
uint64_t calls_while_disabled(const DebugInstance* instance);
// Hits per line number of sf_debug_eml_line (negative numbers: end of function),
// in ascending line order.
std::vector<std::pair<int, uint64_t>> line_hits(const DebugInstance* instance);
uint64_t other_line_hits(const DebugInstance* instance);
inline constexpr size_t kMaxLineKeys = 1024;
// Clears the counts and line hits (not the log, not the registrations).
void reset_counts(DebugInstance* instance);

// Text with the number of notices of each kind and the hits per line number.
std::string summary(const DebugInstance* instance);
// The summary of the last instance destroyed while enabled ("" when none), so
// that a host can print it after the model's last stop; clear_last_summary
// forgets it.
std::string last_summary();
void clear_last_summary();

// ---------------------------------------------------------------------------
// What was registered.
//
// The enter_scope scratch array is filled with -1 for its symbolCount2 entries;
// the caller must give an array that long.

struct MachineRecord {
  int machineNumber = 0;
  std::string name;
  std::string target;
  int isLibrary = 0, chartCount = 0, eventCount = 0, dataCount = 0, reserved = 0;
  bool eventLimitsStored = false;
  int eventLimit = 0, localEventLimit = 0;
  bool dataLimitStored = false;
  int dataLimit = 0;
};

struct ChartDataRecord {
  int scope = 0, inputFlag = 0, outputFlag = 0;
  std::string name;  // a copy; "" for a null name
  bool nameIsNull = false;
};

struct StateRecord {
  int a = 0, b = 0;  // the two values after the state number
};

// One of the four groups of sf_debug_store_state_action_spans: the count and
// the offset arrays' addresses as given (not copied).
struct ActionSpanGroup {
  int count = 0;
  const unsigned* starts = nullptr;
  const unsigned* ends = nullptr;
};

struct CoverageChartSetup {
  bool stored = false;
  std::array<int, 4> values{};
};
struct CoverageStateSetup {
  std::array<int, 5> values{};
  const unsigned* p1 = nullptr;
  const unsigned* p2 = nullptr;
};
struct CoverageTransitionSetup {
  int a = 0;
  const unsigned* p1 = nullptr;
  const unsigned* p2 = nullptr;
  int b = 0;
  const unsigned* p3 = nullptr;
};
struct CoverageScriptSetup {
  int isState = 0;
  int functionCount = 0;
  std::array<int, 8> counts{};  // the first is the count of if decisions
};
struct CoverageScriptFunction {
  std::string name;
  int startOffset = 0, a = 0, endOffset = 0;
};
// An if decision of a script: its four character offsets as given (if, end
// of its condition, else or -1, end).
struct CoverageIfSetup {
  int isState = 0;
  std::array<int, 4> offsets{};
};
// Tables of a multi-condition decision longer than this are kept (and logged)
// only up to it.
inline constexpr int kMaxCoverageTable = 1024;
// A multi-condition decision of a script: its span, its conditions and copies
// of its three tables (condition starts and ends, conditionCount entries each;
// the predicate in postfix order, predicateCount entries). A null table is
// kept as empty.
struct CoverageMcdcSetup {
  int isState = 0;
  int spanStart = 0, spanEnd = 0;
  int conditionCount = 0, firstCondition = 0;
  std::vector<int32_t> conditionStarts, conditionEnds;
  int predicateCount = 0;
  std::vector<int32_t> predicate;
};

// One datum of one instance: its description, its pushed storage address and
// its data-range coverage.
// Dimension arrays longer than this are kept (and logged) only up to it.
inline constexpr int kMaxDims = 32;

struct InstanceDataRecord {
  bool described = false;
  int typeCode = 0;
  int ndims = 0;
  std::vector<unsigned> dims;  // a copy of the ndims entries (at most kMaxDims; none for null)
  bool dimsIsNull = true;
  int isFixedPoint = 0, fxIsSigned = 0, fxB = 0;
  double fxBias = 0.0, fxSlope = 0.0;
  int fxExponent = 0;
  int complexity = 0;
  DataValueGetter getter = nullptr;
  DataValueSetter setter = nullptr;
  bool pushed = false;
  void* address = nullptr;
  void* extra = nullptr;
  uint64_t rangeRecords = 0;  // sf_cov_record_data_range calls for this datum
  uint64_t nanRecords = 0;
  double minValue = 0.0, maxValue = 0.0;  // over the non-NaN values recorded
};

struct InstanceRecord {
  uint32_t chartNumber = 0;
  uint32_t instanceNumber = 0;
  SFcnBlock* block = nullptr;
  std::string path;
  bool pathIsNull = false;
  uint64_t resets = 0;
  uint64_t steps = 0;   // stepEntryTag notices
  bool inStep = false;  // between a stepEntryTag and the next stepExitTag
  int lastLine = 0;     // the last line notice's line (0: none since the reset)
  uint64_t evaluations = 0;
  CoverageChartSetup coverageChart;
  std::map<int, CoverageStateSetup> coverageStates;
  std::map<int, CoverageTransitionSetup> coverageTransitions;
  std::map<int, CoverageScriptSetup> coverageScripts;  // by object number
  std::map<std::pair<int, int>, CoverageScriptFunction> coverageScriptFunctions;  // (object, index)
  std::map<std::pair<int, int>, CoverageIfSetup> coverageIfs;                     // (object, index)
  std::map<std::pair<int, int>, CoverageMcdcSetup> coverageMcdcs;                 // (object, index)
  std::map<int, std::array<int, 4>> stateMarks;                                   // by state
  std::map<int, InstanceDataRecord> data;                                         // by data number
  size_t scopeDepthAtEntry = 0;  // open scopes when the step began
};

struct ChartRecord {
  uint32_t chartNumber = 0;
  int machineNumber = 0;
  int chartFileNumber = 0;
  int stateCount = 0, transitionCount = 0, dataCount = 0, eventCount = 0;
  std::array<int, 4> moreCounts{};  // the four counts after eventCount
  bool flagStored = false;
  int flag = 0;
  bool eventLimitsStored = false;
  std::array<int, 3> eventLimits{};
  std::map<int, ChartDataRecord> data;  // by data number
  std::map<int, StateRecord> states;    // by state number
  bool substatesStored = false;
  int substateCount = 0;
  bool decompositionStored = false;
  int decomposition = 0;
  std::map<int, std::array<ActionSpanGroup, 4>> actionSpans;  // by state
  std::vector<std::unique_ptr<InstanceRecord>> instances;     // instance k at k-1
};

const MachineRecord* find_machine(const DebugInstance* instance, int machineNumber);
size_t machine_count(const DebugInstance* instance);
const ChartRecord* find_chart(const DebugInstance* instance, uint32_t chartNumber);
const ChartRecord* find_chart_by_file_number(const DebugInstance* instance, int chartFileNumber);
size_t chart_count(const DebugInstance* instance);
const InstanceRecord* find_instance(const DebugInstance* instance, uint32_t chartNumber,
                                    uint32_t instanceNumber);
const InstanceDataRecord* find_instance_data(const DebugInstance* instance, uint32_t chartNumber,
                                             uint32_t instanceNumber, int dataNumber);

// The chart instance a registered debugger instance hands to value callbacks:
// the `instance` slot of the ChartMethods in its block's userData (nullptr when
// the block or its userData is gone).
void* chart_instance_of(const InstanceRecord& record);

// A datum's current value: its instance-data getter called with the chart
// instance and the pushed storage address. A new array the caller owns, or
// nullptr (and *error set, when given) when the datum has no getter or no
// pushed address. The storage must still be alive (the block not terminated).
mxArray* read_datum(const DebugInstance* instance, uint32_t chartNumber, uint32_t instanceNumber,
                    int dataNumber, std::string* error = nullptr);
// Assigns a datum through its instance-data setter. Takes over `value` on every
// path. Returns "" when the setter ran, else the refusal text (the read-only
// message of assign below for a datum without a setter). Errors the chart's
// setter raises (sf_raise_error) propagate.
std::string write_datum(const DebugInstance* instance, uint32_t chartNumber,
                        uint32_t instanceNumber, int dataNumber, mxArray* value);

// ---------------------------------------------------------------------------
// Symbol scopes and line stops.

struct ScopeSymbol {
  bool added = false;
  void* address = nullptr;
  DataValueGetter getter = nullptr;
  DataValueSetter setter = nullptr;  // nullptr: read-only
};

struct ScopeRecord {
  int a = 0;
  int symbolCount = 0;
  int scratchCount = 0;
  std::vector<std::string> names;  // copies of the symbol names
  int32_t* scratch = nullptr;
  std::vector<ScopeSymbol> symbols;  // by symbol index
};
// At most this many scopes are kept open (a step that ended by an error never
// closed its scope: the oldest are dropped), and this many symbols per scope.
inline constexpr size_t kMaxScopeDepth = 64;
inline constexpr int kMaxScopeSymbols = 4096;

size_t open_scope_count(const DebugInstance* instance);
// The innermost open scope, or nullptr; valid until that scope is left (unlike
// the other records, a scope record goes away with its scope).
const ScopeRecord* innermost_scope(const DebugInstance* instance);

// The message with which an assignment to a symbol or datum without a setter is
// refused, for the given name.
std::string read_only_message(std::string_view name);

// What a line-stop action sees: the line notice's arguments and the innermost
// open scope.
class LineStop {
 public:
  LineStop(DebugInstance* debugger, int machineNumber, uint32_t chartNumber,
           uint32_t instanceNumber, int objectNumber, int currentEvent, int line, double time,
           int isScript)
      : debugger_(debugger),
        machineNumber_(machineNumber),
        chartNumber_(chartNumber),
        instanceNumber_(instanceNumber),
        objectNumber_(objectNumber),
        currentEvent_(currentEvent),
        line_(line),
        time_(time),
        isScript_(isScript) {}

  int machine_number() const { return machineNumber_; }
  uint32_t chart_number() const { return chartNumber_; }
  uint32_t instance_number() const { return instanceNumber_; }
  int object_number() const { return objectNumber_; }
  int current_event() const { return currentEvent_; }
  int line() const { return line_; }
  double time() const { return time_; }
  int is_script() const { return isScript_; }

  // Names of the open scope's symbols, in symbol order.
  std::vector<std::string> symbol_names() const;
  // The value of a symbol of the innermost open scope, through its getter,
  // called with the chart instance and the symbol's address: a new array the
  // caller owns. nullptr (and *error set, when given) when no scope is open or
  // no symbol of that name was added.
  mxArray* read(std::string_view name, std::string* error = nullptr) const;
  // Assigns a symbol: calls its setter with the chart instance, `value` (which
  // the setter then owns), the symbol's name and its address. Takes over `value`
  // on every path. Returns "" when the setter ran; otherwise the refusal, and no
  // chart code runs: read_only_message(name) for a symbol without a setter,
  // "No symbol '<name>' in the open scope." for an unknown name, and
  // "No value given for '<name>'." for a null value. Errors the chart's setter
  // raises (a value of the wrong class or size) propagate out of the line
  // notice and end the step, as any failure inside a debugger call does.
  std::string assign(std::string_view name, mxArray* value) const;

 private:
  DebugInstance* debugger_;
  int machineNumber_;
  uint32_t chartNumber_;
  uint32_t instanceNumber_;
  int objectNumber_;
  int currentEvent_;
  int line_;
  double time_;
  int isScript_;
};

using LineAction = std::function<void(const LineStop&)>;

// Runs `action` inside every sf_debug_eml_line of an enabled instance whose line
// number equals `line` (negative for the end-of-function notice) and, when they
// are not 0, whose chart and instance numbers equal the given ones. Actions run
// in the order they were added, after the notice has been counted and logged.
// Returns an id for remove_line_action (0 for a null instance).
int add_line_action(DebugInstance* instance, int line, LineAction action, uint32_t chartNumber = 0,
                    uint32_t instanceNumber = 0);
void remove_line_action(DebugInstance* instance, int id);
void clear_line_actions(DebugInstance* instance);

}  // namespace zqdbg
