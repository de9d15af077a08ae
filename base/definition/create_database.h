// Create Database: a new local database is defined in dialog 4505 as a
// flat list of field records with parent links, then created field by
// field through the data source's creation calls.
#pragma once

#include "base/definition/vocabulary.h"
#include "core/framework/window_table.h"

#include <cstdint>
#include <vector>

struct CreateFieldRecord {
  char name[31] = "";
  char externalName[31] = "";
  uint8_t deleted = 0;
  int32_t type = 0;
  int32_t length = 0;
  int32_t parent = -1;      // list index, -1 for the root
  int32_t firstChild = 0;   // list index, 0 none
  int32_t nextSibling = 0;  // list index, 0 none
  int32_t level = 0;
  int32_t parentNumber = 0;  // parents 1, 2, ... in list order
  int32_t newIndex = 0;
  int32_t displayOrder = 0;
  FieldVocabulary vocabulary;
  int32_t loadedId = -1;  // field of the open database it was copied from
};

// Makes the database file at path (a password or null); 1 when it was
// created, 0 when the user cancelled, defined nothing or it failed (the
// file is then gone).
int32_t CreateLocalDatabase(QELWindowRecord* window, const char* path, const char* password);

// The list the dialog edits.
const std::vector<CreateFieldRecord>& CreateFieldListForTest();
// Empties the list; with defaults it holds "Root" and "ID" (Integer).
void ResetCreateList(QELWindowRecord* window, int32_t withDefaults);
// Appends a field; the parent is a list index for loadedId below 1, else
// the loaded id of the parent's record. 1 when added.
int32_t AddCreateField(QELWindowRecord* window, const char* name, const char* externalName, int32_t type,
                       int32_t length, int32_t parent, int32_t loadedId, const FieldVocabulary* vocabulary);
// Sets child and sibling links, parent numbers, levels and display order.
void LinkCreateList();
// 1 when name may be used under the chosen parent (editing: the current
// record does not count); else shows 5146 or 5039 and answers 0.
int32_t CheckCreateFieldName(QELWindowRecord* window, const char* name, int32_t adding);
// The chosen parent (list index) and the current record (display order)
// that CheckCreateFieldName and the dialog's commands work on.
void SetCreateChoiceForTest(int32_t parentIndex, int32_t currentDisplay);
// Frees the list and its vocabularies.
void FreeCreateList();
