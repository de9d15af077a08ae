// ChemPrint: a line-oriented text drawing (atoms with labels, bonds with
// type codes, free texts) whose data begins after a "[V2]" or "[V3]" line.
#pragma once

#include <cstdint>
#include <string>

struct FileBuffer;

// 1 when the buffer starts as text and one of its first eleven lines begins
// with "[V2]" or "[V3]"; else 0. Leaves the buffer at its start.
int ChpIsChemPrint(FileBuffer* buffer);
// Smallest x, smallest y, largest x, largest y (file units) of the atoms the
// last ChemPrint write put out; the box always holds the origin.
void ChpWrittenBounds(int32_t bounds[4]);
// The writer's record of one written atom; also starts a new box (reset).
void ChpResetWrittenBounds();
void ChpNoteWrittenPoint(int32_t x, int32_t y);
// Reads the drawing into the slot: 1, or 0 when it has no atoms, is cut
// short before its bonds and texts end, or the slot cannot be had.
int ChpRead(FileBuffer* buffer, int16_t slot);
// Writes the slot as ChemPrint text: 0, or -1 when the file cannot be made.
// Centres and mirrors the slot's coordinates as it goes.
int ChpWrite(int16_t slot, const char* path);
struct AtomRec;
// The escaped label text the writer puts on atom n (charge as superscript
// signs, digits as subscripts); returns 1.
int ChpAtomLabel(int16_t slot, AtomRec* atom, int n, std::string* out);
