// Object attributes through the automation path.
#include "core/styledtext/edit_text.h"
#include "pl/host/pl_default_font.h"
#include "pl/host/tests/host_intrinsic_test.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/sketch.h"

#include <cstring>
#include <string>

namespace pl {
namespace {

// Calls the object-attribute intrinsics by number and checks both the answer and the error that
// each call reports. The fixture gives a test one new sketch and adds items to it straight through
// the object factory, so the calls under test receive only object ids. Its helpers hold the sketch
// lock just while they touch the items and let go before an intrinsic runs. A setter is usually
// followed by its getter, and an error of -1 stands for success. Refused calls are checked for
// what they leave behind as well: the old value, or cleared outputs.
class AttributeTest : public HostIntrinsicTest {
 protected:
  void SetUp() override {
    HostIntrinsicTest::SetUp();
    // This is a PL sketch id, to be locked with PLLockSketch; the handle that ValidSkObjID gives
    // for an object's owner goes to LockSketch instead.
    sketchId_ = PLNewSketchID(100);
  }
  // Adds an item with the adder and answers its object id.
  template <typename Add>
  int32_t Item(Add add) {
    Sketch* s = PLLockSketch(sketchId_);
    int32_t i = add(s);
    // A negative index means that nothing was added. It becomes 0, which is no object id, so the
    // intrinsic called next reports an error.
    int32_t id = i >= 0 ? GetObjID(s, i) : 0;
    UnlockSketch(s);
    return id;
  }
  int32_t Line() { return Item([](Sketch* s) { return AddLineObj(s, SkRect{0, 0, 100, 50}); }); }
  int32_t OfType(int32_t type) { return Item([=](Sketch* s) { return InsertObjOfType(s, type); }); }
  // Reads the flag word from the item itself, past the intrinsics. An id that names nothing
  // answers all bits set, so a check for a clear bit fails on it.
  uint32_t Flags(int32_t id) {
    QELGlobalHandle owner = 0;
    int32_t index = -1;
    if (!ValidSkObjID(id, &owner, &index)) return 0xFFFFFFFF;
    Sketch* s = LockSketch(owner);
    uint32_t f = s->items[index].flags;
    UnlockSketch(s);
    return f;
  }
  int32_t sketchId_ = 0;
};

TEST_F(AttributeTest, TypeOfContainersAndBadIds) {
  // Two different kinds of container are made here, yet the program sees the same type number, 12,
  // for both.
  int32_t scheme = Item([](Sketch* s) { return AddContainerObj(s, NewSketch(10), kObjSchemeGroup); });
  int32_t rgroup = Item([](Sketch* s) { return AddContainerObj(s, NewSketch(10), kObjRGroupGroup); });
  int32_t line = Line();
  int error = 0;
  EXPECT_EQ(CallInt(3000, {&scheme}, &error), 12);
  EXPECT_EQ(error, -1);
  EXPECT_EQ(CallInt(3000, {&rgroup}), 12);
  EXPECT_EQ(CallInt(3000, {&line}), kObjLine);
  // A sketch id, 0 and an unused id are no object ids.
  for (int32_t bad : {sketchId_, 0, -3, 999999}) {
    EXPECT_EQ(CallInt(3000, {&bad}, &error), 0) << bad;
    EXPECT_EQ(error, kArgErrObjectId) << bad;
  }
}

TEST_F(AttributeTest, ColoursTakeTheLowByteOfEachPart) {
  int32_t line = Line();
  // 300 is 256 + 44, so red is kept as 44, and 256 + 7 is kept as 7.
  int32_t red = 300, green = 0, blue = 256 + 7;
  EXPECT_EQ(Call(3005, {&line, &red, &green, &blue}), -1);
  int32_t r = -1, g = -1, b = -1;
  Call(3006, {&line, &r, &g, &b});
  EXPECT_EQ(r, 44);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 7);
  // A line cannot be filled: its fill colour reads as zeros, with the
  // type reported.
  r = g = b = -1;
  EXPECT_EQ(Call(3012, {&line, &r, &g, &b}), kArgErrObjectType);
  EXPECT_EQ(r + g + b, 0);
}

// One getter call: the type of item to insert, the intrinsic's number, the answer and the error it
// must report.
struct PenCase {
  int32_t type;
  int32_t number;
  int32_t expected;
  int error;
};

class PenGetterTest : public AttributeTest, public ::testing::WithParamInterface<PenCase> {};

TEST_P(PenGetterTest, WrongTypesAnswerTheirMark) {
  int32_t id = OfType(GetParam().type);
  int error = 0;
  EXPECT_EQ(CallInt(GetParam().number, {&id}, &error), GetParam().expected);
  EXPECT_EQ(error, GetParam().error);
}

// The refusal mark depends on the getter: 3004 and 3008 answer -1, 3010 and 3016 answer 0. In the
// last case 0 is the real pen width of a new rectangle, so only the error tells it from a refusal.
INSTANTIATE_TEST_SUITE_P(Cases, PenGetterTest,
                         ::testing::Values(PenCase{kObjMeta, 3004, -1, kArgErrObjectType},
                                           PenCase{kObjMeta, 3008, -1, kArgErrObjectType},
                                           PenCase{kObjLine, 3010, 0, kArgErrObjectType},
                                           PenCase{kObjRect, 3016, 0, kArgErrObjectType},
                                           PenCase{kObjRect, 3004, 0, -1}));

TEST_F(AttributeTest, PenWidthAndStyleAreStoredAsGiven) {
  int32_t rect = OfType(kObjRect);
  // Neither number is checked against a range: even the negative style must come back unchanged.
  int32_t width = 12345, style = -4;
  Call(3003, {&rect, &width});
  Call(3007, {&rect, &style});
  EXPECT_EQ(CallInt(3004, {&rect}), 12345);
  EXPECT_EQ(CallInt(3008, {&rect}), -4);
  EXPECT_NE(Flags(rect) & kItemRepaint, 0u);
}

TEST_F(AttributeTest, ArrowEndsOutsideTheRangeChangeNothing) {
  int32_t line = Line();
  // Valid values go in first, so that the reads at the end can show that the refused 4 and -1 left
  // 2 and 5 in place.
  int32_t ends = 2, style = 5;
  Call(3017, {&line, &ends});
  Call(3015, {&line, &style});
  int32_t bad = 4;
  EXPECT_EQ(Call(3017, {&line, &bad}), kArgErrValue);
  bad = -1;
  EXPECT_EQ(Call(3017, {&line, &bad}), kArgErrValue);
  EXPECT_EQ(CallInt(3018, {&line}), 2);
  EXPECT_EQ(CallInt(3016, {&line}), 5);
}

TEST_F(AttributeTest, LockedMarkWorksOnEveryTypeWithoutRepaint) {
  for (int32_t type : {kObjAtom, kObjBond, kObjMeta, kObjLine}) {
    int32_t id = OfType(type);
    uint8_t on = 1, off = 0;
    // The whole flag word is compared, so setting the mark may add kItemLocked and no other bit,
    // kItemRepaint included.
    uint32_t before = Flags(id);
    EXPECT_EQ(Call(3019, {&id, &on}), -1) << type;
    EXPECT_TRUE(CallBool(3020, {&id})) << type;
    EXPECT_EQ(Flags(id), before | kItemLocked) << type;
    Call(3019, {&id, &off});
    EXPECT_FALSE(CallBool(3020, {&id})) << type;
    EXPECT_EQ(Flags(id), before) << type;
  }
}

TEST_F(AttributeTest, OpacityOnlyForTypesThatHaveIt) {
  int32_t rect = OfType(kObjRect), line = Line();
  uint8_t on = 1;
  EXPECT_EQ(Call(3013, {&rect, &on}), -1);
  EXPECT_TRUE(CallBool(3014, {&rect}));
  EXPECT_EQ(Call(3013, {&line, &on}), kArgErrObjectType);
  EXPECT_EQ(Flags(line) & kItemOpaque, 0u);
}

TEST_F(AttributeTest, TextComesBackWithItsLineBreak) {
  int32_t text = Item([](Sketch* s) {
    RECT r{0, 0, 0, 0};
    EditTextHandle t = QELEditTextFromStr("first\nsecond", &r, 0, 0);
    return AddTextObj(s, SkRect{0, 0, 500, 200}, t);
  });
  char out[4096] = {};
  EXPECT_EQ(Call(3021, {&text}, out), -1);
  EXPECT_STREQ(out, "first\nsecond");
  // A longer text reaches the program as its first 255 characters.
  std::string digits;
  // The repeating digits make a shifted or shortened text visible: the last of the 255 characters
  // kept has index 254 and is a 4.
  for (int i = 0; i < 300; ++i) digits += static_cast<char>('0' + i % 10);
  int32_t longText = Item([&](Sketch* s) {
    RECT r{0, 0, 0, 0};
    EditTextHandle t = QELEditTextFromStr(digits.c_str(), &r, 0, 0);
    return AddTextObj(s, SkRect{0, 0, 50000, 200}, t);
  });
  EXPECT_EQ(Call(3021, {&longText}, out), -1);
  EXPECT_EQ(std::string(out), digits.substr(0, 255));
  int32_t line = Line();
  EXPECT_EQ(Call(3021, {&line}, out), kArgErrObjectType);
  // The buffer still held the 255 digits of the call before, so an empty string shows that the
  // refused call cleared it.
  EXPECT_STREQ(out, "");
}

TEST_F(AttributeTest, LabelledItemsTakeATableFont) {
  int32_t atom = OfType(kObjAtom);
  char face[] = "Times New Roman";
  int32_t size = 240, emphasis = 0x101;  // only the low byte counts
  EXPECT_EQ(Call(3022, {&atom, face, &size, &emphasis}), -1);
  char name[6] = "xxxxx";
  // The capacity counts the closing null: 6 bytes leave room for the five letters of Times.
  int32_t capacity = sizeof name, gotSize = 0, gotStyle = 0;
  EXPECT_EQ(Call(3023, {&atom, &capacity, name, &gotSize, &gotStyle}), -1);
  EXPECT_STREQ(name, "Times");
  EXPECT_EQ(gotSize, 240);
  EXPECT_EQ(gotStyle, 1);
  int32_t line = Line();
  // Values other than 0 go in, so the zeros read below must have been written by the refused call.
  gotSize = gotStyle = 7;
  EXPECT_EQ(Call(3023, {&line, &capacity, name, &gotSize, &gotStyle}), kArgErrObjectType);
  EXPECT_EQ(gotSize, 0);
  EXPECT_EQ(gotStyle, 0);
  EXPECT_EQ(Call(3022, {&line, face, &size, &emphasis}), kArgErrObjectType);
}

TEST_F(AttributeTest, DefaultTextFontIsCutToTheCapacity) {
  // The default font outlives a single call, so the test starts from the reset state and returns
  // to it before its last check.
  PLResetDefaultFontForTest();
  char face[] = "Courier New";
  int32_t size = 200, style = 2;
  Call(3026, {face, &size, &style});
  char out[5] = {};
  int32_t capacity = sizeof out, gotSize = 0, gotStyle = 0;
  Call(3027, {&capacity, out, &gotSize, &gotStyle});
  EXPECT_STREQ(out, "Cour");
  EXPECT_EQ(gotSize, 200);
  EXPECT_EQ(gotStyle, 2);
  // A face name keeps its first 32 characters, however much room the
  // program gives.
  std::string longFace(40, 'f');
  Call(3026, {longFace.data(), &size, &style});
  char kept[64] = {};
  capacity = sizeof kept;
  Call(3027, {&capacity, kept, &gotSize, &gotStyle});
  EXPECT_EQ(std::string(kept), std::string(32, 'f'));
  // The object id -1 names the drawing's default text font.
  int32_t program = -1;
  // The drawing's own default font is kept here and put back after the Arial check, so that the
  // change does not stay in the drawing.
  char saved[64] = {};
  int32_t savedSize = 0, savedStyle = 0;
  capacity = sizeof saved;
  EXPECT_EQ(Call(3023, {&program, &capacity, saved, &savedSize, &savedStyle}), -1);
  char arial[] = "Arial";
  size = 180;
  style = 1;
  EXPECT_EQ(Call(3022, {&program, arial, &size, &style}), -1);
  char named[16] = {};
  capacity = sizeof named;
  EXPECT_EQ(Call(3023, {&program, &capacity, named, &gotSize, &gotStyle}), -1);
  EXPECT_STREQ(named, "Arial");
  EXPECT_EQ(gotSize, 180);
  EXPECT_EQ(gotStyle, 1);
  Call(3022, {&program, saved, &savedSize, &savedStyle});
  // Before any program set one, the program's default text font.
  PLResetDefaultFontForTest();
  char full[64] = {};
  capacity = sizeof full;
  Call(3027, {&capacity, full, &gotSize, &gotStyle});
  // Only the presence of a name is checked, not which face it is.
  EXPECT_GT(strlen(full), 0u);
}

}  // namespace
}  // namespace pl
