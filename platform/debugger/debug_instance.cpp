// Life of a debugger instance, its enabled state and its call log.
#include <cctype>

#include "debug_state.h"

using zqdbg::detail::InstanceState;
using zqdbg::detail::state_of;

namespace {

// What a new instance starts with.
bool g_defaultEnabled = false;
bool g_defaultLogging = false;

// The summary of the last instance destroyed while enabled.
std::string& last_summary_text() {
  // Built on first use, so the text exists whenever a caller gets here, whatever order the files'
  // static objects are constructed in.
  static std::string text;
  return text;
}

// log() returns a reference, so a null instance needs a vector that outlives the call. All such
// callers share this one.
const std::vector<std::string>& empty_log() {
  static const std::vector<std::string> none;
  return none;
}

}  // namespace

// The defaults are copied at creation, so a later set_default_enabled or set_default_logging
// leaves existing instances as they are. The caller ends the instance's life with
// sf_debug_destroy_instance.
DebugInstance* sf_debug_create_instance(void) {
  InstanceState* instance = new InstanceState();
  instance->enabled = g_defaultEnabled;
  instance->logging = g_defaultLogging;
  return instance;
}

void sf_debug_destroy_instance(DebugInstance* instance) {
  if (instance == nullptr) return;
  // The summary is built from the live instance, so it has to come before the delete. An instance
  // that is disabled at this point leaves the text of an earlier one in place.
  if (instance->enabled) last_summary_text() = zqdbg::summary(instance);
  // state_of turns the handle back into the InstanceState that sf_debug_create_instance allocated,
  // so the delete runs that type's destructor.
  delete state_of(instance);
}

void sf_debug_count_disabled_call(DebugInstance* debugger) {
  if (debugger != nullptr) ++state_of(debugger)->callsWhileDisabled;
}

namespace zqdbg {

namespace detail {

// The table expands ZQDBG_OPERATIONS in list order and is indexed by the enum's value, so Op must
// number its members from 0 in the same order. A value past the end gives "unknown" instead of
// reading beyond the table.
const char* op_name(Op op) {
  static constexpr const char* kNames[] = {
#define ZQDBG_NAME(id, name) name,
      ZQDBG_OPERATIONS(ZQDBG_NAME)
#undef ZQDBG_NAME
  };
  size_t index = static_cast<size_t>(op);
  return index < kOpCount ? kNames[index] : "unknown";
}

}  // namespace detail

void set_default_enabled(bool enabled) {
  g_defaultEnabled = enabled;
}
bool default_enabled() {
  return g_defaultEnabled;
}
void set_default_logging(bool logging) {
  g_defaultLogging = logging;
}
bool default_logging() {
  return g_defaultLogging;
}

void set_enabled(DebugInstance* debugger, bool enabled) {
  InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return;
  // A scope still open when the debugger is switched off belongs to a step
  // that will close it while the debugger no longer listens: its symbol
  // addresses would outlive their frame.
  if (!enabled) instance->scopes.clear();
  // Registrations, counts and the log survive a switch in either direction, so an instance enabled
  // again goes on with the machine and chart numbers it gave out before.
  instance->enabled = enabled;
}
bool is_enabled(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance && instance->enabled;
}

void set_logging(DebugInstance* debugger, bool logging) {
  InstanceState* instance = state_of(debugger);
  if (instance) instance->logging = logging;
}
bool is_logging(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance && instance->logging;
}

// The reference leads into the instance itself: it shows records added later and ends with the
// instance. Copy the vector to keep a snapshot.
const std::vector<std::string>& log(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->log : empty_log();
}

void clear_log(DebugInstance* debugger) {
  InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return;
  instance->log.clear();
  // The drop count belongs to the records just cleared, so both start again together.
  instance->droppedLogRecords = 0;
}

uint64_t dropped_log_records(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->droppedLogRecords : 0;
}

std::string pointer_text_of_address(uintptr_t address) {
  std::string text;
  detail::append_address(text, address);
  return text;
}

std::string pointer_text(const void* pointer) {
  return pointer_text_of_address(reinterpret_cast<uintptr_t>(pointer));
}

// For example, "f(0x7ffe10,3)" becomes "f(ptr,3)". An "0x" with no hexadecimal digit after it is
// copied as it stands, and "null" stays "null". Quoted texts get no special treatment, so an
// address-like word inside one is masked too.
std::string mask_pointers(std::string_view record) {
  std::string out;
  out.reserve(record.size());
  size_t k = 0;
  while (k < record.size()) {
    // The character before must not be a letter or digit, so "10x5" is left alone: its '0' follows
    // a '1'. The cast keeps bytes above 0x7f from reaching isalnum as negative values, for which
    // it is undefined.
    bool startsToken = (k == 0 || !std::isalnum(static_cast<unsigned char>(record[k - 1])));
    if (startsToken && k + 2 < record.size() && record[k] == '0' && record[k + 1] == 'x' &&
        std::isxdigit(static_cast<unsigned char>(record[k + 2]))) {
      k += 2;
      while (k < record.size() && std::isxdigit(static_cast<unsigned char>(record[k]))) ++k;
      out += "ptr";
    } else {
      out += record[k++];
    }
  }
  return out;
}

std::string last_summary() {
  return last_summary_text();
}
void clear_last_summary() {
  last_summary_text().clear();
  // clear() alone keeps the capacity, so this asks the string to give its memory back as well.
  last_summary_text().shrink_to_fit();
}

}  // namespace zqdbg
