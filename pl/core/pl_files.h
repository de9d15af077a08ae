// PL files: disk and virtual (PL buffer) text and typed files in a table of
// 20 slots (file id 32500 + slot), the current-I/O state of one I/O
// statement, and the IOResult code. Files never pass through a shell: disk
// files are opened with the C library on the names the program gives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pl {

inline constexpr int32_t kFirstPLFileId = 32500;
inline constexpr int kPLFileSlots = 20;

bool InitPLFileTable(int flag);
int32_t PLIOResult();
void SetPLIOResult(int32_t code);

// Opens into the file variable at varAddress.
void OpenPLDiskFile(bool text, int32_t varAddress, const std::string& name,
                    const std::string& mode);
// Opens a virtual file into the variable (an integer variable, by pointer).
void OpenPLVirtualFile(bool text, int32_t bufferId, int32_t length, const std::string& mode,
                       int32_t* fileVariable);
void ClosePLFile(int32_t varAddress);
void ClosePLFileId(int32_t* fileVariable);

void SelectPLFile(int32_t fileId);
void SelectPLConsole();
void EndPLFileIO();

// Reads of one statement.
std::string ReadPLString(int32_t declaredSize);
int32_t ReadPLInt();
double ReadPLReal();
uint8_t ReadPLChar();
void ReadPLBlock(int32_t address, int32_t n);
void EndPLReadLine();

// Writes of one statement: the text of a value, already formatted.
void WritePLText(const std::string& text);
void WritePLBlock(int32_t address, int32_t n);
void EndPLWriteLine();
// Fails the write of a value with IOResult 6 when the file is not writable
// (the machine calls it before formatting); true when writable.
bool PLCurrentFileWritable();

bool PLFileEof(int32_t fileId);
bool PLFileEoln(int32_t fileId);

// Accessors for other parts.
FILE* GetFilePtrFromPLFileID(int32_t fileId);
// The buffer of a virtual file and its capacity (capacity may be null).
uint8_t* GetPLFileBufferPtr(int32_t fileId, uint32_t* capacity);
bool IsPLFileWritable(int32_t fileId);
bool IsPLFileReadable(int32_t fileId);
bool ReadPLFileLine(char* destination, size_t size, bool* endOfLine);
int WritePLFileLine(const char* text, bool lineEnd);
void SetPLFileCreationType(int stringId);
void SetPLFileReadType(int stringId);

// Closes every open file (interpreter shut-down).
void CloseAllPLFiles();

}  // namespace pl
