// The model's command-line commands. Every handler and query takes the MEX
// arguments (nlhs, plhs, nrhs, prhs) and returns 1 when it took the call, 0
// when the call is not its own; a query that answers writes its answer to
// plhs[0], whatever nlhs is.
#pragma once

#include "mex.h"

// The handlers process_mex_command tries, in this order.
int debug_api_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
int check_sum_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
int mex_unlock_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
int autoinheritance_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
int third_party_uses_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
int eml_resolved_functions_command(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

// "sf_get_check_sum" [sub-command [chart number]].
int Zorvek_Quelsim1_check_sum_query(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);
// The per-chart queries receive the shortened list: command, chart number and,
// for the first two, the caller's checksum text.
int Zorvek_Quelsim1_autoinheritance_query(int nlhs, mxArray* plhs[], int nrhs,
                                          const mxArray* prhs[]);
int Zorvek_Quelsim1_third_party_uses_query(int nlhs, mxArray* plhs[], int nrhs,
                                           const mxArray* prhs[]);
int Zorvek_Quelsim1_resolved_functions_query(int nlhs, mxArray* plhs[], int nrhs,
                                             const mxArray* prhs[]);
