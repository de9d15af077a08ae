// Forms kept outside memory: one stream of property records in two
// renderings, binary (forms stored in a database as objects of type -3, and
// forms copied through memory) and symbolic (the "*.frm" form files users
// export and import). One table of property codes drives the writer and
// the reader, so what is written and what is read cannot drift apart.
#pragma once

#include "core/memory/global_handle.h"

#include <cstdint>

struct FormObject;

// Messages of the pack format.
constexpr int32_t kMsgFormVersionMismatch = 5119;  // "Version mismatch when unpacking form file."
constexpr int32_t kMsgFormUnrecognizedType = 5120;  // "Unrecognized type in form file."
constexpr int32_t kMsgFormFileWriteFailed = 5518;   // shown by the caller with the file name

// The pack version this program writes.
constexpr int32_t kFormPackVersion = 3;
// Object type of a form stored in a database.
constexpr int32_t kFormObjectType = -3;

// Packs a form into a new buffer in the binary rendering. The buffer is a
// qelmalloc block the caller frees with qelfree; null when the tables
// cannot be loaded or a record cannot be written (a styled text whose
// serialised form exceeds 65535 bytes cannot be).
uint8_t* PackFormToBuffer(QELGlobalHandle form, int32_t* length);
// Reads a form from a binary pack; a new form the caller owns, or 0. The
// form and its top-level objects come back unmodified.
QELGlobalHandle UnpackFormFromBuffer(const void* data, int32_t length);

// Writes the symbolic rendering to a form file (extension string 31,
// directory code 91). The file is replaced only when written whole: 1 then,
// else 0 (the caller reports message 5518 with the file name).
int WriteFormFile(QELGlobalHandle form, const char* fileName);
// Reads a form file; the form or 0.
QELGlobalHandle ReadFormFile(const char* fileName);

// Set while the user saves a form explicitly (Save Form As into the
// database, export to a form file): only then are the form's printer
// settings ("$Page_orientation:") written.
void SetFormPackExplicitSave(int on);
int GetFormPackExplicitSave();

// Object operation 50: re-checks an object's field bindings against the
// database and lays out a table's columns again.
int FinishFormObj(FormObject* object);
// Object operation 55: converts an object read from a version 2 or older
// pack.
int UpgradeFormObj(FormObject* object);
