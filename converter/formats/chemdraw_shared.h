// What the ChemDraw clipboard image and document file have in common:
// big-endian words read with an end-of-data mark, the coordinate scale,
// graphic symbol codes, atom label rules and caption styles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "converter/formats/out_file.h"

struct AtomRec;
struct BondRec;
struct FileBuffer;

namespace fyfmt::chemdraw {

// Reads bytes and words from a buffer; reading past the end gives 0xFF
// bytes (the end marker) and is remembered, so that no loop of a reader
// runs on invented data and a cut file can be refused.
class WordReader {
 public:
  explicit WordReader(FileBuffer* b) : b_(b) {}
  int Byte();
  int Word();            // signed
  unsigned UWord();      // unsigned
  void Skip(long bytes);
  // Reads bytes until two 0xFF bytes in a row (or the end of data).
  void SkipToEndMarker();
  void Seek(uint32_t offset);
  uint32_t Tell() const;
  bool ended() const { return ended_; }

 private:
  FileBuffer* b_;
  bool ended_ = false;
};

// Writes words high byte first through a checked output file.
class WordWriter {
 public:
  // `max` is the largest value the format reads back (32767 where every
  // word is signed).
  WordWriter(OutFile* out, int max) : out_(out), max_(max) {}
  void Word(int v);
  void Byte(int v) { out_->Byte(v & 0xFF); }
  void Bytes(const uint8_t* data, size_t n) { out_->Write(data, n); }
  void Point(int32_t x, int32_t y);  // store units, written y first
  // A value that no 16-bit word holds was asked for (a drawing too large
  // for the format): the file must not be kept.
  bool overflow() const { return overflow_; }

 private:
  OutFile* out_;
  int max_;
  bool overflow_ = false;
};

// 440 file units to the store's 10000.
int32_t ReadCoord(int v);
int WriteCoord(int32_t store);

// Adds the graphic object that a symbol code stands for; the points are
// the record's first and second point in store units. Codes that stand for
// nothing are passed over (0).
int AddSymbol(int16_t slot, int code, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The symbol code for a graphic object and its two points in writing
// order; -1 when the object is no symbol. `round_rect_as_rect` widens the
// rectangle code to round rectangles (the document file does).
struct Symbol {
  int code;
  int32_t x1, y1, x2, y2;
};
int SymbolFor(const uint8_t* obj, int length, bool round_rect_as_rect, Symbol* out);

// Atom label rules: a whole element symbol, else the element the label
// starts with (or ends with, after a leading H), the charge from its signs
// and the label kept as an alias.
int LabelCharge(const char* text);
void ApplyLabel(AtomRec* atom, const char* text);

// A new carbon atom numbered `key` (its record number from 1) at a point
// in file units.
AtomRec* NewAtom(int16_t slot, int key, int x, int y);
// A new bond between the atoms of two records (counted from 0); none when
// either record holds no atom or both name the same atom.
void NewBond(int16_t slot, int first, int second, uint16_t type, uint16_t stereo);

// Mirrors the slot, moves it to the origin with hidden atoms and bonds
// last and builds its connections; the counts of visible atoms and bonds,
// which are then atoms 1..atoms and bonds 1..bonds.
void PrepareSlot(int16_t slot, int* atoms, int* bonds);

// The label text the writers write for atom n ("C" for a plain carbon).
std::string LabelText(int16_t slot, int n);

// Bond bytes as both writers write them, and a bond's record: its atoms
// counted from 0, then the order and display bytes.
int OrderByte(uint16_t bond_type);
int DisplayByte(uint16_t bond_stereo);
void WriteBond(WordWriter* w, const BondRec* bond);

// A caption as read: characters and style runs, at most 519 characters
// and 19 runs kept.
struct CaptionRun {
  int start;
  int font;
  int face;
  int size;
};
constexpr int kCaptionChars = 519;
constexpr int kCaptionRuns = 19;
// A style run of ten words (the clipboard image's version 2 and the
// document's versions J and Q): start, font, face and size among ignored
// words.
CaptionRun ReadTenWordRun(WordReader* r);
// The text style byte of a run. `clipboard_bits`: the clipboard image also
// maps face bits 0x20 and 0x40 and takes only both together as a formula.
int RunStyle(const CaptionRun& run, bool clipboard_bits, bool* formula);
void AddCaption(int16_t slot, int32_t x, int32_t y, const std::string& chars,
                const std::vector<CaptionRun>& runs, int height_per_point, bool clipboard_bits);

// Writing captions: the runs of a text object with their face words and
// the size the object stands for.
struct TextRun {
  int start;
  int face_code;  // low bits of the style byte
  int face_word;
};
int CaptionSize(const uint8_t* obj);
std::vector<TextRun> TextRuns(const uint8_t* obj, int length);

}  // namespace fyfmt::chemdraw
