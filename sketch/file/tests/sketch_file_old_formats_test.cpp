// Files of the older formats (arrow style numbers, sizes with internal
// leading, positions without original coordinates), the orientation of
// elliptical arcs from their end points, and the shareable, raw and
// resource forms of packed sketches.
#include "core/drawing/drawing_layer.h"
#include "core/files/resource_data.h"
#include "core/files/resource_strings.h"
#include "core/fonts/font_cache.h"
#include "core/fonts/font_list.h"
#include "core/memory/global_handle.h"
#include "core/memory/small_alloc.h"
#include "platform/resources.h"
#include "sketch/model/arrow_accessors.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/view/arrowhead_table.h"
#include "sketch/seams/sketch_file_seam.h"
#include "sketch/view/default_text_font.h"
#include "sketch/view/molecule_font_table.h"
#include "sketch/file/sketch_file_conversions.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/tests/sketch_fixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A binary sketch stream built record by record.
struct Stream {
  // Finished records, in the order they will be read.
  std::vector<uint8_t> bytes;
  // Contents of the open record, held back because the length written in front of them is not
  // known until the record is closed.
  std::vector<uint8_t> payload;
  // Tag of the open record; -1 while none is open.
  int tag = -1;
  // Writes the open record as tag, length and payload. With none open it does nothing, which lets
  // the first Tag call go through here as well.
  void Close() {
    if (tag < 0) return;
    bytes.push_back(static_cast<uint8_t>(tag));
    // The length counts its own two bytes: Tag(1).Byte(3) becomes 1, 3, 0, 3.
    uint16_t n = static_cast<uint16_t>(payload.size() + 2);
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.push_back(static_cast<uint8_t>(n >> 8));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    payload.clear();
    tag = -1;
  }
  // Starting a record finishes the one before it, so a chain of calls needs no closing calls in
  // between.
  Stream& Tag(int t) {
    Close();
    tag = t;
    return *this;
  }
  Stream& Byte(int v) {
    payload.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  // Low byte first: 500 becomes 244, 1.
  Stream& Word(int v) {
    payload.push_back(static_cast<uint8_t>(v));
    payload.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  // Copies the four bytes as they lie in memory, without a conversion of byte order.
  Stream& Float(float f) {
    uint8_t b[4];
    std::memcpy(b, &f, 4);
    payload.insert(payload.end(), b, b + 4);
    return *this;
  }
  // One length byte and then the characters, with no terminator; the text must not exceed 255
  // characters.
  Stream& Str(const std::string& s) {
    payload.push_back(static_cast<uint8_t>(s.size()));
    payload.insert(payload.end(), s.begin(), s.end());
    return *this;
  }
  // Tag closes the last record, and the extra Close writes the empty end record 20, 2, 0.
  std::vector<uint8_t> End() {
    Tag(20);
    Close();
    return bytes;
  }
};

// The caller owns the sketch. Reading can fail and give null, hence the checks before a result is
// used.
Sketch* Read(const std::vector<uint8_t>& v) {
  return UnpackSketchFromBuffer(v.data(), static_cast<int32_t>(v.size()));
}

TEST(SketchFileOldFormats, OldArrowStyleNumbersBecomeHeads) {
  // Numbers 1 to 5 keep their style, while 6 to 9 are larger heads of styles 3 to 5: 6 is style 3
  // at 100 by 70, and 7 is style 4 at 151 by 108. Number 12 stands for no head and gets size 0.
  struct Case {
    int number, style, length, width;
  } cases[] = {{1, 1, 57, 64},    {2, 2, 57, 64},    {3, 3, 57, 64},     {4, 4, 100, 70},
               {5, 5, 100, 70},   {6, 3, 100, 70},   {7, 4, 151, 108},   {8, 5, 151, 108},
               {9, 3, 151, 108},  {12, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    Stream st;
    // Tag 1 carries the format version, tag 2 the number of objects, tag 3 starts an object with
    // its type, and tag 13 holds its bounds.
    st.Tag(1).Byte(3).Tag(2).Word(1).Tag(3).Byte(4).Tag(13).Word(0).Word(0).Word(500).Word(0);
    st.Tag(57).Byte(c.number);
    SketchHolder s(Read(st.End()));
    ASSERT_NE(s.s, nullptr);
    // Starting from -1 shows a getter that fails to fill in its results.
    int32_t len = -1, wid = -1, lu = -1, wu = -1;
    GetObjArrowSize(s, 0, &len, &wid);
    GetObjArrowUnits(s, 0, &lu, &wu);
    EXPECT_EQ(GetObjArrowStyle(s, 0), c.style);
    EXPECT_EQ(len, c.length);
    EXPECT_EQ(wid, c.width);
    EXPECT_EQ(lu, 1);
    EXPECT_EQ(wu, 1);
  }
  // A current file stores the style and the heads' ends as they are.
  Stream st;
  st.Tag(1).Byte(4).Tag(2).Word(1).Tag(3).Byte(4).Tag(57).Byte(6).Tag(56).Byte(2);
  SketchHolder s(Read(st.End()));
  ASSERT_NE(s.s, nullptr);
  // The same number 6 would turn into style 3 in a version 3 file.
  EXPECT_EQ(GetObjArrowStyle(s, 0), 6);
  EXPECT_EQ(GetObjArrowDir(s, 0), 2);
}

TEST(SketchFileOldFormats, OldReactionArrowsAndRGroupAttachmentsGetTheDefaultHeads) {
  int32_t length = 0, width = 0;
  // The expected size comes from the program's own table, so the test holds if the default row
  // changes.
  GetArrowSizeRowSize(1, &length, &width);
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    Stream st;
    st.Tag(1).Byte(version).Tag(2).Word(2).Tag(3).Byte(14).Tag(13).Word(0).Word(0).Word(500).Word(0);
    st.Tag(3).Byte(33).Tag(53).Byte(1);
    SketchHolder s(Read(st.End()));
    ASSERT_NE(s.s, nullptr);
    // Looked up by type, as the atom is moved into a group and positions in the item list may
    // differ from the file's.
    int32_t arrow = FindNextObjOfType(s, kObjRxnArrow, 0);
    ASSERT_GE(arrow, 0);
    int32_t len = -1, wid = -1;
    GetObjArrowSize(s, arrow, &len, &wid);
    // Before version 4 a missing arrow style means the default head; from version 4 on it means
    // none, and the fields stay 0.
    EXPECT_EQ(GetObjArrowStyle(s, arrow), version < 4 ? 4 : 0);
    EXPECT_EQ(GetObjArrowDir(s, arrow), version < 4 ? 1 : 0);
    EXPECT_EQ(len, version < 4 ? length : 0);
    EXPECT_EQ(wid, version < 4 ? width : 0);
    EXPECT_EQ((s->flags & kSketchOldArrows) != 0, version < 4);
    Sketch* level = nullptr;
    int32_t atom = FindObjInTree(s, kObjAtom, 0, &level);
    ASSERT_GE(atom, 0);
    // The attachment gets its head in both versions. The index belongs to the level that
    // FindObjInTree returned, so s can't be used here.
    EXPECT_EQ(GetObjArrowStyle(level, atom), 4);
  }
}

TEST(SketchFileOldFormats, AReadFontKeepsItsSizeInDeviceUnits) {
  // One pixel is 7.5 units: a 14-point font is 140 units, 19 pixels high.
  RECT local{0, 0, 959, 959};
  RECT virt{0, 0, 7200, 7200};
  // The mapping has to be in place while the sketch is read, since the device size is worked out
  // then.
  QELSetMapping(&local, &virt);
  Stream st;
  st.Tag(1).Byte(4).Tag(2).Word(1).Tag(11).Str("DeviceSizeFace").Word(140).Byte(0);
  st.Tag(3).Byte(33);
  SketchHolder s(Read(st.End()));
  // Reset ahead of the checks, because a failed ASSERT leaves the test at once and would keep the
  // mapping for later tests.
  QELResetMapping();
  ASSERT_NE(s.s, nullptr);
  Sketch* level = nullptr;
  int32_t atom = FindObjInTree(s, kObjAtom, 0, &level);
  ASSERT_GE(atom, 0);
  FontSpec f{};
  ASSERT_EQ(GetTableFont(GetObjFontIndex(level, atom), &f), 1);
  EXPECT_STREQ(f.faceName, "DeviceSizeFace");
  EXPECT_EQ(f.fontSize, 140);
  // 140 / 7.5 is 18.67, rounded to 19.
  EXPECT_EQ(f.fontDeviceSize, 19);
}

TEST(SketchFileOldFormats, ArcOrientationComesFromItsEndPoints) {
  // The kind follows from how the end points compare: a left of b gives 1 or 2 and a right of b
  // gives 3 or 4, with y choosing between the two. Equal points fall to kind 3.
  struct Case {
    SkPoint a, b;
    int32_t kind;
  } cases[] = {{{0, 0}, {100, 100}, 1}, {{0, 100}, {100, 0}, 2}, {{100, 100}, {0, 0}, 3},
               {{100, 0}, {0, 100}, 4}, {{0, 0}, {0, 0}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Stream st;
    st.Tag(1).Byte(4).Tag(2).Word(1).Tag(3).Byte(7).Tag(13).Word(0).Word(0).Word(200).Word(200);
    st.Tag(16).Word(c.a.x).Word(c.a.y).Word(c.b.x).Word(c.b.y);
    SketchHolder s(Read(st.End()));
    ASSERT_NE(s.s, nullptr);
    EXPECT_EQ(SkRec<SkGraphicRec>(s, 0)->arcKind, c.kind);
  }
}

TEST(SketchFileOldFormats, OldPositionsGiveOriginalCoordinates) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    Stream st;
    st.Tag(1).Byte(version).Tag(2).Word(1).Tag(3).Byte(33);
    st.Tag(22).Float(1440).Float(480).Tag(78).Float(240);
    SketchHolder s(Read(st.End()));
    ASSERT_NE(s.s, nullptr);
    // The atom went into a group of its own.
    Sketch* level = s->items[0].type == kObjAtom ? s.s : GetObjChildSketch(s, 0);
    ASSERT_NE(level, nullptr);
    const double* o = AtomRec(level, 0)->origCoords;
    if (version == 3) {
      EXPECT_DOUBLE_EQ(o[0], 0.0);
      // Original coordinates are rebuilt from the position with 240 units to one length and the
      // origin at 1440, 960: x is (1440 - 1440) / 240 = 0, z is 240 / 240 = 1, and y runs the
      // other way, (960 - 480) / 240 = 2.
      EXPECT_DOUBLE_EQ(o[1], 2.0);
      EXPECT_DOUBLE_EQ(o[2], 1.0);
    } else {
      // A version 4 file without original coordinates is taken at its word, and they stay zero.
      EXPECT_DOUBLE_EQ(o[0], 0.0);
      EXPECT_DOUBLE_EQ(o[1], 0.0);
      EXPECT_DOUBLE_EQ(o[2], 0.0);
    }
  }
}

TEST(SketchFileOldFormats, FontSizesOfTheFirstFormatsLoseTheirLeading) {
  QELBuildFontList();
  // A destructor frees the lists on all ways out, including the skip and a failed ASSERT.
  struct FreeLists {
    ~FreeLists() { QELFreeFontLists(); }
  } freeLists;
  // A size the conversion changes on the fonts of this machine (its
  // internal leading, or the rounding to whole points).
  int32_t size = 0, leadless = 0;
  // Which size changes depends on the installed font, so the first one that does is taken; without
  // one the test is skipped.
  for (int32_t z : {240, 200, 180, 237, 115}) {
    leadless = QELSubtractInternalLeading("Arial", z, 0);
    if (leadless != z) {
      size = z;
      break;
    }
  }
  if (size == 0) GTEST_SKIP() << "no font with an internal leading";
  // Sizes up to ten inches are converted; a larger one is kept as read.
  constexpr int32_t kTenInches = 7200;
  struct Case {
    int32_t size, converted;
  } cases[] = {{size, leadless},
               {kTenInches, QELSubtractInternalLeading("Arial", kTenInches, 0)},
               {kTenInches + 1, kTenInches + 1}};
  // If ten inches came through unchanged, the case one unit above it could not show that the limit
  // works.
  EXPECT_NE(cases[1].converted, kTenInches);
  for (const Case& c : cases) {
    for (int version : {2, 3}) {
      SCOPED_TRACE(testing::Message() << "size " << c.size << ", version " << version);
      Stream st;
      st.Tag(1).Byte(version).Tag(2).Word(1).Tag(3).Byte(19).Tag(11).Str("Arial").Word(c.size).Byte(0);
      SketchHolder s(Read(st.End()));
      ASSERT_NE(s.s, nullptr);
      FontSpec f;
      ASSERT_EQ(GetTableFont(GetObjFontIndex(s, 0), &f), 1);
      // Version 2 sizes still include the leading and are converted; version 3 sizes are kept as
      // read.
      EXPECT_EQ(f.fontSize, version == 2 ? c.converted : c.size);
    }
  }
}

TEST(SketchPackHandles, SharedAndRawHandlesCarryTheSketch) {
  SketchHolder s(NewSketch(4));
  AddRectObj(s, {10, 20, 110, 220});
  int32_t n = 0;
  QELGlobalHandle h = PackSketchShared(s, &n);
  ASSERT_NE(h, 0u);
  ASSERT_GT(n, 0);
  // Reading leaves the handle with the caller: it is read a second time below and then freed once.
  SketchHolder a(UnpackSketchFromRawHandle(h, n));
  ASSERT_NE(a.s, nullptr);
  ASSERT_EQ(a->itemCount, 1);
  SkRect r;
  GetObjBounds(a, 0, &r);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.bottom, 220);
  // A length beyond the block is held to the block.
  SketchHolder b(UnpackSketchFromRawHandle(h, n + 100000));
  ASSERT_NE(b.s, nullptr);
  EXPECT_EQ(b->itemCount, 1);
  qelGlobalFree(h);
  // Handle 0 gives null instead of a sketch.
  EXPECT_EQ(UnpackSketchFromRawHandle(0, 10), nullptr);
}

TEST(SketchPackHandles, PackedSketchFromAResource) {
  uint32_t size = 0;
  HGLOBAL res = QELExternalLoadExternalData2(RT_RCDATA, 6990, QELGetResourceModule(), &size);
  ASSERT_NE(res, 0u);
  SketchHolder s(UnpackSketchFromResource(res, static_cast<int32_t>(size)));
  // Freed before the checks, since the sketch no longer depends on the resource and a failed
  // ASSERT would skip the call.
  QELFreeResource(res);
  ASSERT_NE(s.s, nullptr);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(s->items[0].type, kObjRect);
  SkRect r;
  GetObjBounds(s, 0, &r);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(UnpackSketchFromResource(0, 10), nullptr);
}

}  // namespace
