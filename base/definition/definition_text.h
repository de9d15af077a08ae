// The definition of the open database as text and the View Database
// Definition dialog that shows it.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>
#include <cstdio>

// Dialog 4519: the definition read-only, with the external name and the
// vocabulary of each field changeable, and Save As Text.
void ViewDatabaseDefinition(QELWindowRecord* window);
// Writes the dump from the root (a path in the document directory, ".txt"
// added when it has no extension); 1 when the file was written.
int32_t SaveDefinitionAsText(const char* path, int32_t includeVocabulary, int32_t includeExternalName);
// One field's line (and its external name and vocabulary lines), then its
// children one level deeper.
void WriteFieldDefinitionText(FILE* file, int32_t field, int32_t depth, int32_t includeVocabulary,
                              int32_t includeExternalName);
