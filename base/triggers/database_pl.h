// The PL interpreter of the database program and the PL programs a
// database holds: its embedded start-up program (object type 99 in parts
// "EmbedEPL0", "EmbedEPL1", ...) and named programs (object type -8, flag
// 16 loads one when the database opens). A database's own programs run
// only when the database is trusted (database_trust.h).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kEmbeddedPLType = 99;
constexpr int32_t kEmbeddedPLNameType = 98;
constexpr int32_t kStoredPLType = -8;
constexpr int32_t kPLAutoLoadFlag = 16;
constexpr int32_t kEmbeddedPLPartSize = 32700;

// 1 when the interpreter started; otherwise the program goes on without PL.
int32_t StartBasePLInterpreter();
void CloseBasePLInterpreter();
int32_t BasePLInterpreterRunningForTest();

// The object store's result, 0 when the database is not writable, or the
// file error.
int32_t ImportEmbeddedPL(const char* fileName);
void LoadEmbeddedPL();
// 1 when every part was written; version gets the first 8 bytes.
int32_t ExtractEmbeddedPL(const char* fileName, char* version);
void DeleteEmbeddedPL();
void GetEmbeddedPLFileName(char* buffer, int32_t size);
int32_t GetEmbeddedPLVersion(char* buffer, int32_t size);
int32_t SetEmbeddedPLLock(int32_t lock);
int32_t GetEmbeddedPLLock(int32_t* lock);
int32_t UpgradeEmbeddedPLFile();

// 0 stored, 3 database not writable, 4 file not opened, 6 no memory, 7 bad
// object name, or the version check's non-zero result.
int32_t StorePLProgramObject(const char* fileName, const char* objectName,
                             const char* description, int32_t autoLoad);
int32_t DeleteStoredPLProgram(const char* name);
// 1 loaded, -1 loaded already and not reloaded, 0 failed.
int32_t LoadStoredPLProgram(const char* name, int32_t reload, int32_t keep, int32_t argument);
void LoadAutoloadPLPrograms();
void UnloadStoredPLPrograms();
void EnableStoredPLPrograms(int32_t enable);
void UnloadDatabasePLProgram();
void EnableDatabasePLProgram(int32_t enable);
// 0 when no database is current.
int32_t MakeStoredPLProgramName(char* out, const char* name, int32_t size);

// What a form window does with its database's PL: at set-up the embedded
// program and the auto-load programs (when trusted), enabled and disabled
// with the window's activation, unloaded when it closes.
void LoadDatabasePLPrograms(QELWindowRecord* window);
void EnableDatabasePLPrograms(int32_t enable);
void UnloadDatabasePLPrograms();

namespace base_testing {
// The next import fails to store its part number `part` (-1: none), as a
// full disk or a refused write would.
void FailEmbeddedPLPartStoreForTest(int32_t part);
}  // namespace base_testing
