// The compiled PL program file (".epl"): header, hunks and records, and the
// format utilities. The reader checks every size, offset and count against
// the file before using it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace pl {

struct PLProgram;

inline constexpr size_t kEplHeaderSize = 44;
inline constexpr size_t kProcRecordSize = 95;
inline constexpr size_t kSharedRecordSize = 35;
inline constexpr size_t kMarkerSize = 32;
inline constexpr size_t kXilRecordSize = 84;
inline constexpr size_t kSourceRecordSize = 81;
inline constexpr size_t kLineRecordSize = 6;
inline constexpr size_t kSymbolRecordSize = 8;
inline constexpr const char kExternalMarker[] = "$$$EXTERNAL$$$PROC$$$ENTRYS$$$";
inline constexpr const char kSharedMarker[] = "$$$SHARED$$$VAR$$$INFO$$$";

// 0 for "PLEX" "200z", 1 wrong magic, 2 wrong version (also for fewer than
// eight bytes: 1).
int CheckEPLVersionInBuffer(const uint8_t* bytes, size_t size);

// Upgrades a previous-format file; true when the output was written.
bool RevEPLFile(FILE* input, FILE* output);

// Reads a program from the bytes of a file into prog (slot already chosen).
// 1 when read, -1 when not (the error has been reported).
int ReadEPLProgram(PLProgram* prog, const uint8_t* bytes, size_t size, bool debug);

}  // namespace pl
