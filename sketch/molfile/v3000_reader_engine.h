// The working state of the V3000 reading engine, shared by its files: the
// logical-line and token reader, the number maps of the current table and
// the block readers. Nothing here is seen by bindings.
#pragma once

#include "sketch/molfile/v3000_format.h"
#include "sketch/molfile/v3000_ops.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// File number to binding index. It costs nothing while the numbers arrive
// as 1, 2, 3 ... for indices 0, 1, 2 ...; after the first deviation the
// further numbers go into a hash map, so any number, however large, costs
// one entry.
class V30NumberMap {
 public:
  // False for a number of 0 or less or one already mapped.
  bool Set(int32_t number, int32_t index);
  // -1 for a number of 0 or less or one not mapped.
  int32_t Get(int32_t number) const;
  size_t SparseEntriesForTest() const { return sparse_.size(); }

 private:
  int32_t identity_ = 0;  // numbers 1..identity_ map to 0..identity_-1
  std::unordered_map<int32_t, int32_t> sparse_;
};

enum class V30LineKind { kEndLine, kBegin, kEnd, kLinkNode, kCounts, kRLogic };
enum class V30Block { kNone, kCtab, kAtom, kBond, kSgroup, kObj3D, kRgroup };

class V30Reader {
 public:
  V30Reader(CtabV3000Ops* ops, int options) : ops_(ops), options_(options) {}
  int Read();
  int error() const { return error_; }
  int dropped() const { return dropped_; }

  // Sets the code unless one is set; always false, so that callers can
  // return it.
  bool SetError(int code) {
    if (error_ == 0) error_ = code;
    return false;
  }

  // Lines and tokens.
  bool ReadLogicalLine(bool* isEnd);
  bool ReadBlockLine(V30LineKind* kind, V30Block* block);
  // The next token, which must be present and carry no keyword; false for
  // anything else (the caller sets the code).
  bool PositionalToken();
  bool PositionalInt(int32_t* v);
  bool PositionalReal(double* v);
  bool PositionalText(std::string* v);
  // The value of the current keyword token as an integer (no list);
  // format error otherwise.
  bool KeywordInt(int32_t* v);
  // Skips the value of a keyword not listed for the line.
  bool SkipKeywordValue();
  // The elements of the current list value, each as its text. A list
  // shorter than its count is a value error; malformed text a format
  // error.
  bool ListElements(std::vector<std::string>* elements);
  bool IntList(std::vector<int32_t>* values);
  // Runs handler on each remaining keyword token: 1 taken, 0 not listed
  // (skipped here), -1 failed (code set by the handler).
  template <typename Handler>
  bool Keywords(Handler handler);

  // Tables and blocks.
  bool ReadTable(bool member);
  bool ReadAtomBlock(int32_t count, bool member);
  bool ReadBondBlock(int32_t count);
  bool ReadSgroupBlock(int32_t count);
  bool Read3DBlock(int32_t count);
  bool ReadLinkNode();
  bool ReadRgroupBlock(int32_t number);
  bool ExpectEndOf(V30Block block);
  void Drain();

  CtabV3000Ops* ops_;
  int options_;
  int error_ = 0;
  int dropped_ = 0;
  char physical_[kV30LineSize] = {};
  std::string logical_;
  V30TokenReader tokens_;
  V30NumberMap atoms_, bonds_, sgroups_, features_;
};

template <typename Handler>
bool V30Reader::Keywords(Handler handler) {
  for (;;) {
    V30TokenResult r = NextV30Token(tokens_);
    if (r == kV30TokenNone) return true;
    if (r == kV30TokenFail || !tokens_.HasKeyword()) return SetError(V30_ERR_FORMAT);
    int taken = handler(tokens_.keyword);
    if (taken < 0) return false;
    if (taken == 0 && !SkipKeywordValue()) return false;
  }
}
