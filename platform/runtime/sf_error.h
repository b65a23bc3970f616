// The runtime's error state: the message of the error it raised last, kept
// until the state is reset (the terminate and code-generation record entries
// reset it before they reach the chart).
#pragma once

// True while an error raised by sf_raise_error has not been reset.
bool sf_error_pending();
// The message of that error ("" when none is pending).
const char* sf_pending_error_message();
