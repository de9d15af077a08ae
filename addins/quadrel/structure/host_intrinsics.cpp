// The shared host intrinsic wrappers; see the header.
#include "addins/quadrel/structure/host_intrinsics.h"

#include "addins/common/host_call.h"
#include "addins/quadrel/structure/host_calls_seam.h"

#include <cstring>

namespace quadrel::host {
namespace {

// A text result or argument buffer holds 255 characters and a NUL.
constexpr int kTextSize = 256;

// Stops after 255 characters, so a buffer that the host filled without a closing NUL still gives a
// bounded string.
std::string TextFrom(const char* buffer) { return std::string(buffer, strnlen(buffer, kTextSize - 1)); }

// The caller fills in the arguments first. The preset has to be in the record before Make, because
// ReadInt returns it unchanged when the host does not serve the call.
int32_t CallInt(XILCallbackProc host, int32_t number, HostCall& call) {
  call.IntResult(HostIntPreset(number));
  call.Make(host, number);
  return call.ReadInt();
}

bool CallBool(XILCallbackProc host, int32_t number, HostCall& call) {
  call.BoolResult();
  call.Make(host, number);
  return call.ReadBool();
}

}  // namespace

bool QELUserInterrupt(XILCallbackProc host) {
  HostCall call;
  return CallBool(host, 43, call);
}

void DeleteBuffer(XILCallbackProc host, int32_t buffer) {
  HostCall call;
  call.Int(0, buffer);
  call.Make(host, 50);
}

// The host writes the count into a local that starts at 0, so an unanswered call reports no bytes.
// The pointer is to the buffer's own storage, not a copy, so use it before DeleteBuffer releases
// that buffer.
const uint8_t* GetPLBufferData(XILCallbackProc host, int32_t buffer, int32_t* size) {
  HostCall call;
  int32_t bytes = 0;
  call.Int(0, buffer);
  call.Ref(1, &bytes);
  call.PointerResult();
  call.Make(host, -2);
  *size = bytes;
  return static_cast<const uint8_t*>(call.pointerResult);
}

// The argument goes both ways through one fixed buffer. It is replaced whatever the result, so
// even after a failed call a 300-character argument comes back cut to 255.
bool CallPLRoutine(XILCallbackProc host, const char* module, const char* routine, std::string* argument) {
  char text[kTextSize] = {0};
  // strncpy adds no NUL when it cuts the text; the zeroed last byte of the array, which is never
  // copied over, ends it.
  std::strncpy(text, argument->c_str(), kTextSize - 1);
  HostCall call;
  call.Str(0, module);
  call.Str(1, routine);
  // The host is told 255, not 256, which leaves room for the NUL.
  call.Int(2, kTextSize - 1);
  call.Ref(3, text);
  bool ok = CallBool(host, 57, call);
  *argument = TextFrom(text);
  return ok;
}

void DeleteSketch(XILCallbackProc host, int32_t sketch) {
  HostCall call;
  call.Int(0, sketch);
  call.Make(host, 2001);
}

// The host writes through the caller's own pointer, so size must not be null.
int32_t WriteSystemMetafileToBuffer(XILCallbackProc host, int32_t sketch, int32_t* size) {
  HostCall call;
  *size = 0;
  call.Int(0, sketch);
  call.Ref(1, size);
  return CallInt(host, 2067, call);
}

// All four pointers are written before the call and handed to the host, so each must point to a
// double of its own.
void GetSketchBoundingBox(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                          double* bottom) {
  HostCall call;
  *left = *top = *right = *bottom = 0.0;
  call.Int(0, sketch);
  call.Ref(1, left);
  call.Ref(2, top);
  call.Ref(3, right);
  call.Ref(4, bottom);
  call.Make(host, 2071);
}

void SetUnits(XILCallbackProc host, int32_t mode) {
  HostCall call;
  call.Int(0, mode);
  call.Make(host, 4000);
}

int32_t GetUnits(XILCallbackProc host) {
  HostCall call;
  return CallInt(host, 4001, call);
}

void DeleteMol(XILCallbackProc host, int32_t mol) {
  HostCall call;
  call.Int(0, mol);
  call.Make(host, 5002);
}

void SetMolChiral(XILCallbackProc host, int32_t mol, bool chiral) {
  HostCall call;
  call.Int(0, mol);
  call.Bool(1, chiral);
  call.Make(host, 5012);
}

int32_t GetAtomTypeFromSymbol(XILCallbackProc host, const char* symbol) {
  HostCall call;
  call.Str(0, symbol);
  return CallInt(host, 5029, call);
}

void LayoutMol(XILCallbackProc host, int32_t mol, double bondLength) {
  HostCall call;
  call.Int(0, mol);
  call.Real(1, bondLength);
  call.Make(host, 5092);
}

void LayoutRxn(XILCallbackProc host, int32_t rxn, bool standardBonds, double bondLength, double left, double top,
               double right, double bottom) {
  HostCall call;
  call.Int(0, rxn);
  call.Bool(1, standardBonds);
  call.Real(2, bondLength);
  call.Real(3, left);
  call.Real(4, top);
  call.Real(5, right);
  call.Real(6, bottom);
  call.Make(host, 5090);
}

void SetDefaultMolFont(XILCallbackProc host, const char* face, int32_t size, int32_t style) {
  HostCall call;
  call.Str(0, face);
  call.Int(1, size);
  call.Int(2, style);
  call.Make(host, 8067);
}

int32_t OpenDb(XILCallbackProc host, const char* path) {
  HostCall call;
  call.Str(0, path);
  return CallInt(host, 9000, call);
}

void CloseDb(XILCallbackProc host, int32_t db) {
  HostCall call;
  call.Int(0, db);
  call.Make(host, 9001);
}

int32_t GetIdFromDbName(XILCallbackProc host, const char* name) {
  HostCall call;
  call.Str(0, name);
  return CallInt(host, 8074, call);
}

// The buffer starts zeroed, so a call that the host does not answer gives an empty name.
std::string GetActiveDbName(XILCallbackProc host) {
  HostCall call;
  char text[kTextSize] = {0};
  call.StrResult(text);
  call.Make(host, 8076);
  return TextFrom(text);
}

bool PushDb(XILCallbackProc host, int32_t db) {
  HostCall call;
  call.Int(0, db);
  return CallBool(host, 9002, call);
}

// Asks about whichever database is active, so select the intended one first.
bool IsDbLocal(XILCallbackProc host) {
  HostCall call;
  return CallBool(host, 8075, call);
}

// The path is looked up in the active database only; the same path may give another field, or -1,
// after a switch.
int32_t GetFieldFromPathName(XILCallbackProc host, const char* path) {
  HostCall call;
  call.Str(0, path);
  return CallInt(host, 9014, call);
}

}  // namespace quadrel::host
