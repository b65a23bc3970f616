// Kept apart from chart_table.cpp: asking the module which charts it carries
// needs the module's charts linked, the table itself does not.
#include "chart_entries.h"
#include "chart_table.h"

namespace zqhost {

bool module_carries_chart(int number) {
  return zq_chart_entries(number) != nullptr;
}

}  // namespace zqhost
