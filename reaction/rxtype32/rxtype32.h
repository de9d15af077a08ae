// Public interface of the reaction classification library. It reads
// reactions from RDfiles or takes them as records in memory (the records of
// reaction/rxmap32/rxmap32.h), maps them with the mapping library and returns
// hash codes of their reaction centres as 15-digit texts.
//
// Output buffers are the caller's and carry no size argument; give at least:
// - each code string: 17 bytes per product record of the largest reaction in
//   the file (a 15-digit text, a sixteenth digit once a reaction value
//   reaches 10^9, and the separating blank) plus 1 for the terminating NUL;
//   the in-memory entries write one text (17 bytes);
// - the error text: 10 bytes for "Error(s): " plus 13 bytes per product
//   record (a signed 32-bit number and ", ") plus 1.
// The library never writes more than these sizes.
//
// Per-component arrays of the in-memory entries: maps 300 int16, flags 900
// bytes and ring-bond counts 600 int32 per component 0..neduct.
//
// Library state is process-wide and nothing is re-entrant: callers serialise
// their calls.
#pragma once

#include "reaction/rxmap32/rxmap32.h"

#include <cstdint>

extern "C" {

enum { RX_CODE_TEXT_PER_PRODUCT = 17, RX_ERROR_TEXT_HEAD = 10, RX_ERROR_TEXT_PER_PRODUCT = 13 };

// Classifies every product record of an RDfile (first-generation codes).
// Returns the status of the last product record, 0 when there is none, and
// 9999 with "File Open Error" when the file cannot be opened.
RX_EXPORT int32_t PVType(const char* rdfile, void* unused, char* errorText, char* code0,
                         char* code1, char* code2);

// Classifies one reaction passed in memory (first-generation codes).
RX_EXPORT int32_t PVTypeDirect(RxMolRecord* molecules, RxReactionRecord* reaction,
                               unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                               char* errorText, char* code0, char* code1, char* code2);

// As PVTypeDirect for one level (0..2), without the quality check.
RX_EXPORT int32_t PVTypeEx(RxMolRecord* molecules, RxReactionRecord* reaction,
                           unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                           char* errorText, char* code, int32_t level);

// Copies the records and arrays of the reaction classified last. The
// molecule records are copied as they are: their array pointers still lead
// into the arrays of that classification (the library's own after a file
// call, valid until the next call; the caller's after an in-memory call).
RX_EXPORT int32_t pv_rxn_data(RxMolRecord* molecules, RxReactionRecord* reaction, int16_t* maps,
                              unsigned char* flags, int32_t* ringBonds);

// Second-generation classification of an RDfile, options from optionFile.
RX_EXPORT int32_t PVTypeV2(const char* rdfile, const char* optionFile, char* errorText,
                           char* code0, char* code1, char* code2);

// Second-generation classification of one reaction in memory.
RX_EXPORT int32_t PVTypeV2Direct(RxMolRecord* molecules, RxReactionRecord* reaction,
                                 unsigned char* flags, int16_t* maps, int32_t* ringBonds,
                                 const char* optionFile, char* errorText, char* code0,
                                 char* code1, char* code2);

}  // extern "C"
