// Metafile pictures on a real window: recordings and their extents, data
// hidden in comment records, the buffer and file forms, RTF pictures,
// display sizes, the clipboard, and playback into a window and into a
// picture being recorded.
#include "core/clipboard/data_formats.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "platform/byte_order.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks the metafile picture calls against real device contexts by building small pictures,
// sending them through one path and comparing what comes out. Pictures come either from a
// recording between QELOpenMetafile and QELCloseMetafile or from hand-made metafile bits with
// chosen extents. The fixture pushes a white 300 by 300 window as the drawing target, so playback
// can be judged by finding blue pixels in it. A picture is an owned handle: the tests release it
// with QELDeleteMetafile, which frees both the metafile and the block around it.
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlue = RGB(0, 0, 255);

// A picture made from metafile bits and the given header values.
QELGlobalHandle PictureOf(const std::vector<uint8_t>& bits, LONG mm, LONG x, LONG y) {
  // QELMetafilePictToHandle stores its own copy made by CopyMetaFileA, so the metafile made here
  // is still this function's to delete. The caller owns the returned handle, which is 0 if the
  // bits were refused.
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
  if (mf == 0) return 0;
  METAFILEPICT record{mm, x, y, mf};
  QELGlobalHandle h = QELMetafilePictToHandle(&record);
  DeleteMetaFile(mf);
  return h;
}

// The bits of a metafile holding one polyline of n points.
std::vector<uint8_t> PolylineBits(int n) {
  // The 18 header bytes start as zeros and are filled in at the end, once the total size is known.
  // The object count at offset 10 stays 0, since a polyline creates no objects.
  std::vector<uint8_t> b(18, 0);
  // Metafile words are little-endian, so the low byte goes first; put32 likewise writes the low
  // word first.
  auto put16 = [&](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(static_cast<uint16_t>(v));
    put16(static_cast<uint16_t>(v >> 16));
  };
  // Record sizes count 16-bit words and include the size field itself: 2 for the size, 1 for the
  // function, 1 for the point count and 2 per point. Three points give 10.
  put32(static_cast<uint32_t>(4 + 2 * n));
  put16(META_POLYLINE);
  put16(static_cast<uint16_t>(n));
  for (int i = 0; i < n; ++i) {
    put16(static_cast<uint16_t>(i));
    put16(static_cast<uint16_t>(2 * i));
  }
  // The end record is three words long, with function 0.
  put32(3);
  put16(0);
  voka::PutLE16(&b[0], 1);
  voka::PutLE16(&b[2], 9);
  voka::PutLE16(&b[4], 0x0300);
  // The file size is in words too. For n points the bits take 18 + 2 * (4 + 2n) + 6 bytes, so 3
  // points give 44 bytes and 22 words.
  voka::PutLE32(&b[6], static_cast<uint32_t>(b.size() / 2));
  // The size of the largest record: the polyline has at least 4 words and so outweighs the 3-word
  // end record.
  voka::PutLE32(&b[12], 4 + 2 * static_cast<uint32_t>(n));
  return b;
}

// Writes the picture in the wide form or in the 16-bit one. Each form has its own size call, which
// must be paired with its own writer, or the vector would not match what is written into it.
std::vector<uint8_t> Buffer(QELGlobalHandle picture, bool wide) {
  std::vector<uint8_t> b(static_cast<size_t>(wide ? QELGetMetafileBufSize(picture) : QELOleGetMetafileBufSize(picture)));
  if (wide) QELMetafileToBuf(picture, b.data());
  else QELOleMetafileToBuf(picture, b.data());
  return b;
}

// A buffer without the metafile handle's value, which means nothing
// outside this process.
std::vector<uint8_t> Comparable(std::vector<uint8_t> wide) {
  // Takes the buffer by value, so the caller's bytes keep their handle field. Two pictures with
  // equal contents still hold different handles there.
  if (wide.size() >= 16) std::fill(wide.begin() + 12, wide.begin() + 16, 0);
  return wide;
}

// Returns a copy of the header only. The hMF in it still belongs to the picture and must not be
// deleted or used after the picture is gone.
METAFILEPICT Pict(QELGlobalHandle h) {
  METAFILEPICT p{};
  EXPECT_TRUE(qelReadMetafilePict(h, &p));
  return p;
}

// Comment record data sizes of a picture, in order.
std::vector<int> CommentSizes(QELGlobalHandle picture) {
  std::vector<int> sizes;
  // The callback captures nothing, so it can serve as a plain function pointer; the vector reaches
  // it through the LPARAM.
  EnumMetaFile(
      0, Pict(picture).hMF,
      [](HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) -> int {
        // For an escape record the first parameter is the escape number and the second its byte
        // count. That count includes the format name in front of the data, so the name's bytes are
        // taken off.
        const WORD* w = r->rdParm;
        if (r->rdFunction == META_ESCAPE && w[0] == MFCOMMENT)
          reinterpret_cast<std::vector<int>*>(data)->push_back(w[1] - kQELCommentNameBytes);
        // A nonzero result keeps the enumeration going to the next record.
        return 1;
      },
      reinterpret_cast<LPARAM>(&sizes));
  return sizes;
}

// Consumes the block: the bytes are copied out while it is locked, then it is freed, so the handle
// is dead afterwards. A handle of 0 gives a marker text that makes the comparison fail readably.
std::string BlockBytes(QELGlobalHandle h, int32_t length) {
  if (h == 0) return "<none>";
  std::string s(static_cast<const char*>(QELGlobalLock(h)), static_cast<size_t>(length));
  QELGlobalUnlock(h);
  qelGlobalFree(h);
  return s;
}

class MetafilePictures : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start(), kQELInitOk);
    QELInitDataFormats();
    RECT r{0, 0, 299, 299};
    window_ = QELCreateWindow("canvas", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    ASSERT_EQ(QELPushWindow(window_), 1);
    COLORREF white = kWhite;
    QELSetBackground(&white);
    RECT all{0, 0, 299, 299};
    QELEraseRect(&all);
  }
  // Targets are popped before the base class tears down. The loop also copes with a SetUp that
  // stopped before the push, since the depth is then 0.
  void TearDown() override {
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }
  // A recorded picture of a blue filled rectangle.
  QELGlobalHandle BluePicture(const RECT& frame, const RECT& fill) {
    EXPECT_EQ(QELOpenMetafile(&frame), 1);
    // Fill and pen are both blue, so an outline drawn with the pen would count as part of the box
    // too.
    COLORREF blue = kBlue;
    QELSetFillColor(&blue);
    QELSetPenColor(&blue);
    QELPaintRect(&fill);
    return QELCloseMetafile();
  }
  // The box of the blue pixels of the window, left/top/right/bottom
  // inclusive; all -1 when none.
  RECT BlueBox() {
    RECT box{-1, -1, -1, -1};
    HDC dc = GetDC(window_->window);
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 300; ++x) {
        // The match is exact. Rows are scanned from the top, so the first hit fixes top and the
        // latest one bottom, while left and right need a comparison on each hit.
        if (GetPixel(dc, x, y) != kBlue) continue;
        if (box.left < 0 || x < box.left) box.left = x;
        if (box.top < 0) box.top = y;
        if (x > box.right) box.right = x;
        box.bottom = y;
      }
    ReleaseDC(window_->window, dc);
    return box;
  }
  void Erase() {
    RECT all{0, 0, 299, 299};
    QELEraseRect(&all);
  }

  QELWindowRecord* window_ = nullptr;
};

TEST_F(MetafilePictures, CommentsCarryDataInChunksOf5000) {
  struct Case {
    int length;
    std::vector<int> chunks;
  } cases[] = {{0, {0}}, {5000, {5000}}, {5001, {5000, 1}}, {12345, {5000, 5000, 2345}}};
  for (const Case& c : cases) {
    std::string data(static_cast<size_t>(c.length), '\0');
    // The pattern makes chunks distinguishable: byte 0 is 3, while byte 5000 is 187 (35003 modulo
    // 256). Chunks joined in the wrong order or read twice would not compare equal.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
    RECT frame{0, 0, 99, 99};
    ASSERT_EQ(QELOpenMetafile(&frame), 1);
    QELPutMetafileComment(kQELDataFormatSketch, data.data(), c.length);
    QELGlobalHandle picture = QELCloseMetafile();
    ASSERT_NE(picture, 0u);
    EXPECT_EQ(CommentSizes(picture), c.chunks) << c.length;
    // Starting at -1 shows that the call really sets the length to 0 for the empty comment.
    int32_t length = -1;
    QELGlobalHandle back = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &length);
    if (c.length == 0) {
      // An empty comment gives an empty block, not none.
      EXPECT_EQ(length, 0);
      if (back != 0) qelGlobalFree(back);
    } else {
      EXPECT_EQ(BlockBytes(back, length), data) << c.length;
    }
    // Another format's comments are not this one's.
    EXPECT_EQ(QELGetMetafileCommentData(picture, kQELDataFormatCtab, &length), 0u);
    QELDeleteMetafile(picture);
  }
}

// The match is by prefix and works one way only: asking for the shorter name joins both comments
// in record order, while asking for the longer one finds just its own.
TEST_F(MetafilePictures, ACommentNameBeginningWithTheFormatsNameCounts) {
  int32_t longer = QELRegisterDataFormat("qelsketch");
  ASSERT_GE(longer, 0);
  RECT frame{0, 0, 99, 99};
  ASSERT_EQ(QELOpenMetafile(&frame), 1);
  QELPutMetafileComment(longer, "abc", 3);
  QELPutMetafileComment(kQELDataFormatSketch, "def", 3);
  QELGlobalHandle picture = QELCloseMetafile();
  int32_t length = 0;
  QELGlobalHandle both = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &length);
  EXPECT_EQ(BlockBytes(both, length), "abcdef");
  QELGlobalHandle own = QELGetMetafileCommentData(picture, longer, &length);
  EXPECT_EQ(BlockBytes(own, length), "abc");
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, ExtentsAreHundredthsOfMillimetresHalvedToFit) {
  // Rectangles are inclusive, so 0 to 95 is 96 pixels, and 96 * 2540 / 96 gives 2540. Both extents
  // are halved together until the larger is at most 32767, which keeps the picture's proportions.
  // The expected values hold for 96 pixels per inch.
  struct Case {
    RECT rect;
    LONG x, y;
  } cases[] = {
      {{0, 0, 95, 47}, 2540, 1270},
      // 20000 x 10000 pixels at 96 per inch: 529166 x 264583, halved five times.
      {{0, 0, 19999, 9999}, 16536, 8268},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(QELOpenMetafile(&c.rect), 1);
    QELGlobalHandle picture = QELCloseMetafile();
    METAFILEPICT p = Pict(picture);
    EXPECT_EQ(p.mm, MM_ANISOTROPIC);
    EXPECT_EQ(p.xExt, c.x);
    EXPECT_EQ(p.yExt, c.y);
    QELDeleteMetafile(picture);
  }
  // Recordings do not nest; closing without one gives nothing.
  RECT r{0, 0, 9, 9};
  // The refused second open leaves the first recording running, so the close that follows still
  // returns a picture to delete.
  ASSERT_EQ(QELOpenMetafile(&r), 1);
  EXPECT_EQ(QELOpenMetafile(&r), 0);
  QELDeleteMetafile(QELCloseMetafile());
  EXPECT_EQ(QELCloseMetafile(), 0u);
  EXPECT_EQ(QELRecordingMetafile(), 0);
}

TEST_F(MetafilePictures, BuffersKeepTheirExtentsInEitherForm) {
  // The two extents differ so that a swap of width and height would show.
  QELGlobalHandle picture = PictureOf(PolylineBits(3), MM_ANISOTROPIC, 3000, 1000);
  ASSERT_NE(picture, 0u);
  for (bool wide : {true, false}) {
    std::vector<uint8_t> b = Buffer(picture, wide);
    ASSERT_FALSE(b.empty());
    // The reader is not told which form it gets; it has to tell them apart from the bytes.
    QELGlobalHandle back = QELBufToMetafile(b.data(), static_cast<int32_t>(b.size()));
    ASSERT_NE(back, 0u) << wide;
    METAFILEPICT p = Pict(back);
    EXPECT_EQ(p.mm, MM_ANISOTROPIC) << wide;
    EXPECT_EQ(p.xExt, 3000) << wide;
    EXPECT_EQ(p.yExt, 1000) << wide;
    // Writing the picture out again must reproduce the buffer. Only the wide form carries a handle
    // value to blank out; the 16-bit form is compared whole.
    EXPECT_EQ(wide ? Comparable(Buffer(back, wide)) : Buffer(back, wide), wide ? Comparable(b) : b);
    QELDeleteMetafile(back);
  }
  // The 16-bit form holds the vertical extent first.
  std::vector<uint8_t> narrow = Buffer(picture, false);
  EXPECT_EQ(voka::GetLE16(&narrow[2]), 1000);
  EXPECT_EQ(voka::GetLE16(&narrow[4]), 3000);
  EXPECT_EQ(QELGetMetafileBufSize(0), 0);
  EXPECT_EQ(QELOleMetafileToBuf(0, narrow.data()), 0);
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, BadBuffersGiveNoPicture) {
  std::vector<uint8_t> bits = PolylineBits(2);
  // The wide header is 16 bytes with the mapping mode first; the metafile bits follow directly.
  std::vector<uint8_t> wide(16, 0);
  voka::PutLE32(&wide[0], MM_ANISOTROPIC);
  wide.insert(wide.end(), bits.begin(), bits.end());
  std::vector<uint8_t> unknown = wide;
  voka::PutLE32(&unknown[0], 9);  // neither header form
  // Four bytes go missing from the 6-byte end record, so 36 of 40 bytes of bits remain while their
  // header still claims 20 words.
  std::vector<uint8_t> cut(wide.begin(), wide.end() - 4);
  std::vector<uint8_t> no_bits(wide.begin(), wide.begin() + 16);
  std::vector<uint8_t> noise(64, 0x5A);
  for (const std::vector<uint8_t>* b : {&unknown, &cut, &no_bits, &noise})
    EXPECT_EQ(QELBufToMetafile(b->data(), static_cast<int32_t>(b->size())), 0u);
  EXPECT_EQ(QELBufToMetafile(nullptr, 40), 0u);
  EXPECT_EQ(QELBufToMetafile(wide.data(), 3), 0u);
  // The undamaged buffer is accepted, which shows that the refusals above come from the damage and
  // not from the zero extents.
  QELGlobalHandle ok = QELBufToMetafile(wide.data(), static_cast<int32_t>(wide.size()));
  EXPECT_NE(ok, 0u);
  QELDeleteMetafile(ok);
}

TEST_F(MetafilePictures, RtfPictureWritesSeventyBytePairsALine) {
  // 18 header bytes, a polyline of 27 points (116 bytes) and the end
  // record: 140 bytes of bits.
  std::vector<uint8_t> bits = PolylineBits(27);
  bits.resize(bits.size());
  ASSERT_EQ(bits.size(), 140u);
  QELGlobalHandle picture = PictureOf(bits, MM_ANISOTROPIC, 1000, 2000);
  ASSERT_NE(picture, 0u);
  FILE* f = std::tmpfile();
  QELMetafileToRTF(f, picture);
  std::rewind(f);
  std::string text;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  std::istringstream lines(text);
  std::string head, first, second, rest;
  std::getline(lines, head);
  std::getline(lines, first);
  std::getline(lines, second);
  // The goal sizes are in twips, rounded to nearest: 1000 hundredths of a millimetre * 1440 / 2540
  // is 566.9, giving 567, and 2000 gives 1134. Truncation would give 566 and 1133.
  EXPECT_EQ(head, "\\pict\\wmetafile8\\picw1000\\pich2000\\picwgoal567\\pichgoal1134");
  // Seventy bytes make 140 hex digits, so the 140 bytes fill exactly two lines and no third may
  // follow.
  EXPECT_EQ(first.size(), 140u);
  EXPECT_EQ(second.size(), 140u);
  EXPECT_EQ(first.substr(0, 8), "01000900");
  EXPECT_FALSE(std::getline(lines, rest));
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, DisplaySizes) {
  std::vector<uint8_t> bits = PolylineBits(2);
  struct Case {
    LONG mm, x, y;
    RECT size;
  } cases[] = {
      {MM_ANISOTROPIC, 2540, 1270, {0, 0, 96, 48}},
      {MM_ISOTROPIC, 0, 500, {0, 0, 0, 500}},  // no size: the rectangle stays
      {MM_ANISOTROPIC, -4, 0, {0, 0, -4, 0}},  // a ratio with a 0: nothing to divide by
      {MM_TEXT, 30, 40, {0, 0, 30, 40}},
  };
  // The first case scales by pixels per inch: 2540 * 96 / 2540 is 96. The next two leave
  // QELGetMetafileSize early, after the raw extents were stored in the rectangle. MM_TEXT maps one
  // unit to one pixel.
  for (const Case& c : cases) {
    QELGlobalHandle picture = PictureOf(bits, c.mm, c.x, c.y);
    RECT r{};
    QELGetMetafileSize(picture, &r);
    EXPECT_EQ(r.left, c.size.left);
    EXPECT_EQ(r.top, c.size.top);
    EXPECT_EQ(r.right, c.size.right) << c.mm << " " << c.x;
    EXPECT_EQ(r.bottom, c.size.bottom) << c.mm << " " << c.x;
    QELDeleteMetafile(picture);
  }
}

TEST_F(MetafilePictures, FilesRoundTrip) {
  // The frame starts away from the origin and its four edges differ, so a box field written in the
  // wrong place would be noticed.
  RECT frame{10, 20, 109, 69};
  QELGlobalHandle picture = BluePicture(frame, RECT{10, 20, 50, 40});
  ASSERT_NE(picture, 0u);
  std::string placeable = home_.File("sketch.wmf"), pict = home_.File("sketch.pct");
  ASSERT_EQ(WritePlaceableMetafile(placeable.c_str(), picture), 1);
  std::ifstream in(placeable, std::ios::binary);
  std::vector<uint8_t> head(22);
  in.read(reinterpret_cast<char*>(head.data()), 22);
  EXPECT_EQ(voka::GetLE32(&head[0]), 0x9AC6CDD7u);
  EXPECT_EQ(voka::GetLE16(&head[6]), 10);
  EXPECT_EQ(voka::GetLE16(&head[8]), 20);
  EXPECT_EQ(voka::GetLE16(&head[10]), 109);
  EXPECT_EQ(voka::GetLE16(&head[12]), 69);
  uint16_t sum = 0;
  // The checksum is the exclusive-or of the ten words before it, bytes 0 to 19, and is stored at
  // offset 20.
  for (int i = 0; i < 10; ++i) sum ^= voka::GetLE16(&head[2 * i]);
  EXPECT_EQ(voka::GetLE16(&head[20]), sum);

  ASSERT_EQ(WriteMetafilePictFile(pict.c_str(), picture), 1);
  QELGlobalHandle back = ReadMetafilePictFile(pict.c_str());
  ASSERT_NE(back, 0u);
  EXPECT_EQ(Comparable(Buffer(back, true)), Comparable(Buffer(picture, true)));
  EXPECT_EQ(ReadMetafilePictFile(home_.File("missing.pct").c_str()), 0u);
  // The temporary stream closes at the end of this statement, so the five bytes are on disk before
  // the file is read.
  std::ofstream(home_.File("short.pct")) << "short";
  EXPECT_EQ(ReadMetafilePictFile(home_.File("short.pct").c_str()), 0u);
  QELDeleteMetafile(back);
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, ClipboardCarriesThePictureAndItsData) {
  QELGlobalHandle picture = PictureOf(PolylineBits(2), MM_ANISOTROPIC, 2540, 2540);
  QELGlobalHandle data = qelGlobalAlloc(5);
  std::memcpy(QELGlobalLock(data), "packd", 5);
  QELGlobalUnlock(data);
  ASSERT_EQ(QELCopyMetafileToClipboard(picture, kQELDataFormatSketch, data), 1);
  EXPECT_EQ(QELClipboardHasMetafile(), 1);
  EXPECT_TRUE(IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatSketch)));
  RECT size{};
  // The picture returned is the caller's own and is deleted below, apart from the original. The
  // size comes back in pixels: 2540 hundredths of a millimetre are one inch, hence 96.
  QELGlobalHandle copy = QELGetClipboardMetafile(&size);
  ASSERT_NE(copy, 0u);
  EXPECT_EQ(size.right, 96);
  EXPECT_EQ(size.bottom, 96);
  EXPECT_EQ(Buffer(copy, true).size(), Buffer(picture, true).size());
  QELDeleteMetafile(copy);
  // The data block and the picture are still the caller's after the copy to the clipboard.
  qelGlobalFree(data);
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, PlaybackIntoAWindowFillsTheRectangle) {
  // The fill covers the top left quarter, 50 of 100 pixels each way. In a target of the same size
  // at (100, 100) it must therefore reach from 100 to 149; the tolerance allows for rounding in
  // the mapping.
  QELGlobalHandle picture = BluePicture(RECT{0, 0, 99, 99}, RECT{0, 0, 49, 49});
  ASSERT_NE(picture, 0u);
  // Clears the window so that the blue found later can only come from playback.
  Erase();
  RECT target{100, 100, 199, 199};
  QELDisplayMetafile(picture, &target);
  RECT box = BlueBox();
  EXPECT_NEAR(box.left, 100, 1);
  EXPECT_NEAR(box.top, 100, 1);
  EXPECT_NEAR(box.right, 149, 1);
  EXPECT_NEAR(box.bottom, 149, 1);
  // Twice the size: twice the fill.
  Erase();
  RECT big{0, 0, 199, 199};
  QELDisplayMetafile(picture, &big);
  box = BlueBox();
  EXPECT_NEAR(box.right, 99, 2);
  EXPECT_NEAR(box.bottom, 99, 2);
  QELDeleteMetafile(picture);
}

TEST_F(MetafilePictures, PlaybackWhileRecordingMatchesDrawingDirectly) {
  QELGlobalHandle inner = BluePicture(RECT{0, 0, 99, 99}, RECT{0, 0, 49, 49});
  ASSERT_NE(inner, 0u);
  // Directly: the inner picture in (40, 60)-(139, 159).
  RECT place{40, 60, 139, 159};
  Erase();
  QELDisplayMetafile(inner, &place);
  RECT direct = BlueBox();
  // An empty box is all -1, and two empty boxes would match; this makes sure the direct playback
  // drew something to compare with.
  ASSERT_GE(direct.left, 0);
  // Through a recording of the whole area, played back in the same place.
  RECT frame{0, 0, 199, 199};
  ASSERT_EQ(QELOpenMetafile(&frame), 1);
  // With a recording open, playback converts each point through the reference DC and back into the
  // recording's units. The inner picture's own window settings go to the reference DC only, since
  // in the recording they would shift whatever follows.
  QELDisplayMetafile(inner, &place);
  QELGlobalHandle outer = QELCloseMetafile();
  ASSERT_NE(outer, 0u);
  Erase();
  // The recording is closed by now, so this is plain playback into the window. The frame is the
  // recorded one, at scale 1, so the fill should again lie near (40, 60) to (89, 109).
  QELDisplayMetafile(outer, &frame);
  RECT nested = BlueBox();
  EXPECT_NEAR(nested.left, direct.left, 1);
  EXPECT_NEAR(nested.top, direct.top, 1);
  EXPECT_NEAR(nested.right, direct.right, 1);
  EXPECT_NEAR(nested.bottom, direct.bottom, 1);
  QELDeleteMetafile(outer);
  QELDeleteMetafile(inner);
}

}  // namespace
