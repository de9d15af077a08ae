// The files named on a program's command line, which the program opens
// when its main loop starts; their file type ids; and the program's
// registration keys and partner programs.
#pragma once

#include "core/stables/string_table.h"

#include <cstdint>

struct QELEvent;

// At most this many words of a command line are looked at, and a joined
// name is at most this long.
constexpr int32_t kQELStartWordsMax = 10;
constexpr int32_t kQELStartNameMax = 260;
// Three strings per file: directory (ending in its separator), file name
// with extension, extension with its dot.
constexpr int32_t kQELStartFileStrings = 3;

// File type ids: string ids of the "*.ext" patterns 30 to 55.
constexpr int32_t kFileTypeSketch = 30;
constexpr int32_t kFileTypeMolfile = 33;
constexpr int32_t kFileTypeRxnfile = 34;
constexpr int32_t kFileTypeTgf = 37;
constexpr int32_t kFileTypeAll = 40;
constexpr int32_t kFileTypePL = 46;
constexpr int32_t kFileTypeConfig = 47;
constexpr int32_t kFileTypeSequence = 54;

// The list's parser (also what QELParseStartFiles runs when the shell set
// none of its own); the number of files found.
int32_t qelParseStartFileList(const char* command_line);
int32_t QELGetStartFileCount(QELEvent* event);
QELSTable QELGetStartFileRef(QELEvent* event);
// index counts from 1; name gets at most 256 characters and a NUL (the
// buffer holds 257). Makes the file's directory the sketch-file directory.
void QELGetStartFileInfo(QELSTable list, int32_t index, char* name, int32_t* type);
void QELDisposStartFileRef(QELSTable list);
// The type id of an extension (with its dot), matched without regard to
// case against the patterns 30 to 55; 40 when none matches.
int32_t QELFileTypeOfExtension(const char* extension);

// The OLE 1 server keys of a program under HKEY_CLASSES_ROOT; 1 when
// written (a failed key is skipped), 0 when an argument is missing.
int WriteOle1ServerKeys(const char* program_path, const char* class_name, const char* description,
                        const char* extension);
// Starts a suite program for its partner; 1 when started.
int QELStartApplication(const char* program);
