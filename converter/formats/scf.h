// SoftShell SCF: a drawing script of "compound", "atom", "bond" and shape
// statements, one per line, each ending with ";".
#pragma once

#include <cstdint>

struct FileBuffer;

int QvxBufferIsSCF(FileBuffer* buffer);
int QvxReadSCF(FileBuffer* buffer, int16_t slot);
// Field n (from 1) of a statement; with no format a text field, quoted or
// not, is copied into out (out_size bytes). 1 when the field exists.
int QvxSCFField(const char* line, int n, const char* format, void* out, int out_size);
// The charge a label's signs give ("+", "-", each optionally followed by a
// digit that sets the charge).
int QvxSCFLabelCharge(const char* text);
int QvxWriteSCF(int16_t slot, const char* path);
