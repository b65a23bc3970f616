// The model's command-line entry (a call of the module with a left-hand count
// of zero or more). No command is taken yet: every call fails.
#include "machine.h"

int process_mex_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  mexErrMsgTxt("Unsuccessful command.");
}
