// The open and save dialogs and the directory chooser: filters from the
// extension strings, the start directory from a directory code, the
// chosen directory kept as the document directory.
#pragma once

#include "core/framework/window_table.h"

#include <cstdint>

constexpr int32_t kQELDirectoryTemplate = 160;
constexpr int32_t kQELDirectoryExplorerTemplate = 161;

// The filter text of an extension string id: description and pattern
// pairs, each NUL-ended, an empty string last.
int32_t qelBuildFileFilter(int32_t extension_id, char* filter, int32_t size, char* default_ext,
                           int32_t ext_size);
// 1 when the user confirmed; the buffer (260 bytes) then holds the bare
// file name.
int32_t QELGetFile(QELWindowRecord* record, int32_t extension_id, int32_t directory_code,
                   char* name, int32_t title_id, int32_t template_id, QELEventProc callback);
int32_t QELSaveFile(QELWindowRecord* record, int32_t ignored, int32_t extension_id,
                    int32_t directory_code, char* name, int32_t title_id, int32_t template_id,
                    QELEventProc callback);
