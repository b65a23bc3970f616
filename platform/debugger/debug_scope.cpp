// Symbol scopes of a running MATLAB function, and what a line-stop action can
// do with the innermost one: read and assign its symbols.
#include <algorithm>
#include <utility>

#include "debug_state.h"

using zqdbg::detail::InstanceState;
using zqdbg::detail::is_active;
using zqdbg::detail::NamesArg;
using zqdbg::detail::note_call;
using zqdbg::detail::Op;
using zqdbg::detail::state_of;

void sf_debug_enter_scope_recorded(DebugInstance* debugger, int a, int symbolCount,
                                   int symbolCount2, const char* const* symbolNames,
                                   int32_t* scratch) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::enterScope, a, symbolCount, symbolCount2,
            NamesArg{symbolNames, symbolCount}, scratch);
  ++instance->counts.scopes;
  // A scope left open by a step that ended in an error is never closed: keep
  // only the innermost ones.
  if (instance->scopes.size() >= zqdbg::kMaxScopeDepth) instance->scopes.pop_front();
  // The record reuses the storage of the scope left last, so a step that
  // opens one scope allocates nothing once its first scope has been left.
  zqdbg::ScopeRecord& scope = instance->scopes.emplace_back(std::move(instance->spareScope));
  instance->spareScope = zqdbg::ScopeRecord();
  scope.a = a;
  scope.symbolCount = symbolCount;
  scope.scratchCount = symbolCount2;
  scope.scratch = scratch;
  int kept = std::clamp(symbolCount, 0, zqdbg::kMaxScopeSymbols);
  // The names keep their storage from the scope before: assigning a name of
  // the same length or shorter allocates nothing.
  scope.names.resize(kept);
  scope.symbols.assign(kept, zqdbg::ScopeSymbol{});
  for (int k = 0; k < kept; ++k) {
    const char* name = symbolNames != nullptr ? symbolNames[k] : nullptr;
    if (name != nullptr) {
      scope.names[k].assign(name);
    } else {
      scope.names[k].clear();
    }
  }
  // The scratch array has one entry per symbol.
  if (scratch != nullptr) {
    for (int k = 0; k < symbolCount2; ++k) scratch[k] = -1;
  }
}

namespace {

void add_symbol(InstanceState* instance, void* address, int symbolIndex, DataValueGetter getter,
                DataValueSetter setter) {
  if (instance->scopes.empty()) {
    ++instance->counts.unmatched;
    return;
  }
  zqdbg::ScopeRecord& scope = instance->scopes.back();
  if (symbolIndex < 0 || static_cast<size_t>(symbolIndex) >= scope.symbols.size()) {
    ++instance->counts.unmatched;
    return;
  }
  scope.symbols[symbolIndex] = zqdbg::ScopeSymbol{true, address, getter, setter};
}

}  // namespace

void sf_debug_scope_add_var_recorded(DebugInstance* debugger, void* address, int symbolIndex,
                                     DataValueGetter getter, DataValueSetter setter) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::scopeAddVar, address, symbolIndex, getter, setter);
  add_symbol(instance, address, symbolIndex, getter, setter);
}

void sf_debug_scope_add_readonly_var_recorded(DebugInstance* debugger, void* address,
                                              int symbolIndex, DataValueGetter getter) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::scopeAddReadonlyVar, address, symbolIndex, getter);
  add_symbol(instance, address, symbolIndex, getter, nullptr);
}

void sf_debug_leave_scope_recorded(DebugInstance* debugger) {
  InstanceState* instance = state_of(debugger);
  if (!is_active(instance)) return;
  note_call(instance, Op::leaveScope);
  if (instance->scopes.empty()) {
    ++instance->counts.unmatched;
    return;
  }
  instance->spareScope = std::move(instance->scopes.back());
  instance->scopes.pop_back();
}

namespace zqdbg {

size_t open_scope_count(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  return instance ? instance->scopes.size() : 0;
}

const ScopeRecord* innermost_scope(const DebugInstance* debugger) {
  const InstanceState* instance = state_of(debugger);
  if (instance == nullptr || instance->scopes.empty()) return nullptr;
  return &instance->scopes.back();
}

namespace {

// The index of the named symbol that was added to the innermost scope, or -1.
int find_symbol(const ScopeRecord* scope, std::string_view name) {
  if (scope == nullptr) return -1;
  for (size_t k = 0; k < scope->names.size(); ++k) {
    if (scope->names[k] == name && scope->symbols[k].added) return static_cast<int>(k);
  }
  return -1;
}

std::string no_symbol_message(std::string_view name) {
  std::string text = "No symbol '";
  text += name;
  text += "' in the open scope.";
  return text;
}

// The chart instance the value callbacks of a line stop's instance get.
void* chart_instance_for(const DebugInstance* debugger, uint32_t chartNumber,
                         uint32_t instanceNumber) {
  const InstanceRecord* record = find_instance(debugger, chartNumber, instanceNumber);
  return record ? chart_instance_of(*record) : nullptr;
}

}  // namespace

std::vector<std::string> LineStop::symbol_names() const {
  const ScopeRecord* scope = innermost_scope(debugger_);
  return scope ? scope->names : std::vector<std::string>();
}

mxArray* LineStop::read(std::string_view name, std::string* error) const {
  const ScopeRecord* scope = innermost_scope(debugger_);
  int index = find_symbol(scope, name);
  if (index < 0 || scope->symbols[index].getter == nullptr) {
    if (error) *error = no_symbol_message(name);
    return nullptr;
  }
  const ScopeSymbol& symbol = scope->symbols[index];
  return symbol.getter(chart_instance_for(debugger_, chartNumber_, instanceNumber_),
                       symbol.address);
}

std::string LineStop::assign(std::string_view name, mxArray* value) const {
  const ScopeRecord* scope = innermost_scope(debugger_);
  int index = find_symbol(scope, name);
  std::string refusal;
  if (index < 0) {
    refusal = no_symbol_message(name);
  } else if (scope->symbols[index].setter == nullptr) {
    refusal = read_only_message(name);
  } else if (value == nullptr) {
    refusal = "No value given for '" + std::string(name) + "'.";
  }
  if (!refusal.empty()) {
    mxDestroyArray(value);
    return refusal;
  }
  // The setter may reach the debugger again: take what it needs first.
  ScopeSymbol symbol = scope->symbols[index];
  std::string symbolName = scope->names[index];
  symbol.setter(chart_instance_for(debugger_, chartNumber_, instanceNumber_), value,
                symbolName.c_str(), symbol.address);
  return std::string();
}

int add_line_action(DebugInstance* debugger, int line, LineAction action, uint32_t chartNumber,
                    uint32_t instanceNumber) {
  InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return 0;
  int id = instance->nextLineActionId++;
  instance->lineActions.push_back(
      detail::LineActionEntry{id, line, chartNumber, instanceNumber, std::move(action)});
  return id;
}

void remove_line_action(DebugInstance* debugger, int id) {
  InstanceState* instance = state_of(debugger);
  if (instance == nullptr) return;
  std::erase_if(instance->lineActions,
                [id](const detail::LineActionEntry& entry) { return entry.id == id; });
}

void clear_line_actions(DebugInstance* debugger) {
  InstanceState* instance = state_of(debugger);
  if (instance) instance->lineActions.clear();
}

}  // namespace zqdbg
