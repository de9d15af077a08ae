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
// The fields every file dialog of the program fills alike: owner, instance,
// the filter with its first entry chosen, the 260-byte name buffer, the
// initial folder (null for none) and the default extension (none when
// empty).
void qelFillFileDialog(OPENFILENAMEA* o, QELWindowRecord* record, const char* filter, char* name,
                       const char* initial_dir, const char* default_ext);
// 1 when the user confirmed; the buffer (260 bytes) then holds the bare
// file name.
int32_t QELGetFile(QELWindowRecord* record, int32_t extension_id, int32_t directory_code,
                   char* name, int32_t title_id, int32_t template_id, QELEventProc callback);
int32_t QELSaveFile(QELWindowRecord* record, int32_t ignored, int32_t extension_id,
                    int32_t directory_code, char* name, int32_t title_id, int32_t template_id,
                    QELEventProc callback);

// The directory chooser: 1 when confirmed; the buffer (260 bytes) then
// holds the chosen directory with a final separator. With an instruction
// (a string id above 0) the chooser shows it above its controls.
int32_t QELGetDirectory(QELWindowRecord* record, int32_t instruction_id, int32_t extension_id,
                        int32_t directory_code, char* directory);
// The same in the explorer style (explorer non-zero) or the classic one.
int32_t qelRunDirectoryChooser(QELWindowRecord* record, int32_t instruction_id,
                               int32_t extension_id, int32_t directory_code, char* directory,
                               int explorer);
// The directory typed into the name field of a running chooser whose
// callback got record: a text holding a separator or a colon as it is,
// otherwise joined to the directory the chooser shows. At most 259
// characters and a NUL (buffer of 260 bytes); 1 when that directory is
// known.
int32_t QELGetTypedDirectory(QELWindowRecord* record, char* buffer);
