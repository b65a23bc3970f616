// Rows of a chart's symbol table (chart_traits.h), written inside the chart's
// own struct, where `Vars` names its symbol storage: a symbol's name is the
// Vars member that holds it.
#pragma once

#include <cstddef>

#include "chart_traits.h"

// A local the debugger may read and write.
#define ZQ_LOCAL(name, shape)                                                   \
  {                                                                             \
#name, ::zq_chart::SymbolKind::Local, ::zq_chart::Access::ReadWrite, shape, \
        offsetof(Vars, name), -1                                                \
  }
// A local the debugger may read only.
#define ZQ_READONLY_LOCAL(name, shape)                                         \
  {                                                                            \
#name, ::zq_chart::SymbolKind::Local, ::zq_chart::Access::ReadOnly, shape, \
        offsetof(Vars, name), -1                                               \
  }
// The working copy of scalar input datum `data`, offered read-only.
#define ZQ_INPUT(name, data)                                                                 \
  {                                                                                          \
#name, ::zq_chart::SymbolKind::Input, ::zq_chart::Access::ReadOnly, ::zq_chart::kScalar, \
        offsetof(Vars, name), data                                                           \
  }
// The value of scalar output datum `data`.
#define ZQ_OUTPUT(name, data)                                                                  \
  {                                                                                            \
#name, ::zq_chart::SymbolKind::Output, ::zq_chart::Access::ReadWrite, ::zq_chart::kScalar, \
        offsetof(Vars, name), data                                                             \
  }
// "nargin" and "nargout", in this order.
#define ZQ_NARGS                                                               \
  {"nargin",                                                                   \
   ::zq_chart::SymbolKind::Nargin,                                             \
   ::zq_chart::Access::ReadWrite,                                              \
   ::zq_chart::kScalar,                                                        \
   offsetof(Vars, nargin),                                                     \
   -1},                                                                        \
  {                                                                            \
    "nargout", ::zq_chart::SymbolKind::Nargout, ::zq_chart::Access::ReadWrite, \
        ::zq_chart::kScalar, offsetof(Vars, nargout), -1                       \
  }
