// The database core's own built-ins: opening and switching databases, the
// field tree, cursors, field values and queries over the data-source layer,
// as PL programs and automation clients call them by number. Failures show
// in the result alone (0, false, -1 or an empty text).
#pragma once

#include "pl/core/pl_types.h"

namespace vokalib_builtins {

// The group of the core's database built-ins ("ARGS9LIST").
constexpr int kCoreGroupFirst = 9000;
constexpr int kCoreGroupCount = 113;

// The default font of new molecule labels (8067, and host service 11909
// of the core library): face (empty keeps the current one), size in tenths
// of a point (0 keeps it) and the bold, italic and underline bits.
void SetDefaultMolFont(const char* face, int32_t tenths, int32_t style);

// Serves a number of group 9000 or one of the core's numbers of group 8000;
// false for a number the core does not carry (the record is untouched).
bool ServeCoreBuiltin(int number, XILArgs* args);

// The core's own host services (the user-data entries of the current
// database, -201 to -207): index, size, type, name and data as the add-ins
// pass them. The data of -201 is the layer's copy, valid until the next
// user-data call, which a buffer of its reported size takes whole.
void ServeCoreHostService(XILArgs* args, int32_t number);
void InstallCoreHostServices();

// The dispatcher of group 9000 (called with number - 9000).
void CoreGroupDispatcher(XILArgs* args, int localNumber);

// The dispatcher of group 8000 where no program serves that group (the
// core library in a container): the core's numbers, nothing else.
void CoreSpecificDispatcher(XILArgs* args, int localNumber);

// Registers group 9000 with the interpreter's table; true when it is there.
bool InstallCoreBuiltins();
// Gives group 8000 to CoreSpecificDispatcher; call before the interpreter
// starts.
void InstallCoreSpecificGroupForTest();

}  // namespace vokalib_builtins
