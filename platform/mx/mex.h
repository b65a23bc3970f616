// Host arrays and MEX services of the embedded host: the subset of the standard
// mx*/mex* interface that the module uses. Under GNU Octave the module is built
// against Octave's own mex.h instead, so only entries that Octave also offers
// are declared here, with the standard signatures.
#pragma once

#include <cstddef>
#include <cstdint>

// Left incomplete here: code that includes only this header can hold pointers to arrays but must
// reach their contents through the functions below.
struct mxArray_tag;
typedef struct mxArray_tag mxArray;

// Sizes and indices are unsigned, so a loop counting down must not wait for a negative value;
// mwSignedIndex is the type for differences.
typedef size_t mwSize;
typedef size_t mwIndex;
typedef ptrdiff_t mwSignedIndex;
// Characters are 16-bit units, so the data of a char array cannot be read as a plain C string;
// mxGetString and mxArrayToString convert it.
typedef char16_t mxChar;
typedef bool mxLogical;

// The values follow from the order, counting up from 0: mxCELL_CLASS is 1, mxDOUBLE_CLASS 6 and
// mxFUNCTION_CLASS 16. A name inserted in the middle would renumber those after it and break any
// code compiled against the old values.
typedef enum {
  mxUNKNOWN_CLASS = 0,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL = 0, mxCOMPLEX = 1 } mxComplexity;

extern "C" {

// Creation.
mxArray* mxCreateDoubleMatrix(mwSize m, mwSize n, mxComplexity complexity);
mxArray* mxCreateDoubleScalar(double value);
mxArray* mxCreateNumericMatrix(mwSize m, mwSize n, mxClassID classid, mxComplexity complexity);
// The dims table must hold ndim entries.
mxArray* mxCreateNumericArray(mwSize ndim, const mwSize* dims, mxClassID classid,
                              mxComplexity complexity);
mxArray* mxCreateLogicalScalar(mxLogical value);
mxArray* mxCreateString(const char* text);
mxArray* mxCreateCharMatrixFromStrings(mwSize m, const char** str);
mxArray* mxCreateCellMatrix(mwSize m, mwSize n);
mxArray* mxCreateCellArray(mwSize ndim, const mwSize* dims);
// The fieldnames table must hold nfields entries; the fields take their numbers, from 0, in that
// order.
mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields, const char** fieldnames);
mxArray* mxCreateStructArray(mwSize ndim, const mwSize* dims, int nfields, const char** fieldnames);
mxArray* mxCreateSparse(mwSize m, mwSize n, mwSize nzmax, mxComplexity complexity);
// The copy is deep and belongs to the caller, which is how mexGetVariable hands out a workspace
// value without exposing the stored one.
mxArray* mxDuplicateArray(const mxArray* array);
// Destroying a cell or struct array also destroys what it holds, so an array stored in a container
// must not be destroyed separately as well. The cleanup in mexCallMATLAB passes entries that may
// still be null.
void mxDestroyArray(mxArray* array);

// Inquiry.
mxClassID mxGetClassID(const mxArray* array);
const char* mxGetClassName(const mxArray* array);
bool mxIsClass(const mxArray* array, const char* name);
bool mxIsDouble(const mxArray* array);
bool mxIsUint8(const mxArray* array);
bool mxIsUint32(const mxArray* array);
bool mxIsChar(const mxArray* array);
bool mxIsCell(const mxArray* array);
bool mxIsStruct(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsComplex(const mxArray* array);
bool mxIsSparse(const mxArray* array);
bool mxIsEmpty(const mxArray* array);
bool mxIsScalar(const mxArray* array);
mwSize mxGetNumberOfDimensions(const mxArray* array);
const mwSize* mxGetDimensions(const mxArray* array);
mwSize mxGetM(const mxArray* array);
mwSize mxGetN(const mxArray* array);
size_t mxGetNumberOfElements(const mxArray* array);
size_t mxGetElementSize(const mxArray* array);

// Data.
double* mxGetPr(const mxArray* array);
// The imaginary part is a separate block beside the one from mxGetPr, not interleaved with it.
double* mxGetPi(const mxArray* array);
void* mxGetData(const mxArray* array);
void* mxGetImagData(const mxArray* array);
double mxGetScalar(const mxArray* array);
// buflen counts the terminating zero, so "abc" needs a buffer of 4; a nonzero result means that
// the text did not fit or was not a char array.
int mxGetString(const mxArray* array, char* buffer, mwSize buflen);
// The returned string is a new allocation, to be released with mxFree.
char* mxArrayToString(const mxArray* array);
mxChar* mxGetChars(const mxArray* array);

// Cells and structs.
mxArray* mxGetCell(const mxArray* array, mwIndex index);
void mxSetCell(mxArray* array, mwIndex index, mxArray* value);
int mxGetNumberOfFields(const mxArray* array);
const char* mxGetFieldNameByNumber(const mxArray* array, int number);
// Field numbers start at 0; -1 means that there is no such field.
int mxGetFieldNumber(const mxArray* array, const char* name);
int mxAddField(mxArray* array, const char* name);
mxArray* mxGetField(const mxArray* array, mwIndex index, const char* name);
mxArray* mxGetFieldByNumber(const mxArray* array, mwIndex index, int number);
// The container takes the value over, but the previous one is not destroyed: fetch and destroy it
// first when replacing.
void mxSetField(mxArray* array, mwIndex index, const char* name, mxArray* value);
void mxSetFieldByNumber(mxArray* array, mwIndex index, int number, mxArray* value);

// Memory of the host allocator.
void* mxMalloc(size_t n);
void* mxCalloc(size_t n, size_t size);
void mxFree(void* ptr);

// MEX services.
int mexCallMATLAB(int nlhs, mxArray* plhs[], int nrhs, mxArray* prhs[], const char* name);
// The flag stays in force until the next call changes it; nonzero makes mexCallMATLAB return 1 on
// a MATLAB error instead of passing the error on.
void mexSetTrapFlag(int flag);
// The embedded host raises the error as a C++ exception, so destructors of local objects run on
// the way out.
[[noreturn]] void mexErrMsgTxt(const char* message);
[[noreturn]] void mexErrMsgIdAndTxt(const char* id, const char* format, ...);
void mexWarnMsgTxt(const char* message);
int mexPrintf(const char* format, ...);
void mexLock(void);
void mexUnlock(void);
int mexIsLocked(void);
void mexMakeArrayPersistent(mxArray* array);
// Returns 0 on success and 1 on failure, so the result must not be read as a truth value.
int mexPutVariable(const char* workspace, const char* name, const mxArray* array);
mxArray* mexGetVariable(const char* workspace, const char* name);
// Points at the stored variable itself, which the caller must neither change nor destroy;
// mexGetVariable gives a copy to own.
const mxArray* mexGetVariablePtr(const char* workspace, const char* name);

// The module's single export.
void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]);

}  // extern "C"
