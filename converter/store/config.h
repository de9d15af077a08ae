// Settings files of KEY=value lines (FY.CFG, QZ.CFG): the HCONFIG module
// with up to four open blocks, and the program's own front-end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr int kHConfigBlocks = 4;
constexpr int16_t kConfigAbsent = static_cast<int16_t>(0x8000);
constexpr int kConfigText = 0;
constexpr int kConfigInt = 1;
constexpr int kConfigReal = 2;

int16_t HConfigLoad(const char* name, const char* search_variable);
int16_t HConfigCreate(const char* name);
int HConfigSave(int16_t handle, const char* name, int release);
// Type 0 copies the value text into out (out_size bytes, cut to fit),
// type 1 stores an int16_t, type 2 a double. The key is upper-cased in place.
int HConfigGet(int16_t handle, char* key, int type, void* out, size_t out_size);
// One entry from the character offset *cursor on; 1 = parsed, 0 = end.
int HConfigNext(size_t* cursor, int16_t handle, std::string* key, std::string* value);
// Value by type (const char*, const int16_t*, const double*), or null to
// remove the key. The key is upper-cased in place.
int HConfigSet(int16_t handle, char* key, int type, const void* value);
int16_t HConfigGetInt(int16_t handle, const char* key);
int HConfigSetInt(int16_t handle, const char* key, int16_t value);
// The block's text; empty for a free handle.
const std::string& HConfigTextForTest(int16_t handle);
void HConfigCloseAll();

int FyConfigOpen(const char* name);
int16_t FyConfigGetInt(const char* key);
int FyConfigSetInt(const char* key, int value);
int FyConfigGetString(const char* key, char* out, size_t out_size);
int FyConfigSetString(const char* key, const char* text);
int FyConfigSave();
int FyMakePath(const char* key, const char* name, char* out, size_t out_size);
FILE* FyOpenInProgDir(const char* name, int flags);
// Forgets the program's block (tests start each case afresh).
void FyConfigResetForTest();
