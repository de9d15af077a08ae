// Fields of the open database as the program shows them: the type codes of
// the Type popup and the field trees of the dialogs, whose items map to
// field ids through a FieldIdMap (item i shows the field in entry i).
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>
#include <string>

struct FormObject;

constexpr int32_t kFieldTypePopup = 8192;
constexpr int32_t kSubtreeAll = -1;
constexpr int32_t kSubtreeRootLevel = -2;

// The type codes behind the Type popup's positions, ended by -1.
const int32_t* GetLocalFieldTypeList();
const int32_t* GetRemoteFieldTypeList();
// The type code at a popup position (from 1); 0 beyond the list.
int32_t FieldTypeAt(const int32_t* list, int32_t position);
// The popup position (from 1) of a type code; 1 for a code not listed.
int32_t FieldTypePosition(const int32_t* list, int32_t type);

// A map of DSGetFieldTot() + 50 zeroed entries (qelfree it), or null. A
// subtree of 0 or more lists that field and the fields above it, each once.
int32_t* BuildFieldTree(QELWindowRecord* window, int32_t control, int32_t flagMask, int32_t subtree,
                        int32_t includeReserved);
int32_t* BuildFieldTreeWithNone(QELWindowRecord* window, int32_t control, int32_t flagMask, int32_t subtree,
                                int32_t includeReserved);
int32_t* BuildTableFieldTree(QELWindowRecord* window, int32_t control, int32_t flagMask, FormObject* table,
                             int32_t includeReserved);
// Entries filled by the last build.
int32_t FieldMapCount();
int32_t FindFieldInMap(int32_t field, const int32_t* map, int32_t count);
// The label a field has in a tree: indented three blanks a level (at most
// 169), parents upper case in angle brackets, other fields lower case.
std::string FieldTreeLabel(int32_t level, const char* name, int32_t parent);
