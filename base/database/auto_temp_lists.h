// Automatic temporary lists: the hit list of a search, list operation or
// import kept as "_t01" … "_t99" (with its query as "_q01" …) when the
// session asks for it ($AutoGenTempList).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

struct FormWindowRecord;

constexpr int32_t kAutoListType = -7;
constexpr int32_t kAutoListFlagList = 1;
constexpr int32_t kAutoListFlagQuery = 2;

// Keeps the current hit list (flag 1) and the form's query (flag 2) as the
// next automatic list; origin is the command id (group × 256 + item).
void SaveAutoTempList(QELWindowRecord* window, int32_t origin, int32_t flags);
// The first free "_tNN" (name at least 12 bytes, description 48) or an
// empty name when all 99 are taken (5299 shown).
void NextAutoTempListName(int32_t origin, char* name, char* description);
// "_tNN" becomes "_qNN" in place; other names stay.
void TempListToQueryName(char* name);
// 1 when the origin's item has a short name entry; name (41 bytes) gets it.
int32_t GetSearchOriginName(int32_t origin, char* name);
int32_t IsKnownSearchOrigin(int32_t origin);
// The last search of a form window, kept for Save Query and View Last
// Query and the automatic query.
void SetLastSearch(QELWindowRecord* window, int32_t type, int32_t field);
void GetLastSearch(QELWindowRecord* window, int32_t* type, int32_t* field);
// A new window has made no search (its record may take a closed one's place).
void ForgetLastSearch(QELWindowRecord* window);
// The pending automatic-list flags of a form window record; keeping an
// automatic list clears them.
void SetPendingAutoListFlags(FormWindowRecord* record, int32_t flags);
int32_t GetPendingAutoListFlags(const FormWindowRecord* record);
// 1 when the window has run a search View Last Query can show again.
int32_t LastQueryExists(QELWindowRecord* window);
