// The host intrinsics that both the add-in application and its libraries
// call, one wrapper per number, made through the callback given: the
// application passes the callback of the running intrinsic call, the
// libraries' wrappers (host_calls_seam.h) the pending one. Each call builds
// its own record (HostCall); results start at their presets.
#pragma once

#include "pl/core/pl_types.h"

#include <cstdint>
#include <string>

namespace quadrel::host {

// ---- Run time and PL buffers
bool QELUserInterrupt(XILCallbackProc host);
void DeleteBuffer(XILCallbackProc host, int32_t buffer);
// The bytes of a PL buffer in place (null when unknown) and their count.
const uint8_t* GetPLBufferData(XILCallbackProc host, int32_t buffer, int32_t* size);
bool CallPLRoutine(XILCallbackProc host, const char* module, const char* routine, std::string* argument);

// ---- Sketches, molecules, units, layout
void DeleteSketch(XILCallbackProc host, int32_t sketch);
// *size starts at 0; the result is the buffer (-1 when none was made).
int32_t WriteSystemMetafileToBuffer(XILCallbackProc host, int32_t sketch, int32_t* size);
// The box starts all zeros, which it keeps when the host does not answer.
void GetSketchBoundingBox(XILCallbackProc host, int32_t sketch, double* left, double* top, double* right,
                          double* bottom);
void SetUnits(XILCallbackProc host, int32_t mode);
int32_t GetUnits(XILCallbackProc host);
void DeleteMol(XILCallbackProc host, int32_t mol);
void SetMolChiral(XILCallbackProc host, int32_t mol, bool chiral);
int32_t GetAtomTypeFromSymbol(XILCallbackProc host, const char* symbol);
void LayoutMol(XILCallbackProc host, int32_t mol, double bondLength);
void LayoutRxn(XILCallbackProc host, int32_t rxn, bool standardBonds, double bondLength, double left, double top,
               double right, double bottom);
void SetDefaultMolFont(XILCallbackProc host, const char* face, int32_t size, int32_t style);

// ---- Databases, without any selection
int32_t OpenDb(XILCallbackProc host, const char* path);
void CloseDb(XILCallbackProc host, int32_t db);
int32_t GetIdFromDbName(XILCallbackProc host, const char* name);
std::string GetActiveDbName(XILCallbackProc host);
bool PushDb(XILCallbackProc host, int32_t db);
bool IsDbLocal(XILCallbackProc host);
int32_t GetFieldFromPathName(XILCallbackProc host, const char* path);

}  // namespace quadrel::host
