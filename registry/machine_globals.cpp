// The module globals of the model. All start zero or empty: no code runs at
// load time to set them.
#include "machine.h"

uint32_t machine_start_count;
DebugInstance* machine_debug_instance;
int32_t machine_debug_number;
mxArray* optimization_info;
double machine_time;
