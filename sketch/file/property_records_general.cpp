// Property handler of the sketch itself and of the attributes and records
// that every kind of item shares: item creation, pen and fill, arrowheads,
// fonts, geometry, point arrays, texts, R-group records, external objects,
// no-structure labels, chain links and nested child sketches.
#include "core/drawing/drawing_layer.h"
#include "core/ole/ole1_client.h"
#include "core/fonts/font_cache.h"
#include "core/memory/global_handle.h"
#include "core/memory/mem_convert.h"
#include "core/styledtext/edit_text.h"
#include "core/styledtext/edit_text_rtf.h"
#include "platform/byte_order.h"
#include "sketch/view/grid.h"
#include "sketch/chem/records/atom.h"
#include "sketch/chem/records/bond.h"
#include "sketch/chem/records/sgroup.h"
#include "sketch/model/grouping.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/file/pack_primitives.h"
#include "sketch/geometry/point_array.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/model/item_texts.h"
#include "sketch/model/sketch.h"
#include "sketch/file/sketch_file_context.h"
#include "sketch/file/sketch_file_conversions.h"
#include "sketch/file/sketch_file_symbols.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/view/geometry_ops.h"
#include "sketch/molfile/molfile_io_state.h"

#include <cstdlib>
#include <cstring>
#include <vector>
#include "sketch/tools/group_selection.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/dialogs/message_boxes.h"

namespace {

// Written at the head of the outermost sketch. Readers compare against it to warn about later
// files, and the conversions for older files test for versions below it.
constexpr int32_t kFileVersion = 4;
// The largest value of a signed 16-bit word, which is what holds a text's length in the binary
// form.
constexpr int32_t kMaxTextBytes = 32767;
// Text-form counts have no byte budget to check against; they are held to
// what the binary form can carry.
constexpr int32_t kMaxTextFormBlob = 1 << 24;
constexpr int32_t kMsgLaterVersion = 1070;
constexpr int32_t kMsgNoMemoryObject = 1072;
constexpr int32_t kMsgNoMemoryWrite = 1091;
// Sizes beyond ten inches are not measured: a damaged file must not make
// the font layer build giant faces.
constexpr int32_t kMaxLeadingSize = 7200;

// The types whose items carry the link pair of tag 48. Writer and reader both ask here, so a type
// added to the list takes part in both directions at once.
bool IsChainType(int32_t t) {
  return t == 4 || t == 9 || t == 12 || t == 13 || t == 14 || t == 17 || t == 26;
}
// The types without a bounding rectangle record. They include 5, 8 and 25, whose shape is stored
// as the point array of tag 17.
bool HasGeomRect(int32_t t) {
  return !(t == 5 || t == 8 || t == 10 || t == 12 || t == 25 || t == 32 || t == 33 ||
           (t >= 48 && t <= 65));
}
bool HasArrowheads(int32_t t) {
  return t == 4 || t == 7 || t == 8 || t == 14 || t == 24 || t == 25;
}
bool IsPointArrayType(int32_t t) { return t == 5 || t == 8 || t == 25; }

// The bytes still available to a record's payload; the text form has no
// budget and uses the given cap.
bool CountFits(int64_t bytes, int64_t cap) {
  // Refuses a negative size before either limit is applied, since it would pass both comparisons.
  if (bytes < 0) return false;
  if (IsAsciiPackMode()) return bytes <= cap;
  return bytes <= UnpackBytesLeft();
}

// Gives a new item the values that the writers leave out, so the constants here and the conditions
// in WriteRecord, WriteAtom and WriteBond depend on each other. It has to run before the item's
// own records are read, because it would overwrite them.
void ApplyReadDefaults(Sketch* s, int32_t i) {
  SkPackContext& c = PackContext();
  int32_t t = s->items[i].type;
  s->items[i].flags |= kItemChanged;
  SkObjHeader* h = SkHeader(s, i);
  if (ObjTypeHasPen(s, i)) {
    h->penStyle = 0;
    h->fillStyle = 1;
    s->items[i].flags |= kItemOpaque;
    // The mask tells whether the file has named a sketch-wide colour. Without one the item keeps
    // the colour it was created with.
    if (c.attrs.mask & kAttrPenColor) h->penColor = c.attrs.penColor;
    if (c.attrs.mask & kAttrFillColor) h->fillColor = c.attrs.fillColor;
  }
  SetObjMolIndex(s, i, -1);
  if (t == kObjAtom) {
    auto* a = SkRec<SkAtom>(s, i);
    a->element = kElemCarbon;
    a->displayInfo = 0;
    a->hdr.penColor = c.attrs.penColor;
    a->sgroupIndex = -1;
    a->marginWidth = 30;
    a->attachLen = 180;
    a->dotWidth = 30;
    a->numSize = 6;
  } else if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    b->atom1 = b->atom2 = -1;
    // Puts 1 into bits 8 to 15 of the type word, the bond type for which WriteBond stores no
    // record.
    b->typeWord = (b->typeWord & ~(0xFFu << 8)) | (1u << 8);
    // What the writer leaves out: 30 from version 4 on; older files
    // were written against a default of 20.
    b->hashSpacing = c.version < 4 ? 20 : 30;
    b->spacing = 18;
  } else if (t == kObjSgroup) {
    // An index of -1 means no parent, since 0 is a valid item index.
    SkRec<SkSgroup>(s, i)->parentSgroup = -1;
    SkRec<SkSgroup>(s, i)->crossMarkLength = static_cast<int32_t>(GetStdBondLength() / 2);
  }
  // A default font below zero means none has been read or added, and the item keeps the font index
  // it has.
  if (c.defaultFont >= 0) SetObjFontIndex(s, i, c.defaultFont);
}

Sketch* ReadObj(Sketch* s) {
  SkPackContext& c = PackContext();
  int32_t type = UnpackNumberOrSymbol(1, c.typeSymbols);
  // The sketch normally exists by now from the item count of tag 2. A stream without that record
  // still gets one here, with room for 20 items to begin with.
  if (!s) {
    s = NewSketch(20);
    if (!s) {
      c.aborted = 1;
      c.error = kSkErrNoMemory;
      return nullptr;
    }
  }
  // A reaction plus is not an item type of its own in memory: it is created as a text and gets its
  // plus flag once it exists.
  bool plus = type == kObjRxnPlus;
  if (plus) type = kObjText;
  // A type code the factory does not know cannot be placed.
  if (type <= 1 || type == 16 || type == 18 || type > kObjLast3D || (type > 35 && type < 48)) {
    // Bad input sets failed, while running out of memory sets aborted. ReadChild checks both
    // before it uses a nested sketch.
    c.failed = 1;
    c.error = kSkErrBadProperty;
    return s;
  }
  if (!GrowSketchItems(s, 1)) {
    c.aborted = 1;
    c.error = kSkErrNoMemory;
    return s;
  }
  int32_t i = AppendObjOfType(s, type);
  if (i < 0) {
    c.aborted = 1;
    c.error = kSkErrNoMemory;
    return s;
  }
  // Older files need starting values of their own: lines and texts begin with both link pairs at
  // -1, and reaction arrows get default arrowheads and mark the sketch as holding old arrows.
  if (c.version < 4) {
    if (type == kObjLine || type == kObjText)
      for (int k = 1; k <= 2; ++k) {
        SetObjLink(s, i, k, -1);
        SetObjLink2(s, i, k, -1);
      }
    if (type == kObjRxnArrow) {
      SetDefaultArrowheads(s, i);
      s->flags |= kSketchOldArrows;
    }
  }
  if (plus) SetTextPlusFlag(s, i, 1);
  ApplyReadDefaults(s, i);
  // Makes the new item the current one. ReadChild saves and restores this index because reading a
  // nested sketch moves it.
  c.current = i;
  return s;
}

void WriteFont(int32_t index) {
  FontSpec f;
  // An index that the table does not know is written as the default font, so the record is
  // complete in either case.
  if (!GetTableFont(index, &f)) GetDefaultFontSpec(&f);
  PackString(f.faceName);
  PackWord(f.fontSize);
  PackByte(f.fontStyle);
}

void ReadFont(Sketch* s, int32_t i) {
  FontSpec f;
  std::memset(&f, 0, sizeof f);
  UnpackStringOrSkip(f.faceName, 32);
  // A face named in a text file may not be installed here.
  if (IsAsciiPackMode()) QELTranslateFontName(f.faceName, f.faceName);
  // The steps build on each other: the face name is translated first, then the leading is taken
  // off the size for that face, and the device size is worked out last from the corrected size.
  f.fontSize = UnpackWord();
  f.fontStyle = UnpackByte();
  // Files of the first formats measured sizes with the internal leading.
  if (PackContext().version <= 2 && f.fontSize > 0 && f.fontSize <= kMaxLeadingSize)
    f.fontSize = QELSubtractInternalLeading(f.faceName, f.fontSize, static_cast<uint32_t>(f.fontStyle));
  f.fontDeviceSize = QELYLocal(f.fontSize);
  int32_t index = AddFontToTable(&f);
  // Without an item the font becomes the default for items created afterwards. A negative index
  // may be stored here, and ApplyReadDefaults then ignores it; for an item a negative index is
  // dropped at once.
  if (i < 0)
    PackContext().defaultFont = index;
  else if (index >= 0)
    SetObjFontIndex(s, i, index);
}

bool ItemShowsLabel(Sketch* s, int32_t i) {
  auto* a = SkRec<SkAtom>(s, i);
  // A carbon atom with bonds and no alias is drawn without text, so WriteItemFont has no reason to
  // store its font. A carbon without bonds does count as labelled.
  return a->element != kElemCarbon || a->bondCount == 0 || a->alias;
}

void WriteItemFont(Sketch* s, int32_t i) {
  int32_t t = s->items[i].type;
  if (!ObjHasFont(s, i)) return;
  int32_t f = GetObjFontIndex(s, i);
  // Items in the default font write nothing, because ApplyReadDefaults gives them that font again.
  // This relies on the sketch's own font record having been written before its items.
  if (f < 0 || f == PackContext().defaultFont) return;
  if (t == kObjAtom && !ItemShowsLabel(s, i)) return;
  if (t == kObjBond) {
    auto* b = SkRec<SkBond>(s, i);
    // A bond shows text only for a query topology, bits 24 to 26, or a reacting centre; with
    // neither, its font is left out.
    if (((b->typeWord >> 24) & 7) == 0 && SkBondRxnCenter(b) == 0) return;
  }
  PackTag(11);
  WriteFont(f);
}

// Texts ------------------------------------------------------------------

// Offsets in the serialised form of a styled text of the counts that only
// describe spare room in memory.
constexpr int32_t kSerialLength = 12;
constexpr int32_t kSerialCapacity = 14;
constexpr int32_t kSerialFonts = 16;
constexpr int32_t kSerialFontCapacity = 18;

// The stored form does not depend on the room a text happens to have in
// memory: the capacities are written as a text read back would have them,
// so a text read and written again gives the same bytes.
void NormaliseSerialisedText(uint8_t* b, int32_t n) {
  // The last field changed here takes bytes 18 and 19, so a buffer shorter than 20 bytes is left
  // alone.
  if (n < kSerialFontCapacity + 2) return;
  int32_t length = voka::GetLE16s(b + kSerialLength);
  int32_t fonts = voka::GetLE16s(b + kSerialFonts);
  // Capacity is the length plus one: a text of length 12 gets 13. The font capacity equals the
  // font count but is at least 1, so a count of 0 is written as 1.
  voka::PutLE16(b + kSerialCapacity, static_cast<uint16_t>(length + 1));
  voka::PutLE16(b + kSerialFontCapacity, static_cast<uint16_t>(fonts > 0 ? fonts : 1));
}

void WriteText(Sketch* s, int32_t i) {
  QELGlobalHandle text = GetTextObjText(s, i);
  if (!text) return;
  // In the text form the styled text goes straight to the file as RTF, preceded by a flag byte and
  // the alignment, so no buffer or length is needed.
  if (IsAsciiPackMode()) {
    FILE* f = GetPackUnpackAsciiFilePtr();
    PackTag(21);
    PackByte((QELEditTextGetFlags(text) & 0xC000) ? 1 : 0);
    PackWord(static_cast<int32_t>(QELEditTextGetAlign(text) & 0xFFFF));
    QELEditTextWriteRtf(text, f);
    return;
  }
  int32_t n = QELEditTextByteCount(text);
  if (n <= 0) return;
  std::vector<uint8_t> buf;
  try {
    buf.resize(static_cast<size_t>(n), 0);
  } catch (...) {
    QELErrorWindow(nullptr, kMsgNoMemoryWrite, nullptr, nullptr);
    return;
  }
  QELEditTextWriteToBuffer(text, buf.data());
  NormaliseSerialisedText(buf.data(), n);
  // The tag is packed only after the buffer has been allocated and filled; when memory runs out,
  // the stream is left without a half-written record.
  PackTag(21);
  // A serialised text over the signed word is not written wrapped: the
  // word write raises the range error and the whole write fails.
  PackWord(n);
  if (n <= kMaxTextBytes) PackPtr(buf.data(), n);
}

// Gives the current text item or data S-group the text read, or drops the
// item when none could be made.
Sketch* AttachReadText(Sketch* s, int32_t i, QELGlobalHandle text) {
  // A missing text, which includes a stored length of zero, reports the error and marks the item
  // for deletion, so no text item is left without a text.
  if (!text) {
    QELErrorWindow(nullptr, kMsgNoMemoryObject, nullptr, nullptr);
    DeleteObjDeferred(s, i);
    return s;
  }
  if (PackContext().version <= 2) QELEditTextSubtractIntLeading(text);
  // The item owns its text, so an earlier one is deleted before the new handle is stored.
  if (QELGlobalHandle old = GetTextObjText(s, i)) EditTextDelete(old);
  SetTextObjText(s, i, text);
  return s;
}

Sketch* ReadText(Sketch* s, int32_t i) {
  // Whether the text can be used is settled first, but the payload is consumed in either case. A
  // text for an unsuitable item must not shift the records after it.
  bool applies = SkValidItem(s, i) && s->items[i].rec &&
                 (s->items[i].type == kObjText || s->items[i].type == kObjDataSgroup);
  if (IsAsciiPackMode()) {
    int32_t flagged = UnpackByte();
    int32_t align = UnpackWord();
    PackSkipData();
    SkRect r = {0, 0, 0, 0};
    if (applies) GetObjBounds(s, i, &r);
    // The right and bottom edges of a RECT lie just outside it, so both grow by one: bounds of 10,
    // 20, 50, 60 become a box of 10, 20, 51, 61.
    RECT box = {r.left, r.top, r.right + 1, r.bottom + 1};
    QELGlobalHandle text = QELEditTextReadRtf(GetPackUnpackAsciiFilePtr(), &box);
    if (!applies) {
      if (text) QELEditTextDelete(text);
      return s;
    }
    if (text) {
      // WriteText stores 1 if either bit of 0xC000 is set, and reading sets both bits for it. A
      // zero gives 0x2000 instead.
      QELEditTextSetFlags(text, flagged ? 0xC000 : 0x2000);
      QELEditTextSetAlign(text, static_cast<uint32_t>(align & 0xFFFF));
    }
    return AttachReadText(s, i, text);
  }
  int32_t n = UnpackWord();
  // A negative length or one beyond the bytes left fails the read before a buffer of that size is
  // requested.
  if (!CountFits(n, kMaxTextBytes)) {
    SetSketchReadFailed();
    return s;
  }
  if (!applies) {
    UnpackPtrSkip(n);
    return s;
  }
  if (n == 0) return AttachReadText(s, i, 0);
  std::vector<uint8_t> buf;
  try {
    buf.resize(static_cast<size_t>(n));
  } catch (...) {
    // The bytes are skipped even though they cannot be held, so the reader still stands at the
    // next tag when the item is dropped.
    UnpackPtrSkip(n);
    return AttachReadText(s, i, 0);
  }
  UnpackPtr(buf.data(), n);
  int32_t used = 0;
  return AttachReadText(s, i, QELEditTextReadFromBuffer(buf.data(), n, &used));
}

// Point arrays ------------------------------------------------------------

void PackPointArray(Sketch* s, int32_t i) {
  // The first type word of a point-array item holds the handle of its points. A missing handle or
  // a failed lock is written as an array of zero points.
  QELGlobalHandle h = static_cast<QELGlobalHandle>(SkHeader(s, i)->typeWords[0]);
  int32_t n = 0;
  SkPoint* p = h ? LockObjPoints(h, &n) : nullptr;
  if (!p) n = 0;
  PackTag(17);
  if (IsAsciiPackMode()) {
    PackWord(n);
  } else {
    if (n > 8191) {
      // The leading word cannot hold the size: refuse rather than wrap.
      PackWord(n * 4 + 2);
    } else {
      PackWord(n * 4 + 2);
    }
    PackWord(n);
  }
  for (int32_t k = 0; k < n; ++k) {
    PackPoint(p[k].x, p[k].y);
    // Breaks the line after the points with index 5, 10, 15 and so on, so the first line holds six
    // points and the following ones five.
    if (IsAsciiPackMode() && k > 0 && k % 5 == 0) PackCR();
  }
  if (h) QELGlobalUnlock(h);
}

Sketch* UnpackPointArray(Sketch* s, int32_t i) {
  // The binary form begins with a byte size of 4 per point plus 2 for the count, 14 for three
  // points. It is read and ignored; the count that follows decides how much is read.
  if (!IsAsciiPackMode()) UnpackWord();
  int32_t n = UnpackWord();
  // A point takes 4 bytes in the binary form. The text form has no budget, so the point count
  // itself is held to 32767 * 4, or 131068.
  if (!CountFits(int64_t{n} * (IsAsciiPackMode() ? 1 : 4), 32767 * 4) || n < 0) {
    SetSketchReadFailed();
    return s;
  }
  QELGlobalHandle h = NewPointArray(n);
  SkPoint* p = h ? LockObjPoints(h, nullptr) : nullptr;
  // The points are read even if the array could not be allocated, so that the stream stays in
  // step.
  for (int32_t k = 0; k < n; ++k) {
    int32_t x, y;
    UnpackPoint(&x, &y);
    if (p) p[k] = {x, y};
  }
  if (h) QELGlobalUnlock(h);
  if (!h || !SkValidItem(s, i) || !IsPointArrayType(s->items[i].type)) {
    // An array that finds no suitable item is released here, and a valid item that could not take
    // it is marked for deletion.
    if (h) qelGlobalFree(h);
    if (SkValidItem(s, i)) DeleteObjDeferred(s, i);
    return s;
  }
  SkObjHeader* hd = SkHeader(s, i);
  // The item owns its array, so the old handle is freed before it is overwritten.
  if (hd->typeWords[0]) qelGlobalFree(static_cast<QELGlobalHandle>(hd->typeWords[0]));
  hd->typeWords[0] = static_cast<int32_t>(h);
  return s;
}

// R-logic -----------------------------------------------------------------

void WriteRLogic(Sketch* s, int32_t i) {
  int32_t n = 0;
  QELGlobalHandle t = GetRLogicTable(s, i, &n);
  if (!t || n <= 0) return;
  // The count goes into one byte, so rows beyond the 255th are not stored.
  if (n > 255) n = 255;
  const uint8_t* e = static_cast<const uint8_t*>(QELGlobalLock(t));
  PackTag(50);
  PackByte(n);
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t* row = e + k * kRLogicEntrySize;
    char occ[61];
    // The occurrence text takes 60 bytes of the row and may lack a closing zero, so the zero is
    // added in the 61st byte of the local copy.
    std::memcpy(occ, row + kRLogicOccurrence, 60);
    occ[60] = 0;
    PackByte(voka::GetLE32s(row + kRLogicNumber));
    PackString(occ);
    PackByte(voka::GetLE32s(row + kRLogicRestH));
    PackByte(voka::GetLE32s(row + kRLogicIfThen));
  }
  QELGlobalUnlock(t);
}

Sketch* ReadRLogic(Sketch* s, int32_t i) {
  int32_t n = UnpackByte();
  bool applies = CurrentIs(s, i, kObjRLogic);
  // Only a suitable item and a count above zero get a table. With a count of zero nothing is
  // replaced and an existing table stays.
  QELGlobalHandle t = applies && n > 0 ? qelGlobalAlloc(n * kRLogicEntrySize) : 0;
  uint8_t* e = t ? static_cast<uint8_t*>(QELGlobalLock(t)) : nullptr;
  for (int32_t k = 0; k < n; ++k) {
    int32_t number = UnpackByte();
    char occ[61];
    // At most 59 characters are accepted, so that the text and its closing zero fit the 60 bytes
    // of the row.
    UnpackStringOrSkip(occ, 59);
    int32_t restH = UnpackByte();
    int32_t ifThen = UnpackByte();
    if (!e) continue;  // no table: the entries are read and dropped
    uint8_t* row = e + k * kRLogicEntrySize;
    voka::PutLE32(row + kRLogicNumber, static_cast<uint32_t>(number));
    std::memcpy(row + kRLogicOccurrence, occ, std::strlen(occ) + 1);
    voka::PutLE32(row + kRLogicRestH, static_cast<uint32_t>(restH));
    voka::PutLE32(row + kRLogicIfThen, static_cast<uint32_t>(ifThen));
  }
  if (!t) return s;
  QELGlobalUnlock(t);
  int32_t oldCount = 0;
  // The old table is released only now, when the new one is complete and ready to take its place.
  if (QELGlobalHandle old = GetRLogicTable(s, i, &oldCount)) qelGlobalFree(old);
  SetRLogicTable(s, i, n, t);
  return s;
}

// Metafiles and OLE objects --------------------------------------------------

void WriteExtObject(Sketch* s, int32_t i) {
  QELGlobalHandle obj = GetObjExtHandle(s, i);
  // Binary objects have no text form. The loss is counted in the context instead of being written,
  // so the caller can learn that something was left out.
  if (IsAsciiPackMode()) {
    ++PackContext().textLost;
    return;
  }
  const bool ole = s->items[i].type == kObjOle;
  int32_t n = ole ? GetOle1ObjectSize(obj) : QELGetMetafileBufSize(obj);
  // An empty object still gets a record, with length zero, which ReadExtObject accepts without
  // changing the item.
  if (n <= 0) {
    PackTag(85);
    PackLong(0);
    return;
  }
  std::vector<uint8_t> buf;
  try {
    buf.resize(static_cast<size_t>(n));
  } catch (...) {
    return;
  }
  // The object is turned into bytes before the tag is packed, so a failed conversion writes
  // nothing. A metafile must also fill exactly the n bytes that were announced.
  if (!(ole ? SaveOle1Object(obj, buf.data(), n) : QELMetafileToBuf(obj, buf.data()) == n)) return;
  PackTag(85);
  PackLong(n);
  PackPtr(buf.data(), n);
}

Sketch* ReadExtObject(Sketch* s, int32_t i, bool big) {
  // Tag 85 carries a long length and tag 58 a word. The mask takes the word as unsigned, so a
  // stored 40000 that reads as -25536 becomes 40000 again.
  int32_t n = big ? UnpackLong() : (UnpackWord() & 0xFFFF);
  if (!CountFits(n, kMaxTextFormBlob)) {
    SetSketchReadFailed();
    return s;
  }
  if (n == 0) return s;
  bool applies = SkValidItem(s, i) && s->items[i].rec;
  std::vector<uint8_t> buf;
  if (applies) {
    try {
      // A failed allocation is treated like an unsuitable item: the payload is skipped and reading
      // continues.
      buf.resize(static_cast<size_t>(n));
    } catch (...) {
      applies = false;
    }
  }
  if (!applies) {
    UnpackPtrSkip(n);
    return s;
  }
  UnpackPtr(buf.data(), n);
  const bool ole = s->items[i].type == kObjOle;
  // A damaged object leaves the item as it was.
  QELGlobalHandle obj = ole ? LoadOle1Object(buf.data(), n) : QELBufToMetafile(buf.data(), n);
  // The new object is loaded before the old one is touched, so a failure here costs the item
  // nothing.
  if (!obj) return s;
  // OLE objects and metafiles are released by different functions, and the item type decides which
  // one applies to the old handle.
  if (QELGlobalHandle old = GetObjExtHandle(s, i)) {
    if (ole)
      DeleteOle1Object(old);
    else
      QELDeleteMetafile(old);
  }
  SetObjExtHandle(s, i, obj);
  return s;
}

// Child sketches -----------------------------------------------------------------

void WriteChild(Sketch* s, int32_t i) {
  SkPackContext& c = PackContext();
  Sketch* child = nullptr;
  bool atom = s->items[i].type == kObjAtom;
  // An atom keeps its child as a handle that must be locked for use, while a container hands over
  // the sketch itself. Only the atom's child is unlocked again at the end.
  if (atom) {
    HGLOBAL h = SkRec<SkAtom>(s, i)->subSketch;
    if (h) child = LockSketch(h);
  } else if (IsContainerObj(s, i)) {
    child = GetObjChildSketch(s, i);
  }
  if (!child) return;
  PackTag(19);
  // While depth is above zero WriteRecord leaves out the version, the names, the default colours
  // and the default font, so these appear once, in the outermost sketch.
  ++c.depth;
  PackSketchRecords(child);
  --c.depth;
  // Unlocking returns the handle, which is stored again in a record fetched anew after the nested
  // write.
  if (atom) SkRec<SkAtom>(s, i)->subSketch = UnlockSketch(child);
}

Sketch* ReadChild(Sketch* s, int32_t i) {
  SkPackContext& c = PackContext();
  // Records of the nested sketch change the current item; restoring it lets further records reach
  // the item that holds the child.
  int32_t saved = c.current;
  ++c.depth;
  Sketch* child = UnpackSketchRecords(0);
  --c.depth;
  c.current = saved;
  // After a failure the partly read child is disposed of here, since no item owns it yet.
  if (c.failed || c.aborted) {
    if (child) DisposeSketch(child);
    return s;
  }
  bool placed = false;
  if (child && SkValidItem(s, i) && s->items[i].rec) {
    int32_t t = s->items[i].type;
    // A child is accepted only where none exists. Grouping or marking its contents is done before
    // it is attached, while it is still at hand as a separate sketch.
    if (IsContainerObj(s, i) && !GetObjChildSketch(s, i)) {
      if (t == kObjMolGroup && GetMolType(s, i) == kMolTypeNesting) GroupSketchFragments(child);
      if (t == kObjSubsketch) MarkSketchHasStructure(child);
      placed = SetObjChildSketch(s, i, child) != 0;
    } else if (t == kObjAtom && !SkRec<SkAtom>(s, i)->subSketch) {
      SkRec<SkAtom>(s, i)->subSketch = UnlockSketch(child);
      placed = true;
    }
  }
  // A child without a place is disposed of and its item is marked for deletion. That also happens
  // to an item that already had a child when a second one arrives.
  if (!placed) {
    if (child) DisposeSketch(child);
    if (SkValidItem(s, i)) DeleteObjDeferred(s, i);
  }
  return s;
}

bool PenFamily(Sketch* s, int32_t i) { return ObjTypeHasPen(s, i) != 0; }

Sketch* ReadColorRecord(Sketch* s, int32_t i, int32_t tag) {
  SkPackContext& c = PackContext();
  // The same colour can arrive in three encodings: tags 7 and 10, 86 and 87, 88 and 89. The first
  // of each pair is the pen and the second the fill.
  uint32_t col = tag == 7 || tag == 10 ? UnpackColorAny() : tag == 86 || tag == 87 ? UnpackColor4()
                                                                                   : UnpackColor();
  bool pen = tag == 7 || tag == 86 || tag == 88;
  // Colours read before an item exists become the sketch's defaults. They reach only items created
  // later, through ApplyReadDefaults, and do not recolour existing ones.
  if (i < 0) {
    if (pen) {
      c.attrs.penColor = col;
      c.attrs.mask |= kAttrPenColor;
    } else {
      c.attrs.fillColor = col;
      c.attrs.mask |= kAttrFillColor;
    }
    return s;
  }
  if (!SkValidItem(s, i) || !s->items[i].rec) return s;
  // Atoms belong to no pen family but do use the pen colour, so they are named separately here and
  // in WriteRecord.
  if (pen && (PenFamily(s, i) || s->items[i].type == kObjAtom)) SkHeader(s, i)->penColor = col;
  if (!pen && ObjCanBeFilled(s, i)) SkHeader(s, i)->fillColor = col;
  return s;
}

Sketch* ReadRecord(Sketch* s, int32_t i, int32_t tag) {
  SkPackContext& c = PackContext();
  // The cases below unpack their payload first and test item afterwards, so a record for an
  // unsuitable item is consumed without effect. Without an item, t is -1 and h is null, and h may
  // be used only behind that test.
  bool item = SkValidItem(s, i) && s->items[i].rec;
  int32_t t = item ? s->items[i].type : -1;
  SkObjHeader* h = item ? SkHeader(s, i) : nullptr;
  switch (tag) {
    case 1: {
      // The version steers conversions in many later cases, so this record has to come before the
      // ones that depend on it. A newer file causes one warning at the outermost level, and
      // reading goes on.
      c.version = UnpackByte();
      if (c.depth == 0 && c.version > kFileVersion && !c.versionWarned) {
        c.versionWarned = 1;
        QELErrorWindow(nullptr, kMsgLaterVersion, nullptr, nullptr);
      }
      return s;
    }
    case 64:
    case 65: {
      char buf[111];
      UnpackStringTrunc(buf, 110);
      if (tag == 64)
        SetMolfileName(buf);
      else
        SetMolfileComment(buf);
      return s;
    }
    case 2: {
      int32_t n = UnpackWord();
      if (!s) {
        // The count only sizes a sketch that does not exist yet, with 1 as the least. It sets no
        // limit, because ReadObj makes room for each item itself.
        s = NewSketch(n > 0 ? n : 1);
        if (!s) {
          c.aborted = 1;
          c.error = kSkErrNoMemory;
        }
      }
      return s;
    }
    case 97: {
      int32_t v = UnpackByte();
      if (s && IsBufferPackMode() && v) s->formBoxSetting = static_cast<int16_t>(v);
      return s;
    }
    case 92:
      // This tag assigns the state while 228 adds bits to it, so 228 has to come second or its
      // bits would be overwritten.
      if (UnpackByte() > 0 && s) s->modelState = kModel;
      return s;
    case 228:
      if (UnpackByte() != 0 && s) s->modelState |= 0x11;
      return s;
    case 7: case 10: case 86: case 87: case 88: case 89:
      return ReadColorRecord(s, i, tag);
    case 11:
      // A font for an item that does not exist is consumed field by field. Passing it on would
      // either touch a missing item or change the default font.
      if (i >= 0 && !item) {
        FontSpec f;
        UnpackStringOrSkip(f.faceName, 32);
        UnpackWord();
        UnpackByte();
        return s;
      }
      ReadFont(s, i);
      return s;
    case 3:
      return ReadObj(s);
    case 4:
      if (item) s->items[i].flags &= ~kItemLocked;
      return s;
    case 5: {
      int32_t v = UnpackByte();
      if (item && ObjHasPenWidth(s, i)) h->penWidth = v;
      return s;
    }
    case 231: {
      int32_t v = UnpackNumberOrSymbol(1, UnitSymbols());
      if (item && ObjHasPenWidth(s, i)) h->penWidthUnit = v;
      return s;
    }
    case 6: {
      int32_t v = UnpackByte();
      if (item && PenFamily(s, i)) h->penStyle = v;
      return s;
    }
    case 84: {
      int32_t v = UnpackNumberOrSymbol(1, PenStyleSymbols());
      if (item && ObjHasPenStyle(s, i) && v != kPackNoSymbol) h->penStyle = v;
      return s;
    }
    case 56: {
      int32_t v = UnpackByte();
      // For arcs in files before version 4 the directions 1 and 2 trade places, while 0 and 3 stay
      // as they are and other values become 1.
      if (c.version < 4 && t == kObjArc) v = v == 1 ? 2 : (v != 0 && v != 3 ? 1 : v);
      if (item && HasArrowheads(t)) SetObjArrowDir(s, i, v);
      return s;
    }
    case 57: {
      int32_t v = UnpackByte();
      if (item && v > 0 && (HasArrowheads(t) || t == kObj3DNormal)) {
        // Style codes from version 4 on are stored as they come; older ones mean something else
        // and go through a conversion.
        if (c.version >= 4)
          SetObjArrowStyle(s, i, v);
        else
          ConvertOldArrowStyle(s, i, v);
      }
      return s;
    }
    case 229: {
      int32_t len = UnpackWord();
      int32_t wid = UnpackWord();
      int32_t lu = UnpackNumberOrSymbol(1, UnitSymbols());
      int32_t wu = UnpackNumberOrSymbol(1, UnitSymbols());
      if (item && HasArrowheads(t)) {
        SetObjArrowSize(s, i, len, wid);
        // Units are optional in effect: a symbol that is not recognised falls back to unit 0, and
        // the sizes still apply.
        SetObjArrowUnits(s, i, lu == kPackNoSymbol ? 0 : lu, wu == kPackNoSymbol ? 0 : wu);
      }
      return s;
    }
    case 220: {
      int32_t v = UnpackByte();
      // Replaces bits 16 to 23 of the arrow word only. The arrow direction that WriteRecord stores
      // with tag 56 sits in bits 8 to 15 and is left alone.
      if (item && (t == kObjLine || t == kObjRxnArrow))
        h->arrowWord = (h->arrowWord & ~0xFF0000u) | (static_cast<uint32_t>(v & 0xFF) << 16);
      return s;
    }
    case 230: {
      double v = UnpackFloat();
      int32_t unit = UnpackNumberOrSymbol(1, UnitSymbols());
      // A spacing or unit out of range is dropped; the read goes on.
      if (item && (t == kObjLine || t == kObjRxnArrow))
        SetArrowShaftSpacing(s, i, v, unit == kPackNoSymbol ? 0 : unit);
      return s;
    }
    case 8:
      // The presence of the record is the whole message: new items with a pen start out opaque,
      // and this clears the flag.
      if (item && ObjHasOpacity(s, i)) s->items[i].flags &= ~kItemOpaque;
      return s;
    case 9: {
      int32_t v = UnpackByte();
      if (item && ObjCanBeFilled(s, i)) h->fillStyle = v;
      return s;
    }
    case 12: {
      int32_t v = UnpackWord();
      if (item) SetObjMolIndex(s, i, v);
      return s;
    }
    case 48: {
      int32_t a = UnpackWord();
      int32_t b = UnpackWord();
      if (item && IsChainType(t)) {
        // The file holds one pair of links, which is copied into both link sets of the item.
        // WriteRecord later chooses which set to store.
        SetObjLink(s, i, 1, a);
        SetObjLink(s, i, 2, b);
        SetObjLink2(s, i, 1, a);
        SetObjLink2(s, i, 2, b);
      }
      return s;
    }
    case 13: {
      SkRect r;
      UnpackRect(&r.left, &r.top, &r.right, &r.bottom);
      if (item && HasGeomRect(t)) SetObjBounds(s, i, r);
      return s;
    }
    case 14: {
      SkRect r;
      UnpackRect(&r.left, &r.top, &r.right, &r.bottom);
      if (item && ObjTypeAllowsCrop(s, i)) {
        SetObjCropRect(s, i, r);
        // The flag must go with the rectangle, because WriteRecord stores a crop only for items
        // that have it set.
        s->items[i].flags |= kItemHasCrop;
      }
      return s;
    }
    case 15: {
      SkPoint p;
      UnpackPoint(&p.x, &p.y);
      if (item && (t == kObjRoundRect || t == kObjBracketRect)) SkRec<SkGraphicRec>(s, i)->corner = p;
      return s;
    }
    case 16: {
      SkPoint a, b;
      UnpackPoint(&a.x, &a.y);
      UnpackPoint(&b.x, &b.y);
      if (item && t == kObjArc) {
        // Both end points are stored before the arc kind is set, since the kind is worked out from
        // them and has no record of its own.
        SkRec<SkGraphicRec>(s, i)->arcEnds[0] = a;
        SkRec<SkGraphicRec>(s, i)->arcEnds[1] = b;
        SetArcKind(s, i, ArcEndQuadrant(s, i));
      }
      return s;
    }
    case 17:
      return UnpackPointArray(s, i);
    case 18:
      if (item && (t == kObjPolygon || t == kObjSpline)) s->items[i].flags |= kItemSmoothed;
      return s;
    case 205: {
      SkPoint p[4];
      for (auto& q : p) UnpackPoint(&q.x, &q.y);
      if (item && t == kObjCircArc) {
        auto* g = SkRec<SkGraphicRec>(s, i);
        // Of the four points the first three define the arc and the fourth goes into corner.
        // Resetting plusFlag below means that tag 243 takes effect only when it follows this
        // record.
        g->circArc[0] = p[0];
        g->circArc[1] = p[1];
        g->circArc[2] = p[2];
        g->corner = p[3];
        g->arcKind = 10;
        // New points make a curved arc until a later record says otherwise.
        g->plusFlag = 0;
      }
      return s;
    }
    case 243: {
      int32_t v = UnpackByte();
      if (item && t == kObjCircArc) SkRec<SkGraphicRec>(s, i)->plusFlag = v;
      return s;
    }
    case 21:
      return ReadText(s, i);
    case 49: {
      int32_t v = UnpackByte();
      if (item && t == kObjRGroupLabel) SetRGroupNo(s, i, v);
      return s;
    }
    case 50:
      return ReadRLogic(s, i);
    case 58:
      return ReadExtObject(s, i, false);
    case 85:
      return ReadExtObject(s, i, true);
    case 203: {
      char buf[82];
      UnpackStringOrSkip(buf, 80);
      if (item && t == kObjNoStruct) {
        auto* g = SkRec<SkGraphicRec>(s, i);
        // The item owns this string handle, so the old string is freed before the new one replaces
        // it.
        if (g->texts[0]) qelGlobalFree(g->texts[0]);
        g->texts[0] = qelStrToGlobalHandle(buf);
      }
      return s;
    }
    case 204: {
      int32_t v = UnpackLong();
      if (item && t == kObjNoStruct) SkRec<SkGraphicRec>(s, i)->regNumber = v;
      return s;
    }
    case 19:
      return ReadChild(s, i);
    default:
      SetSketchReadFailed();
      return s;
  }
}

void WriteRecord(Sketch* s, int32_t i, int32_t tag) {
  SkPackContext& c = PackContext();
  // A negative index addresses the sketch itself and takes its own set of tags. Control never
  // passes from here to the item cases, so the item slot below is read only for a real index.
  if (i < 0) {
    switch (tag) {
      case 1:
        if (c.depth == 0) {
          PackTag(1);
          PackByte(kFileVersion);
        }
        return;
      case 64:
      case 65: {
        const char* text = tag == 64 ? GetMolfileName() : GetMolfileComment();
        if (c.depth == 0 && text[0]) {
          PackTag(tag);
          PackString(text);
        }
        return;
      }
      case 2:
        PackTag(2);
        PackWord(s->itemCount);
        return;
      case 97:
        if (IsBufferPackMode()) {
          PackTag(97);
          PackByte(s->formBoxSetting);
        }
        return;
      case 92:
        // A rotated model writes this record as well as 228, while a plain model writes only this
        // one.
        if (s->modelState == kModel || s->modelState == kModelRotated) {
          PackTag(92);
          PackByte(1);
        }
        return;
      case 228:
        if (s->modelState == kModelRotated) {
          PackTag(228);
          PackByte(1);
        }
        return;
      case 88:
        if (c.depth == 0) {
          PackTag(88);
          PackColor(c.attrs.penColor);
        }
        return;
      case 89:
        if (c.depth == 0) {
          PackTag(89);
          PackColor(c.attrs.fillColor);
        }
        return;
      case 11:
        if (c.depth == 0) {
          // Registers the default font while the sketch header is being written. WriteItemFont
          // compares against this index, so the step must come before the items.
          c.defaultFont = AddDefaultFont();
          FontSpec f;
          GetDefaultFontSpec(&f);
          PackTag(11);
          PackString(f.faceName);
          PackWord(f.fontSize);
          PackByte(f.fontStyle);
        }
        return;
      default:
        return;
    }
  }
  // A slot without a record has nothing to store and writes no records at all, not even its type.
  if (!s->items[i].rec) return;
  int32_t t = s->items[i].type;
  SkObjHeader* h = SkHeader(s, i);
  uint32_t flags = s->items[i].flags;
  switch (tag) {
    case 3:
      // Starts each item on a new line; its type record follows first, because ReadObj creates the
      // item that later records belong to.
      PackCR();
      PackTag(3);
      PackNumberOrSymbol(t, 1, c.typeSymbols);
      return;
    case 5:
      if (ObjHasPenWidth(s, i) && h->penWidth) {
        PackTag(5);
        PackByte(h->penWidth);
      }
      return;
    case 231:
      if (ObjHasPenWidth(s, i) && h->penWidthUnit) {
        PackTag(231);
        PackNumberOrSymbol(h->penWidthUnit, 1, UnitSymbols());
      }
      return;
    case 84:
      if (ObjHasPenStyle(s, i) && h->penStyle) {
        PackTag(84);
        PackNumberOrSymbol(h->penStyle, 1, PenStyleSymbols());
      }
      return;
    case 88:
      // Only a colour that differs from the sketch default is stored, which is why the default
      // colours have to be written first.
      if ((PenFamily(s, i) || t == kObjAtom) && h->penColor != c.attrs.penColor) {
        PackTag(88);
        PackColor(h->penColor);
      }
      return;
    case 56:
      if (HasArrowheads(t) && ((h->arrowWord >> 8) & 0xFF)) {
        PackTag(56);
        PackByte(static_cast<int32_t>((h->arrowWord >> 8) & 0xFF));
      }
      return;
    case 57:
      if ((HasArrowheads(t) || t == kObj3DNormal) && GetObjArrowStyle(s, i)) {
        PackTag(57);
        PackByte(GetObjArrowStyle(s, i));
      }
      return;
    case 229:
      if (HasArrowheads(t)) {
        int32_t len = 0, wid = 0, lu = 0, wu = 0;
        GetObjArrowSize(s, i, &len, &wid);
        GetObjArrowUnits(s, i, &lu, &wu);
        PackTag(229);
        PackWord(len);
        PackWord(wid);
        PackNumberOrSymbol(lu, 1, UnitSymbols());
        PackNumberOrSymbol(wu, 1, UnitSymbols());
      }
      return;
    case 220:
      if ((t == kObjLine || t == kObjRxnArrow) && ((h->arrowWord >> 16) & 0xFF)) {
        PackTag(220);
        PackByte(static_cast<int32_t>((h->arrowWord >> 16) & 0xFF));
      }
      return;
    case 230: {
      int32_t unit = 0;
      double v = GetArrowShaftSpacing(s, i, &unit);
      // Shaft spacing is stored only for curved arrows with a spacing above zero.
      if (IsCurvedArrow(s, i) && v > 0) {
        PackTag(230);
        PackFloat(v);
        PackNumberOrSymbol(unit, 1, UnitSymbols());
      }
      return;
    }
    case 8:
      if (ObjHasOpacity(s, i) && !(flags & kItemOpaque)) PackTag(8);
      return;
    case 9:
      // Fill style 1 is the default for a new item with a pen and is normally left out, but a
      // curved arrow stores it even then.
      if (ObjCanBeFilled(s, i) && (h->fillStyle != 1 || IsCurvedArrow(s, i))) {
        PackTag(9);
        PackByte(h->fillStyle);
      }
      return;
    case 89:
      if (ObjCanBeFilled(s, i) && h->fillColor != c.attrs.fillColor) {
        PackTag(89);
        PackColor(h->fillColor);
      }
      return;
    case 11:
      WriteItemFont(s, i);
      return;
    case 12:
      if (GetObjMolIndex(s, i) >= 0) {
        PackTag(12);
        PackWord(GetObjMolIndex(s, i));
      }
      return;
    case 48:
      if (IsChainType(t)) {
        // The first link set is stored if the context asks for it or the sketch contains an
        // R-group label; otherwise the second set is. The file keeps only the chosen pair, so the
        // difference between the sets is not restored on reading.
        bool first = c.keepChainLinks || FindNextObjOfKind(s, kObjRGroupLabel, 0, 0) >= 0;
        PackTag(48);
        PackWord(first ? GetObjLink(s, i, 1) : GetObjLink2(s, i, 1));
        PackWord(first ? GetObjLink(s, i, 2) : GetObjLink2(s, i, 2));
      }
      return;
    case 13:
      if (HasGeomRect(t)) {
        SkRect r;
        GetObjBounds(s, i, &r);
        PackTag(13);
        PackRect(r.left, r.top, r.right, r.bottom);
      }
      return;
    case 14:
      if (ObjTypeAllowsCrop(s, i) && (flags & kItemHasCrop)) {
        SkRect r = {0, 0, 0, 0};
        GetObjCropRect(s, i, &r);
        PackTag(14);
        PackRect(r.left, r.top, r.right, r.bottom);
      }
      return;
    case 15:
      if (t == kObjRoundRect || t == kObjBracketRect) {
        SkPoint p = SkRec<SkGraphicRec>(s, i)->corner;
        PackTag(15);
        PackPoint(p.x, p.y);
      }
      return;
    case 16:
      if (t == kObjArc) {
        auto* g = SkRec<SkGraphicRec>(s, i);
        PackTag(16);
        PackPoint(g->arcEnds[0].x, g->arcEnds[0].y);
        PackPoint(g->arcEnds[1].x, g->arcEnds[1].y);
      }
      return;
    case 17:
      if (IsPointArrayType(t)) PackPointArray(s, i);
      return;
    case 18:
      if (flags & kItemSmoothed) PackTag(18);
      return;
    case 205:
      if (t == kObjCircArc) {
        auto* g = SkRec<SkGraphicRec>(s, i);
        PackTag(205);
        for (int k = 0; k < 3; ++k) PackPoint(g->circArc[k].x, g->circArc[k].y);
        PackPoint(g->corner.x, g->corner.y);
      }
      return;
    case 243:
      // Zero needs no record, because reading the points of tag 205 already sets plusFlag to 0.
      if (t == kObjCircArc && SkRec<SkGraphicRec>(s, i)->plusFlag) {
        PackTag(243);
        PackByte(SkRec<SkGraphicRec>(s, i)->plusFlag);
      }
      return;
    case 21:
      if (t == kObjText || t == kObjDataSgroup) WriteText(s, i);
      return;
    case 49:
      if (t == kObjRGroupLabel) {
        PackTag(49);
        PackByte(GetRGroupNo(s, i));
      }
      return;
    case 50:
      if (t == kObjRLogic) WriteRLogic(s, i);
      return;
    case 85:
      // Objects are written with the long length of tag 85 only; tag 58 with its word length is
      // just read.
      if (t == kObjMeta || t == kObjOle) WriteExtObject(s, i);
      return;
    case 203:
      if (t == kObjNoStruct && SkRec<SkGraphicRec>(s, i)->texts[0]) {
        char buf[256];
        qelGlobalHandleToStr(SkRec<SkGraphicRec>(s, i)->texts[0], buf, sizeof buf - 1);
        PackTag(203);
        PackString(buf);
      }
      return;
    case 204:
      if (t == kObjNoStruct && SkRec<SkGraphicRec>(s, i)->regNumber) {
        PackTag(204);
        PackLong(SkRec<SkGraphicRec>(s, i)->regNumber);
      }
      return;
    case 19:
      WriteChild(s, i);
      return;
    default:
      return;
  }
}

}  // namespace

Sketch* PackObjProp(Sketch* s, int32_t item, int32_t tag, int reading) {
  // Reading may start without a sketch, since tags 2 and 3 can create one. Callers must go on with
  // the returned pointer and not the one they passed in.
  if (reading) return ReadRecord(s, item, tag);
  // Writing needs an existing sketch, and a null one writes nothing.
  if (s) WriteRecord(s, item, tag);
  return s;
}

Sketch* PackSettingsProp(Sketch* s, int32_t, int32_t, int reading) {
  // The drawing settings are not kept here yet: a settings record met in a
  // sketch stream is skipped by its length.
  if (reading) PackSkipData();
  return s;
}
