// Metafiles: recording on a metafile DC, writing and reading WMF files,
// playing back onto a DC with the same pixels as drawing directly,
// comments, and damaged data.
#include "gdi_test_support.h"
#include "scratch_home.h"

#include "platform/platform.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using gditest::Surface;

namespace {

// A picture that uses every kind of record the layer writes.
void Draw(HDC dc, HDC source) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 0, 0));
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 220));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 128, 0));
  HFONT font = CreateFontA(-18, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  // The previous pen, brush and font are kept because a GDI object must not be deleted while a DC
  // still has it selected. They go back in before the DeleteObject calls at the end.
  HGDIOBJ old_pen = SelectObject(dc, pen);
  HGDIOBJ old_brush = SelectObject(dc, blue);
  HGDIOBJ old_font = SelectObject(dc, font);
  Rectangle(dc, 5, 5, 60, 40);
  SelectObject(dc, hatch);
  Ellipse(dc, 70, 5, 140, 50);
  POINT tri[] = {{150, 50}, {190, 5}, {230, 50}};
  Polygon(dc, tri, 3);
  SelectObject(dc, old_pen);
  MoveToEx(dc, 5, 60, nullptr);
  LineTo(dc, 230, 70);
  RoundRect(dc, 10, 80, 80, 120, 12, 12);
  // The last two points only give directions from the centre (120, 105): the arc starts towards
  // the top right and runs counterclockwise, GDI's default, to the bottom left.
  Arc(dc, 90, 80, 150, 130, 150, 80, 90, 130);
  SetPixel(dc, 3, 3, RGB(255, 0, 255));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 160, 90, "CO2", 3);
  // PatBlt paints with the selected brush, which is still the hatch, whereas FillRect below is
  // handed the blue brush directly.
  PatBlt(dc, 200, 120, 30, 10, PATCOPY);
  RECT fill = {5, 130, 40, 145};
  FillRect(dc, &fill, blue);
  // This copies the whole 16 by 16 source, so the black pixel that SetUp puts at (1, 1) lands at
  // (61, 131).
  BitBlt(dc, 60, 130, 16, 16, source, 0, 0, SRCCOPY);
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
  DeleteObject(pen);
  DeleteObject(blue);
  DeleteObject(hatch);
  DeleteObject(font);
}

class Metafile : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    source_ = std::make_unique<Surface>(16, 16, RGB(255, 200, 0));
    SetPixel(source_->dc(), 1, 1, RGB(0, 0, 0));
  }
  std::unique_ptr<Surface> source_;
};

TEST_F(Metafile, PlayedBackFromAFileItGivesTheSamePixelsAsDrawing) {
  Surface direct(240, 150), played(240, 150);
  Draw(direct.dc(), source_->dc());

  HDC meta = CreateMetaFileA(nullptr);
  ASSERT_NE(meta, HDC(0));
  EXPECT_EQ(GetDeviceCaps(meta, TECHNOLOGY), DT_METAFILE);
  Draw(meta, source_->dc());
  HMETAFILE hmf = CloseMetaFile(meta);
  ASSERT_NE(hmf, HMETAFILE(0));
  RECT bounds = {0, 0, 240, 150};
  std::string path = VokaTempDir() + "/picture.wmf";
  ASSERT_TRUE(VokaWritePlaceableMetaFile(hmf, path.c_str(), &bounds, 96));
  // With the recorded metafile gone, the one played below can come from the file alone.
  DeleteMetaFile(hmf);

  RECT read_bounds;
  WORD inch = 0;
  HMETAFILE back = VokaReadPlaceableMetaFile(path.c_str(), &read_bounds, &inch);
  ASSERT_NE(back, HMETAFILE(0));
  EXPECT_TRUE(EqualRect(&bounds, &read_bounds));
  EXPECT_EQ(inch, 96);
  // Draw records a switch to TRANSPARENT, so playback changes the background mode on the way and
  // has to put it back for the OPAQUE check below.
  ASSERT_TRUE(PlayMetaFile(played.dc(), back));
  EXPECT_EQ(played.Pixels(), direct.Pixels());
  // The target's state is as it was.
  EXPECT_EQ(GetBkMode(played.dc()), OPAQUE);
  DeleteMetaFile(back);
}

TEST_F(Metafile, FilesOfTheDiskFormAreReadBack) {
  std::string path = VokaTempDir() + "/disk.wmf";
  HDC meta = CreateMetaFileA(path.c_str());
  Rectangle(meta, 1, 1, 10, 10);
  HMETAFILE hmf = CloseMetaFile(meta);
  ASSERT_NE(hmf, HMETAFILE(0));
  HMETAFILE again = GetMetaFileA(path.c_str());
  ASSERT_NE(again, HMETAFILE(0));
  UINT a = GetMetaFileBitsEx(hmf, 0, nullptr), b = GetMetaFileBitsEx(again, 0, nullptr);
  EXPECT_EQ(a, b);
  std::vector<BYTE> bytes(a);
  GetMetaFileBitsEx(hmf, a, bytes.data());
  EXPECT_EQ(bytes[0], 2);  // a disk metafile
  EXPECT_EQ(bytes[2], 9);  // header words
  EXPECT_EQ(bytes[5], 3);  // version 0x0300
  DeleteMetaFile(hmf);
  DeleteMetaFile(again);
}

struct Found {
  std::vector<std::string> comments;
  int records = 0;
};

int CALLBACK Collect(HDC, HANDLETABLE*, METARECORD* r, int, LPARAM data) {
  auto* f = reinterpret_cast<Found*>(data);
  ++f->records;
  // In an escape record rdParm[0] is the escape number, rdParm[1] the byte count, and the data
  // starts at rdParm[2]. The text carries no NUL, so its length comes from the count.
  if (r->rdFunction == META_ESCAPE && r->rdParm[0] == MFCOMMENT) {
    const char* text = reinterpret_cast<const char*>(&r->rdParm[2]);
    f->comments.emplace_back(text, r->rdParm[1]);
  }
  return 1;
}

TEST_F(Metafile, CommentsTravelWithThePicture) {
  HDC meta = CreateMetaFileA(nullptr);
  const char data[] = "VOKA sketch 3 atoms";
  // The NUL is left out, so the comment is 19 bytes long.
  EXPECT_EQ(Escape(meta, MFCOMMENT, int(sizeof data - 1), data, nullptr), 1);
  LineTo(meta, 10, 10);
  HMETAFILE hmf = CloseMetaFile(meta);
  UINT size = GetMetaFileBitsEx(hmf, 0, nullptr);
  std::vector<BYTE> bytes(size);
  GetMetaFileBitsEx(hmf, size, bytes.data());
  HMETAFILE copy = SetMetaFileBitsEx(size, bytes.data());
  ASSERT_NE(copy, HMETAFILE(0));
  Found found;
  ASSERT_TRUE(EnumMetaFile(0, copy, &Collect, reinterpret_cast<LPARAM>(&found)));
  ASSERT_EQ(found.comments.size(), 1u);
  EXPECT_EQ(found.comments[0], "VOKA sketch 3 atoms");
  // The two are the comment and the LineTo; the closing end record is not counted.
  EXPECT_EQ(found.records, 2);
  // Played onto another metafile DC the comment is recorded again.
  HDC again = CreateMetaFileA(nullptr);
  PlayMetaFile(again, copy);
  HMETAFILE second = CloseMetaFile(again);
  Found found2;
  EnumMetaFile(0, second, &Collect, reinterpret_cast<LPARAM>(&found2));
  EXPECT_EQ(found2.comments, found.comments);
  DeleteMetaFile(hmf);
  DeleteMetaFile(copy);
  DeleteMetaFile(second);
}

TEST_F(Metafile, DamagedDataIsRefused) {
  HDC meta = CreateMetaFileA(nullptr);
  Rectangle(meta, 0, 0, 5, 5);
  HMETAFILE hmf = CloseMetaFile(meta);
  UINT size = GetMetaFileBitsEx(hmf, 0, nullptr);
  std::vector<BYTE> good(size);
  GetMetaFileBitsEx(hmf, size, good.data());
  DeleteMetaFile(hmf);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  std::vector<BYTE> b = good;
  // The header takes 9 words, so the first record starts at byte 18 with a four-byte size in
  // words, low byte first. These bytes make it 0x7FFFFFFF.
  b[18] = 0xFF, b[19] = 0xFF, b[20] = 0xFF, b[21] = 0x7F;  // a record longer than the data
  cases.push_back({"long record", b});
  b = good;
  // A record needs at least 3 words: two for its size and one for its function.
  b[18] = 1, b[19] = 0, b[20] = 0, b[21] = 0;  // shorter than a record header
  cases.push_back({"short record", b});
  b = good;
  // 24 bytes are the 18-byte header plus the six bytes that open the first record, so its
  // parameters are missing.
  b.resize(24);  // cut inside a record
  cases.push_back({"cut", b});
  b = good;
  b[2] = 7;  // not a metafile header
  cases.push_back({"header", b});
  cases.push_back({"tiny", std::vector<BYTE>(good.begin(), good.begin() + 10)});
  for (const Case& c : cases) EXPECT_EQ(SetMetaFileBitsEx(UINT(c.bytes.size()), c.bytes.data()), HMETAFILE(0)) << c.what;
  EXPECT_EQ(SetMetaFileBitsEx(0, nullptr), HMETAFILE(0));
  Surface s(10, 10);
  EXPECT_FALSE(PlayMetaFile(s.dc(), 0));
  EXPECT_EQ(CloseMetaFile(s.dc()), HMETAFILE(0));
  EXPECT_EQ(GetMetaFileA("/no/such/file.wmf"), HMETAFILE(0));
}

TEST_F(Metafile, RecordsWithImpossibleSizesPlaySafely) {
  // A valid frame whose records ask for more than they hold: a polygon of
  // 30000 points in a record of two words, a bitmap of absurd size, text
  // longer than its record.
  std::vector<BYTE> m(18, 0);
  // Memory metafile, 9 header words, version 0x0300. The header's total size and its
  // largest-record field stay 0, and loading is still expected to succeed.
  m[0] = 1, m[2] = 9, m[5] = 3;
  // Appends one record: size in words, function, parameters, all low byte first. Two parameters
  // give 3 + 2 = 5 words, so the size is written as 05 00 00 00.
  auto add = [&m](uint16_t f, std::vector<uint16_t> p) {
    uint32_t words = uint32_t(3 + p.size());
    for (int i = 0; i < 4; ++i) m.push_back(BYTE(words >> (8 * i)));
    m.push_back(BYTE(f)), m.push_back(BYTE(f >> 8));
    for (uint16_t v : p) m.push_back(BYTE(v)), m.push_back(BYTE(v >> 8));
  };
  add(META_POLYGON, {30000, 1});
  // The first two words are SRCCOPY, then come source, extent and target position. The bitmap
  // header starts at 40, its own size in bytes, but the record ends after 12 of them, with width
  // and height both 0x7FFFFFFF.
  add(META_DIBBITBLT, {0x20, 0xCC, 0, 0, 10, 10, 0, 0, 40, 0, 0xFFFF, 0x7FFF, 0xFFFF, 0x7FFF});
  add(META_TEXTOUT, {5000, 0x4141});
  add(META_SELECTOBJECT, {900});
  add(META_DELETEOBJECT, {900});
  // Two polygons of 60000 points are announced and no point follows; their sum, 120000, does not
  // fit in 16 bits either.
  add(META_POLYPOLYGON, {2, 60000, 60000});
  add(META_EOF, {});
  HMETAFILE hmf = SetMetaFileBitsEx(UINT(m.size()), m.data());
  ASSERT_NE(hmf, HMETAFILE(0));
  Surface s(20, 20);
  // Playback as a whole still reports success, so a bad record does not fail the picture.
  EXPECT_TRUE(PlayMetaFile(s.dc(), hmf));
  DeleteMetaFile(hmf);
}

}  // namespace
