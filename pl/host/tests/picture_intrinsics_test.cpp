// Sketch pictures of group 2000: metafile pictures in PL buffers and
// files. Where the drawing program's metafile services give no picture,
// each intrinsic must answer "failed" and leave nothing behind; the cases
// that need a picture run once the services make one.
#include "pl/host/tests/chem_intrinsic_fixture.h"
#include "core/clipboard/data_formats.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "sketch/chem/perception/structure_match.h"
#include "sketch/model/obj_accessors.h"

#include <sstream>
#include <string>

namespace pl {
namespace {

class PictureIntrinsicsTest : public ChemIntrinsicsTest {
 protected:
  void SetUp() override {
    ChemIntrinsicsTest::SetUp();
    // The program's start-up names the data formats; the packed sketch
    // rides in the picture's comments under "QELSK".
    QELInitDataFormats();
    mol_ = CallInt(5006, {});
    int32_t a = Atom(mol_, 0), b = Atom(mol_, 300);
    CallInt(5015, {&a, &b});
  }
  // 2067 or 2078: the buffer id and its size.
  int32_t Picture(int number, int32_t id, int32_t* size, int* error = nullptr) {
    *size = -1;
    return CallInt(number, {&id, size}, error);
  }
  int32_t mol_ = 0;
};

TEST_F(PictureIntrinsicsTest, BufferPicturesAnswerFailedOrCarryTheSketch) {
  for (int number : {2067, 2078}) {
    int32_t size = 0;
    int error = 0;
    int32_t buffer = Picture(number, mol_, &size, &error);
    if (buffer == 0) {
      EXPECT_EQ(error, kArgErrFailed) << number;
      EXPECT_EQ(size, 0) << number;
      continue;
    }
    uint32_t capacity = 0;
    ASSERT_NE(PLGetPtrFromBufID(buffer, &capacity), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(size), capacity);
    // Read back, the packed sketch in the comments is the sketch again.
    int32_t back = CallInt(2068, {&buffer, &size});
    ASSERT_GT(back, 0) << number;
    Sketch* a = PLLockSketch(mol_);
    Sketch* b = PLLockSketch(back);
    EXPECT_EQ(ExactMatch(a, b), 1) << number;
    UnlockSketch(a);
    UnlockSketch(b);
  }
}

TEST_F(PictureIntrinsicsTest, PictureOnlyBecomesOneMetafileItem) {
  int32_t size = 0;
  int32_t buffer = Picture(2067, -mol_, &size);
  if (buffer == 0) GTEST_SKIP() << "no metafile pictures in this build";
  int32_t back = CallInt(2068, {&buffer, &size});
  ASSERT_GT(back, 0);
  Sketch* s = PLLockSketch(back);
  ASSERT_EQ(s->itemCount, 1);
  EXPECT_EQ(s->items[0].type, kObjMeta);
  SkRect r{};
  GetObjBounds(s, 0, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.top, 100);
  EXPECT_EQ(r.right, 820);
  EXPECT_EQ(r.bottom, 820);
  UnlockSketch(s);
}

TEST_F(PictureIntrinsicsTest, RtfPictureBody) {
  int32_t buffer = Buffer("", 1 << 18);
  int32_t f = Open(buffer, "w");
  int error = 0;
  bool ok = CallBool(2066, {&f, &mol_}, &error);
  ClosePLFileId(&f);
  if (!ok) {
    EXPECT_EQ(error, kArgErrFailed);
    GTEST_SKIP() << "no metafile pictures in this build";
  }
  std::string text = BufferText(buffer);
  ASSERT_EQ(text.rfind("\\pict\\wmetafile8\\picw", 0), 0u) << text.substr(0, 80);
  int w = 0, h = 0, gw = 0, gh = 0;
  ASSERT_EQ(sscanf(text.c_str(), "\\pict\\wmetafile8\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d", &w, &h, &gw, &gh), 4);
  EXPECT_EQ(gw, w * 567 / 1000);
  EXPECT_EQ(gh, h * 567 / 1000);
  std::istringstream lines(text.substr(text.find('\n') + 1));
  std::string line, last;
  int full = 0;
  while (std::getline(lines, line)) {
    // Every line before the last holds 70 bytes as hex digits.
    if (!last.empty()) {
      EXPECT_EQ(last.size(), 140u) << full;
    }
    if (!line.empty()) last = line;
    ++full;
  }
  EXPECT_LE(last.size(), 140u);
}

TEST_F(PictureIntrinsicsTest, Refusals) {
  int error = 0;
  // A file open for reading, then a bad sketch.
  int32_t f = Open(Buffer("x"), "r");
  EXPECT_FALSE(CallBool(2066, {&f, &mol_}, &error));
  EXPECT_EQ(error, kArgErrValue);
  ClosePLFileId(&f);
  f = Open(Buffer("", 100), "w");
  int32_t bad = 424242;
  EXPECT_FALSE(CallBool(2066, {&f, &bad}, &error));
  EXPECT_EQ(error, kArgErrSketchId);
  ClosePLFileId(&f);
  int32_t size = 5;
  EXPECT_EQ(Picture(2067, bad, &size, &error), 0);
  EXPECT_EQ(error, kArgErrSketchId);
  EXPECT_EQ(size, 0);
  // No such buffer.
  int32_t noBuffer = 1, zero = 0;
  EXPECT_EQ(CallInt(2068, {&noBuffer, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrBufferId);
  EXPECT_EQ(CallInt(2069, {&mol_, &noBuffer, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrBufferId);
  EXPECT_EQ(CallInt(2069, {&bad, &noBuffer, &zero}, &error), 0);
  EXPECT_EQ(error, kArgErrSketchId);
  // Rubbish is no picture: "failed", and the sketch keeps its items.
  int32_t rubbish = Buffer(std::string(64, '\x7f'));
  int32_t length = 64;
  EXPECT_EQ(CallInt(2068, {&rubbish, &length}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  EXPECT_EQ(CallInt(2069, {&mol_, &rubbish, &length}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  EXPECT_EQ(CallInt(2026, {&mol_}), 3);
  // A record-sized buffer whose handle names no picture of this process.
  int32_t record = Buffer(std::string(32, '\0'));
  int32_t recordSize = 32;
  EXPECT_EQ(CallInt(2069, {&mol_, &record, &recordSize}, &error), 0);
  EXPECT_EQ(error, kArgErrFailed);
  // A record of exactly its 32 bytes naming a picture of this process
  // becomes a picture item.
  RECT frame{0, 0, 100, 100};
  ASSERT_NE(QELOpenMetafile(&frame), 0);
  QELGlobalHandle picture = QELCloseMetafile();
  METAFILEPICT pict{};
  ASSERT_TRUE(qelReadMetafilePict(picture, &pict));
  std::string bytes(32, '\0');
  memcpy(bytes.data(), &pict, sizeof pict);
  int32_t live = Buffer(bytes);
  EXPECT_NE(CallInt(2069, {&mol_, &live, &recordSize}, &error), 0);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(CallInt(2026, {&mol_}), 4);
  QELDeleteMetafile(picture);
}

}  // namespace
}  // namespace pl
