// Forms read from damaged, foreign, older and newer packs: unknown records
// are skipped, records without a fitting form, object or kind are dropped,
// old forms are converted, and nothing a pack holds reads outside it.
#include "form_pack_fixture.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace formpack_test {
namespace {

class FormPackInput : public FormPackTest {
 protected:
  // A form of one box named "Alias" and two lines of pen widths 14 and 15.
  QELGlobalHandle BoxAndLines() {
    QELGlobalHandle form = NewEmptyForm(1);
    FormObject* b = AddBox(&form, {100, 100, 900, 400});
    EXPECT_TRUE(LockFormObj(b));
    std::strcpy(b->box->name, "Alias");
    b->box->patternIndex = 3;
    UnlockFormObj(b);
    Add(&form, kObjLine, {0, 0, 100, 100})->penWidth = 14;
    Add(&form, kObjLine, {0, 0, 100, 100})->penWidth = 15;
    return Keep(form);
  }
  static std::string BoxName(QELGlobalHandle form, int32_t i) {
    FormObject* o = Obj(form, i);
    if (!o || o->kind != kObjBox || !LockFormObj(o)) return "<no box>";
    std::string name = o->box->name;
    UnlockFormObj(o);
    return name;
  }
  static void Insert(std::vector<uint8_t>* bytes, size_t at, std::vector<uint8_t> record) {
    bytes->insert(bytes->begin() + static_cast<std::ptrdiff_t>(at), record.begin(), record.end());
  }
  static size_t OffsetOf(const std::vector<uint8_t>& bytes, int32_t code, int nth = 0) {
    for (const Record& r : Records(bytes))
      if (r.code == code && nth-- == 0) return static_cast<size_t>(r.offset);
    return bytes.size();
  }
};

TEST_F(FormPackInput, UnknownCodesAreSkippedByTheirLength) {
  std::vector<uint8_t> bytes = Pack(BoxAndLines());
  // A code above the table and the unused code 0, in the middle of the
  // form's and the box's records.
  Insert(&bytes, OffsetOf(bytes, 55), {200, 7, 0, 4, 16, '"', 0xff, 9});
  Insert(&bytes, OffsetOf(bytes, 16), {0, 4, 0, 57, 57});
  QELGlobalHandle form = Unpack(bytes);
  ASSERT_NE(form, 0u);
  ASSERT_EQ(Count(form), 3);
  EXPECT_EQ(BoxName(form, 0), "Alias");
  EXPECT_EQ(Obj(form, 2)->penWidth, 15);
}

TEST_F(FormPackInput, VersionTwoPenWidthsRoundToTens) {
  std::vector<uint8_t> bytes = Pack(BoxAndLines());
  ASSERT_EQ(bytes[0], 1);
  bytes[3] = 2;
  QELGlobalHandle form = Unpack(bytes);
  ASSERT_NE(form, 0u);
  EXPECT_EQ(GetFormVersion(form), 2);
  EXPECT_EQ(Obj(form, 1)->penWidth, 10);
  EXPECT_EQ(Obj(form, 2)->penWidth, 20);
  // The upgrade of an old box: black pattern, index 0.
  FormObject* b = Obj(form, 0);
  ASSERT_TRUE(LockFormObj(b));
  EXPECT_EQ(b->box->patternIndex, 0);
  EXPECT_EQ(b->box->patternColor, 0u);
  UnlockFormObj(b);
}

TEST_F(FormPackInput, NewerVersionWarnsOnceAndReadsKnownRecords) {
  std::string path = FilePath("newer.frm");
  ASSERT_EQ(WriteFormFile(BoxAndLines(), path.c_str()), 1);
  std::string text = FileText(path);
  size_t at = text.find("$Version: 3 ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "$Version: 4 \n$Future_record: 1 \"two\" 3 ");
  // A group of the newer form carries its own records too.
  at = text.find("\n$Endform:");
  text.insert(at, "\n\n$Obj: group \n$Begform: \n$Totobjs: 0 \n$Future_record: 5 \n$Endform: ");
  at = text.find("$Totobjs: 3 ");
  ASSERT_NE(at, std::string::npos);
  text.replace(at, 12, "$Totobjs: 4 ");
  WriteText(path, text);
  testing::internal::CaptureStderr();
  QELGlobalHandle form = Keep(ReadFormFile(path.c_str()));
  std::string shown = testing::internal::GetCapturedStderr();
  ASSERT_NE(form, 0u);
  EXPECT_EQ(Count(form), 4);
  EXPECT_EQ(BoxName(form, 0), "Alias");
  size_t first = shown.find("Version mismatch when unpacking form file.");
  EXPECT_NE(first, std::string::npos);
  EXPECT_EQ(shown.find("Version mismatch", first + 1), std::string::npos);
}

TEST_F(FormPackInput, ReservedPictureRecordYieldsNoForm) {
  std::vector<uint8_t> bytes = Pack(BoxAndLines());
  Insert(&bytes, OffsetOf(bytes, 6, 1), {63, 2, 0});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Unpack(bytes), 0u);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Unrecognized type in form file."), std::string::npos);
}

// Records that need a form or object that is not there, records of
// another kind of object and objects of no known kind are dropped with
// everything they hold.
TEST_F(FormPackInput, RecordsWithoutAFittingTargetAreDropped) {
  std::string path = FilePath("odd.frm");
  WriteText(path,
            "\n$Box_name: \"Early\" \n$Obj_coords: 1 2 3 4 \n$Trigger: \"Early\" "
            "\n$Begform: \n$Totobjs: 1 \n\n$Obj: box \n$Box_name: \"Inner\" \n$Endform: "
            "\n$Version: 3 \n$Totobjs: 1 \n$Page_orientation: -4 1 2 3 4 \n$Obj_penwidth: 99 \n$Tbl_hheight: 5 \n$Col_width: 7 "
            "\n\n$Obj: blob \n$Obj_coords: 9 9 9 9 \n$Box_name: \"Lost\" \n$Begform: \n$Totobjs: 0 \n$Endform: "
            "\n\n$Obj: 9 \n$Box_name: \"Lost\" "
            "\n\n$Obj: box \n$Tbl_hheight: 77 \n$Tbl_curcol: 3 \n$Col_width: 5 "
            "\n$Box_name: \"Kept\" \n$Obj_coords: 10 20 30 40 \n$Endform: \n");
  QELGlobalHandle form = Keep(ReadFormFile(path.c_str()));
  ASSERT_NE(form, 0u);
  EXPECT_STREQ(Rec(form)->trigger, "");
  ASSERT_EQ(Count(form), 1);
  EXPECT_EQ(BoxName(form, 0), "Kept");
  EXPECT_EQ(Obj(form, 0)->coords.right, 30);
}

TEST_F(FormPackInput, EveryTruncationAndBitFlipReadsWithinThePack) {
  std::vector<uint8_t> bytes = Pack(BoxAndLines());
  ASSERT_FALSE(bytes.empty());
  for (size_t n = 1; n < bytes.size(); ++n) {
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
    FreeForm(UnpackFormFromBuffer(cut.data(), static_cast<int32_t>(cut.size())));
  }
  std::mt19937 random(60);
  testing::internal::CaptureStderr();
  for (int k = 0; k < 400; ++k) {
    std::vector<uint8_t> damaged = bytes;
    for (int flips = 0; flips < 3; ++flips)
      damaged[random() % damaged.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
    FreeForm(UnpackFormFromBuffer(damaged.data(), static_cast<int32_t>(damaged.size())));
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(FormPackInput, DamagedFormFilesReadWithinTheirText) {
  std::string path = FilePath("whole.frm");
  ASSERT_EQ(WriteFormFile(BoxAndLines(), path.c_str()), 1);
  std::string text = FileText(path);
  std::string damaged = FilePath("damaged.frm");
  std::mt19937 random(61);
  testing::internal::CaptureStderr();
  for (size_t n = 0; n < text.size(); n += 1 + random() % 40) {
    WriteText(damaged, text.substr(0, n));
    FreeForm(ReadFormFile(damaged.c_str()));
  }
  const char* pieces[] = {"-", "99999", "\"", "\\", "\n", "$Obj: table ", "$Begform: ", "{", "}", " "};
  for (int k = 0; k < 150; ++k) {
    std::string t = text;
    for (int edits = 0; edits < 3; ++edits) {
      size_t at = random() % t.size();
      t.replace(at, random() % 4, pieces[random() % 10]);
    }
    WriteText(damaged, t);
    FreeForm(ReadFormFile(damaged.c_str()));
  }
  testing::internal::GetCapturedStderr();
}

TEST_F(FormPackInput, DeepNestingAndHugeColumnCountsAreRefused) {
  std::string deep = "\n$Version: 3 \n$Totobjs: 1 ";
  for (int i = 0; i < 80; ++i) deep += "\n\n$Obj: group \n$Begform: \n$Totobjs: 1 ";
  std::string path = FilePath("deep.frm");
  WriteText(path, deep);
  EXPECT_EQ(ReadFormFile(path.c_str()), 0u);
  WriteText(path, "\n$Version: 3 \n$Totobjs: 1 \n\n$Obj: table \n$Tbl_ncolumns: 30000 \n$Endform: ");
  EXPECT_EQ(ReadFormFile(path.c_str()), 0u);
}

// Binary strings have a one-byte length: longer texts keep 255 characters;
// a stored string longer than its field keeps one character less than the
// field holds, a form file's string the whole field.
TEST_F(FormPackInput, LongStringsAreCutToTheirFields) {
  QELGlobalHandle form = BoxAndLines();
  FormObject* b = Obj(form, 0);
  ASSERT_TRUE(LockFormObj(b));
  std::memset(b->box->display.defaultStr, 'd', kDefaultStrMax);
  b->box->display.defaultStr[kDefaultStrMax] = 0;
  b->box->display.defaultKind = 2;
  UnlockFormObj(b);
  QELGlobalHandle back = Unpack(Pack(form));
  ASSERT_NE(back, 0u);
  ASSERT_TRUE(LockFormObj(Obj(back, 0)));
  EXPECT_EQ(std::strlen(Obj(back, 0)->box->display.defaultStr), 255u);
  UnlockFormObj(Obj(back, 0));

  std::string path = FilePath("long.frm");
  WriteText(path, "\n$Version: 3 \n$Totobjs: 1 \n\n$Obj: box \n$Box_name: \"ABCDEFGHIJKLMNOP\" \n$Endform: ");
  QELGlobalHandle text = Keep(ReadFormFile(path.c_str()));
  EXPECT_EQ(BoxName(text, 0), "ABCDEFGHIJ");
  std::vector<uint8_t> bytes = Pack(text);
  size_t at = OffsetOf(bytes, 16);
  ASSERT_LT(at, bytes.size());
  bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + 14));
  std::vector<uint8_t> name = {16, 19, 0, 16};
  for (char c : std::string("ABCDEFGHIJKLMNOP")) name.push_back(static_cast<uint8_t>(c));
  Insert(&bytes, at, name);
  EXPECT_EQ(BoxName(Unpack(bytes), 0), "ABCDEFGHI");
}

// A styled text's serialised size is counted by a 16-bit word: sizes above
// 32767 are read back whole, and a text that does not fit the word fails
// the write instead of being stored with a wrapped count.
TEST_F(FormPackInput, StyledTextsUpToTheWordCountRoundTrip) {
  QELGlobalHandle form = Keep(NewEmptyForm(1));
  std::string big(20000, 'x');
  Add(&form, kObjText, {0, 0, 30000, 30000}, Text(big.c_str()));
  int32_t bytes = QELEditTextByteCount(Obj(form, 0)->data);
  ASSERT_GT(bytes, 32767);
  ASSERT_LE(bytes, 65535);
  QELGlobalHandle back = Unpack(Pack(form));
  ASSERT_NE(back, 0u);
  EXPECT_EQ(QELEditTextByteCount(Obj(back, 0)->data), bytes);

  std::string huge(40000, 'y');
  QELGlobalHandle tooBig = Keep(NewEmptyForm(1));
  Add(&tooBig, kObjText, {0, 0, 30000, 30000}, Text(huge.c_str()));
  ASSERT_GT(QELEditTextByteCount(Obj(tooBig, 0)->data), 65535);
  int32_t n = -1;
  EXPECT_EQ(PackFormToBuffer(tooBig, &n), nullptr);
  EXPECT_EQ(n, 0);
}

TEST_F(FormPackInput, FailedFormFileWriteKeepsTheOldFile) {
  std::string path = FilePath("kept.frm");
  WriteText(path, "old contents");
  QELGlobalHandle form = BoxAndLines();
  // A group that lost its nested form cannot be written.
  Add(&form, kObjGroup, {0, 0, 10, 10}, 0);
  EXPECT_EQ(WriteFormFile(form, path.c_str()), 0);
  EXPECT_EQ(FileText(path), "old contents");
  EXPECT_EQ(FileText(path + ".voka-save"), "");
}

}  // namespace
}  // namespace formpack_test
