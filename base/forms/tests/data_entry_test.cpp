// Typing, storing and showing values in data boxes of a form in Update
// mode over a scratch database: the trigger events around a value, the
// vocabulary dialog, the overflow flag, binary sizes and pasted text.
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/data_transfer.h"
#include "base/forms/field_values.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "base/forms/fuzz/clipboard_fill.h"
#include "base/forms/tests/test_sketches.h"
#include "core/drawing/drawing_targets.h"
#include "core/clipboard/custom_data.h"
#include "core/framework/tests/framework_fixture.h"
#include "platform/clipboard.h"
#include "platform/test_agent.h"
#include "vokalib/corelib/structure_display.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cstring>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What the form services answer with and record. The callbacks capture nothing, so they reach this
// state through P().
struct Program {
  int32_t mode = kModeUpdate;
  std::vector<int32_t> events;
  // Answers by event number; an event without an entry gets 0, which lets the action go on.
  std::map<int32_t, int32_t> answers;
};
Program& P() {
  static Program program;
  return program;
}

// The handles made here are mostly handed to a box, which keeps them; a test frees only those it
// does not pass on that way.
QELGlobalHandle Text(const std::string& text) {
  QELGlobalHandle h = qelGlobalAlloc(static_cast<int32_t>(text.size()) + 1);
  std::memcpy(QELGlobalLock(h), text.c_str(), text.size() + 1);
  QELGlobalUnlock(h);
  return h;
}

std::string Read(QELGlobalHandle h) {
  if (!h) return "<none>";
  std::string s = static_cast<const char*>(QELGlobalLock(h));
  QELGlobalUnlock(h);
  return s;
}

// These must match the order in which OpenDatabase adds the fields, since field numbers are handed
// out in that order.
constexpr int32_t kId = 1, kValue = 2, kName = 3, kNote = 4, kSketch = 5, kLimit = 6;

}  // namespace

// Each test gets its own database with one record and a form with two boxes: VALUE at index 0 and
// NAME at index 1. A test can look at the trigger events, at the box and at the stored record
// separately.
class DataEntryTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    // The state is static and outlives a test, so events and answers left by the previous one are
    // dropped here.
    P() = Program{};
    FormServices services;
    services.fireObjTrigger = [](FormObject*, int32_t, int32_t, int32_t event) {
      P().events.push_back(event);
      auto it = P().answers.find(event);
      return it == P().answers.end() ? 0 : it->second;
    };
    services.formMode = [] { return P().mode; };
    SetFormServices(&services);
    // The database comes before the boxes, which are set up from its field numbers.
    OpenDatabase();
    form_ = NewEmptyForm(4);
    record_ = static_cast<FormRecord*>(QELGlobalLock(form_));
    value_ = AddBox(kValue, RECT{100, 100, 1000, 400});
    name_ = AddBox(kName, RECT{100, 500, 1000, 800});
  }
  void TearDown() override {
    VokaTestAgentEnable(false);
    QELGlobalUnlock(form_);
    FreeForm(form_);
    SetFormServices(nullptr);
    // The database is closed before its folder is removed.
    DSClose(db_);
    DSEnd();
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
    FrameworkTest::TearDown();
  }

  // Root; ID 1 (integer); VALUE 2 (integer, vocabulary 0 to 100);
  // NAME 3 (text of 20); NOTE 4 (variable text); SKETCH 5; LIMIT 6
  // (integer, vocabulary 0 to 100 the user may override). One record, ID 1.
  void OpenDatabase() {
    // A writable array, because mkdtemp puts the final name in place of the X characters.
    char pattern[] = "/tmp/voka_entry_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    std::string path = folder_ + "/entry.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    // The call returns the number of the new field. The root is field 0 with parent -1; the others
    // name 0 as their parent.
    EXPECT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    EXPECT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), kId);
    EXPECT_EQ(WSCreateAddField(h, "VALUE", 3, 0, 0, -1), kValue);
    EXPECT_EQ(WSCreateAddField(h, "NAME", 1, 20, 0, -1), kName);
    EXPECT_EQ(WSCreateAddField(h, "NOTE", 2, 0, 0, -1), kNote);
    EXPECT_EQ(WSCreateAddField(h, "SKETCH", 15, 0, 0, -1), kSketch);
    EXPECT_EQ(WSCreateAddField(h, "LIMIT", 3, 0, 0, -1), kLimit);
    // The last argument tells whether the user may override the vocabulary: 0 for VALUE, 1 for
    // LIMIT.
    EXPECT_EQ(WSCreateSetLongVocab(h, kValue, 0, 100, 0), 1);
    EXPECT_EQ(WSCreateSetLongVocab(h, kLimit, 0, 100, 1), 1);
    EXPECT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GT(db_, 0);
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    int32_t id = 1;
    ASSERT_EQ(DSPutField(kId, &id, 4), 1);
    // With the ID flushed no update is pending, so a later DSInUpdate of 0 means that the step
    // under test opened none.
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    ASSERT_EQ(DSSetCursorIndex(1), 1);
  }

  FormObject* AddBox(int32_t field, RECT rect) {
    FormObject scratch{};
    InitNewBox(&scratch);
    int32_t index = -1;
    FormObject* box = AddFormObj(record_, kObjBox, &rect, &index, scratch.data);
    // The display block can be reached only while the object is locked. If adding the box failed,
    // null is returned as it is.
    if (box && LockFormObj(box)) {
      SetDisplayFieldInfo(&box->box->display, field);
      UnlockFormObj(box);
    }
    return box;
  }
  // Reads the value from the record and not from the box. It moves the cursor back to record 1 at
  // the root, and a missing value gives an empty string. Pending changes have to be flushed before
  // the call.
  std::string Stored(int32_t field) {
    DSSetCursorContext(0);
    DSSetCursorIndex(1);
    QELGlobalHandle v = DSGetFormattedField(field, nullptr, 0);
    std::string s = v ? Read(v) : "";
    if (v) qelGlobalFree(v);
    return s;
  }
  // The entry's handle still belongs to the box, so it is read and not freed.
  std::string Shown(FormObject* box, int32_t set = 0) {
    DataEntry entry{};
    GetBoxDataEntry(box, set, &entry);
    return Read(entry.data);
  }
  void Count(int32_t event, int expected) {
    int n = 0;
    for (int32_t e : P().events) n += e == event;
    EXPECT_EQ(n, expected) << "event " << event;
  }

  std::string folder_;
  int32_t db_ = 0;
  QELGlobalHandle form_ = 0;
  FormRecord* record_ = nullptr;
  FormObject* value_ = nullptr;
  FormObject* name_ = nullptr;
};

TEST_F(DataEntryTest, ATypedValueFiresEventTenIsWrittenAndShown) {
  // A stored value returns its field number, here 2; a value that was not written returns -1.
  EXPECT_EQ(StoreBoxData(value_, 0, Text("42")), kValue);
  Count(10, 1);
  Count(9, 0);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kValue), "42");
  EXPECT_EQ(Shown(value_), "42");
}

TEST_F(DataEntryTest, RetypingTheShownTextFiresEventNineAndWritesNothing) {
  ASSERT_EQ(StoreBoxData(name_, 0, Text("caffeine")), kName);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // Drops the events of the first entry, so that the counts below belong to the retyping alone.
  P().events.clear();
  EXPECT_EQ(StoreBoxData(name_, 0, Text("caffeine")), -1);
  Count(9, 1);
  Count(10, 0);
  // No update was opened, so retyping the same text does not touch the record.
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(Shown(name_), "caffeine");
}

TEST_F(DataEntryTest, TriggerAnswersRefuseOrStoreTheValueThemselves) {
  // Event 10 comes before the write. An answer of 1 stops it: the box stays empty and no update is
  // opened.
  P().answers[10] = 1;
  EXPECT_EQ(StoreBoxData(value_, 0, Text("7")), -1);
  EXPECT_EQ(Shown(value_), "<none>");
  EXPECT_EQ(DSInUpdate(), 0);
  // Event 6 answering 1: the box keeps what it showed.
  P().answers.clear();
  ASSERT_EQ(StoreBoxData(value_, 0, Text("8")), kValue);
  P().answers[6] = 1;
  // Event 6 belongs to showing a value. Answered with 1, the call still returns 1, but the 9 is
  // not taken and the box goes on showing 8.
  EXPECT_EQ(SetBoxData(value_, 0, Text("9"), 0), 1);
  EXPECT_EQ(Shown(value_), "8");
}

TEST_F(DataEntryTest, AValueTheVocabularyRefusesIsCorrectedInDialog4554) {
  VokaTestAgentEnable(true);
  // Starts as true, so the false expected below can only come from the dialog.
  bool overrideEnabled = true;
  std::string offered;
  // The handler is set up before the value is stored, because StoreBoxData does not return until
  // the dialog has been answered.
  VokaAgentWhenWindow("#32770", "Vocabulary", [&](HWND dialog) {
    char text[64] = {};
    // Control 20 holds the refused value and takes the corrected one; control 21 is the override
    // button.
    GetDlgItemTextA(dialog, 20, text, sizeof text);
    offered = text;
    overrideEnabled = IsWindowEnabled(GetDlgItem(dialog, 21)) != 0;
    SetDlgItemTextA(dialog, 20, "55");
    VokaAgentCommand(dialog, IDOK);
  });
  EXPECT_EQ(StoreBoxData(value_, 0, Text("150")), kValue);
  EXPECT_EQ(VokaAgentFailures(), 0);
  EXPECT_EQ(offered, "150");
  EXPECT_FALSE(overrideEnabled);  // the vocabulary allows no override
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // The corrected 55 must reach both the record and the box, and the typed 150 neither of them.
  EXPECT_EQ(Stored(kValue), "55");
  EXPECT_EQ(Shown(value_), "55");
}

TEST_F(DataEntryTest, AVocabularyThatMayBeOverriddenAsksAndOverrideStoresTheValue) {
  FormObject* limit = AddBox(kLimit, RECT{100, 900, 1000, 1200});
  VokaTestAgentEnable(true);
  // Starts as false, so the true expected below shows that the dialog was really seen.
  bool overrideEnabled = false;
  int asked = 0;
  VokaAgentWhenWindow("#32770", "Vocabulary", [&](HWND dialog) {
    ++asked;
    overrideEnabled = IsWindowEnabled(GetDlgItem(dialog, 21)) != 0;
    // Chooses the override without changing the text, so 150 is stored although the vocabulary
    // ends at 100.
    VokaAgentCommand(dialog, 21);
  });
  EXPECT_EQ(StoreBoxData(limit, 0, Text("150")), kLimit);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(overrideEnabled);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kLimit), "150");
  EXPECT_EQ(Shown(limit), "150");
  // A value within the vocabulary is written without asking.
  EXPECT_EQ(StoreBoxData(limit, 0, Text("42")), kLimit);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kLimit), "42");
}

TEST_F(DataEntryTest, ACancelledVocabularyDialogWritesNothing) {
  VokaTestAgentEnable(true);
  VokaAgentWhenWindow("#32770", "Vocabulary", [](HWND dialog) { VokaAgentCommand(dialog, IDCANCEL); });
  // 150 is outside 0 to 100 and the user gives up, so the result is the same as for a refused
  // value: -1, no update and an empty box.
  EXPECT_EQ(StoreBoxData(value_, 0, Text("150")), -1);
  EXPECT_EQ(DSInUpdate(), 0);
  EXPECT_EQ(Shown(value_), "<none>");
}

TEST_F(DataEntryTest, TheIdOfALocalRecordIsNotClearedAndNoMessageIsShown) {
  VokaTestAgentEnable(true);
  int messages = 0;
  VokaAgentWhenWindow("#32770", nullptr, [&](HWND box) {
    ++messages;
    VokaAgentCommand(box, IDOK);
  });
  // A text of blanks only stands for clearing the field.
  QELGlobalHandle empty = Text("  ");
  // The same blank value is refused for ID and accepted for NOTE, so the refusal depends on the
  // field. The handle goes in by address and is freed afterwards as the calls left it.
  EXPECT_EQ(PutFieldValue(kId, &empty), 0);
  EXPECT_EQ(PutFieldValue(kNote, &empty), 1);
  qelGlobalFree(empty);
  EXPECT_EQ(messages, 0);
  // The handler refers to a local variable of this test and was never used, so it is taken away
  // here.
  VokaAgentReset();
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kId), "1");
}

TEST_F(DataEntryTest, BinaryFieldsShowTheirSizeInTextFormatOne) {
  FormObject* box = AddBox(-1, RECT{100, 900, 3000, 1200});
  ASSERT_TRUE(LockFormObj(box));
  // A box without a field gets no display class from the database, so it is set by hand.
  box->box->display.displayClass = kDisplayBinary;
  box->box->display.textFormat = 1;
  UnlockFormObj(box);
  // The size shown is the last argument, 1024, and not the length of the five letters handed over.
  SetBoxData(box, 0, Text("bytes"), 1024);
  EXPECT_EQ(Shown(box), "Binary data, Size = 1024 bytes");
  ASSERT_TRUE(LockFormObj(box));
  box->box->display.textFormat = 0;
  UnlockFormObj(box);
  SetBoxData(box, 0, Text("bytes"), 1024);
  EXPECT_EQ(Shown(box), "<none>");
}

// Overflow is found by measuring the data, which needs a drawing target, so these tests keep a
// window pushed from SetUp to TearDown.
class OverflowTest : public DataEntryTest {
 protected:
  void SetUp() override {
    DataEntryTest::SetUp();
    RECT r{0, 0, 399, 399};
    window_ = QELCreateWindow("form", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    ASSERT_EQ(QELPushWindow(window_), 1);
    // Structures measure their labels in virtual units, as in a form window.
    ASSERT_NE(QELSetVirtualOn(), nullptr);
  }
  void TearDown() override {
    // The mapping is program-wide drawing state: later tests draw 1:1.
    QELSetVirtualOff();
    while (qelTargetDepth() > 0) QELPopWindow();
    DataEntryTest::TearDown();
  }
  // Shows the data in a box as wide as the data times `factor`; whether
  // the box gets the overflow flag.
  bool Overflows(FormObject* box, QELGlobalHandle (*make)(), double factor) {
    // The first call only serves to measure: the box stores the rectangle its data needs. The box
    // is then resized and filled again, and the second call decides the flag. The data comes from
    // a function because the box keeps the handle it is given.
    SetBoxData(box, 0, make(), 0);
    RECT measured{};
    EXPECT_TRUE(LockFormObj(box));
    measured = box->box->sets[0].rect;
    UnlockFormObj(box);
    int32_t w = measured.right - measured.left;
    EXPECT_GT(w, 0);
    box->coords.right = box->coords.left + static_cast<int32_t>(w * factor);
    // The height is four times what is needed plus 100, so only the width can make the data
    // overflow.
    box->coords.bottom = box->coords.top + 4 * (measured.bottom - measured.top) + 100;
    SetBoxData(box, 0, make(), 0);
    return (box->flags & kObjOverflow) != 0;
  }
  QELWindowRecord* window_ = nullptr;
};

namespace {
QELGlobalHandle Word() { return Text("Caffeine"); }
QELGlobalHandle Structure() { return ReadNciStructure(0); }
}  // namespace

TEST_F(OverflowTest, TextOneUnitWiderThanItsBoxOverflows) {
  ASSERT_TRUE(LockFormObj(name_));
  name_->box->display.textFormat = 0;
  UnlockFormObj(name_);
  // A box exactly as wide as its text does not overflow.
  EXPECT_FALSE(Overflows(name_, Word, 1.0));
  ASSERT_TRUE(LockFormObj(name_));
  RECT measured = name_->box->sets[0].rect;
  UnlockFormObj(name_);
  // One unit less than the measured width is already too narrow: text gets no tolerance.
  name_->coords.right = name_->coords.left + (measured.right - measured.left) - 1;
  SetBoxData(name_, 0, Word(), 0);
  EXPECT_TRUE(name_->flags & kObjOverflow);
}

TEST_F(OverflowTest, AStructureOverflowsOnlyMoreThanFourPercentWider) {
  FormObject* box = AddBox(-1, RECT{100, 100, 5000, 5000});
  ASSERT_TRUE(LockFormObj(box));
  box->box->display.displayClass = kDisplayStructure;
  box->box->structure.bondScale = 3;  // as drawn: the box does not rescale it
  box->box->structure.expandResidues = 0;
  UnlockFormObj(box);
  QELGlobalHandle probe = Structure();
  ASSERT_NE(probe, 0u);
  RECT bounds{};
  // Checks first that the sketch can be read and has a width, so that a failure further down
  // points to the overflow rule.
  EXPECT_EQ(GetSketchBoundingBox(probe, &bounds), 1);
  EXPECT_GT(bounds.right, bounds.left);
  DeleteSketchHandle(probe);
  // Dividing by 1.03 makes the structure 3 percent wider than its box. A structure 1030 units wide
  // gets a box of 1000 and passes, while one of 1050 in the same box, 5 percent over, overflows.
  EXPECT_FALSE(Overflows(box, Structure, 1.0 / 1.03));
  EXPECT_TRUE(Overflows(box, Structure, 1.0 / 1.05));
}

// Pasting goes to the current object, so NAME is marked first and then looked up from its flag.
// The dialogs that may come up are answered by the handlers set here.
class PasteTest : public DataEntryTest {
 protected:
  void SetUp() override {
    DataEntryTest::SetUp();
    name_->flags |= kObjCurrent;
    FindCurFormObj(record_);
    ASSERT_EQ(record_->current, 1);
    VokaTestAgentEnable(true);
    for (int i = 0; i < 4; ++i) Answer();
  }
  // Message boxes: the question whether the record may be opened for
  // update is answered Yes; every other message is counted.
  void Answer() {
    VokaAgentWhenWindow("#32770", nullptr, [this](HWND box) {
      std::string text;
      // The texts of the dialog's child windows are joined, so the message can be recognised
      // wherever it stands in the dialog.
      for (const VokaWindowInfo& child : VokaAgentListWindows(box)) text += child.text + "|";
      if (text.find("Re-open") != std::string::npos) {
        VokaAgentCommand(box, IDYES);
      } else {
        texts_.push_back(text);
        // A count of 0 at the end of a test shows that nothing was reported apart from the
        // question about opening the record.
        ++messages_;
        VokaAgentCommand(box, IDOK);
      }
    });
  }
  void TearDown() override {
    // Handlers left over refer to this fixture object, so they have to go before it does.
    VokaAgentReset();
    DataEntryTest::TearDown();
  }
  std::vector<std::string> texts_;
  void PutText(const std::string& text) {
    // CF_TEXT ends at a zero byte, so the terminator is copied too.
    ASSERT_NE(QELPutCustomDataToClipboard(text.c_str(), static_cast<int32_t>(text.size()) + 1, CF_TEXT), 0);
  }
  int messages_ = 0;
};

TEST_F(PasteTest, ThirtyTwoThousandBytesArePastedAndOneMoreIsRefused) {
  // NOTE is a variable text field: it takes long texts.
  ASSERT_TRUE(LockFormObj(name_));
  // NAME holds only 20 characters, so the current box is pointed at NOTE for this test.
  SetDisplayFieldInfo(&name_->box->display, kNote);
  UnlockFormObj(name_);
  PutText(std::string(32001, 'x'));
  // A text over the limit is refused as a whole, with one message; nothing is cut off and pasted.
  EXPECT_EQ(PasteCurrentData(form_, 0, kModeUpdate), 0);
  EXPECT_EQ(messages_, 1);
  ASSERT_EQ(texts_.size(), 1u);
  EXPECT_NE(texts_[0].find("Too much text to paste."), std::string::npos) << texts_[0];
  EXPECT_EQ(Shown(name_), "<none>");
  PutText(std::string(32000, 'x'));
  EXPECT_EQ(PasteCurrentData(form_, 0, kModeUpdate), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  // The exact length shows that the longest permitted text was stored uncut.
  EXPECT_EQ(Stored(kNote).size(), 32000u);
}

TEST_F(PasteTest, LineEndsArePastedAsLineFeeds) {
  PutText("a\r\nb\rc");
  EXPECT_EQ(PasteCurrentData(form_, 0, kModeUpdate), 1);
  EXPECT_EQ(Shown(name_), "a\nb\nc");
  // The paste opens an update and leaves it pending, so the flush is needed before the record can
  // be read.
  EXPECT_EQ(DSInUpdate(), 1);
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kName), "a\nb\nc");
  EXPECT_EQ(messages_, 0) << (texts_.empty() ? "" : texts_[0]);
}

// The seeds of the paste fuzz target: bad packed sketches, connection
// tables and metafiles are refused without a crash and leave the record
// unchanged; the text seed is pasted with its line ends normalised.
TEST_F(PasteTest, TheFuzzSeedsPasteOrAreRefusedCleanly) {
  FormObject* sketch = AddBox(kSketch, RECT{100, 900, 3000, 2000});
  ASSERT_NE(sketch, nullptr);
  // Two objects must not be marked at the same time, so the flag is moved over before the lookup.
  // SKETCH is the third box, index 2.
  name_->flags &= ~kObjCurrent;
  sketch->flags |= kObjCurrent;
  FindCurFormObj(record_);
  ASSERT_EQ(record_->current, 2);
  std::string folder = std::string(VOKA_TEST_SOURCE_DIR) + "/../fuzz/corpus/paste_current_data/";
  for (const char* seed : {"bad_packed_sketch", "truncated_metafile", "short_molfile", "text_line_ends"}) {
    std::ifstream in(folder + seed, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    // A file that cannot be opened gives no bytes, so a wrong folder fails here instead of pasting
    // nothing unnoticed.
    ASSERT_FALSE(bytes.empty()) << seed;
    // A seed that begins with a zero byte is pasted into NAME instead of SKETCH. The current
    // object is not moved back afterwards, so the text seed stands last in the list.
    if (bytes[0] == 0) {
      sketch->flags &= ~kObjCurrent;
      name_->flags |= kObjCurrent;
      FindCurFormObj(record_);
    }
    FillClipboardFromFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    // The return value is not checked, because the state of the boxes and the record after the
    // loop is what counts: SKETCH still empty, NAME holding the one text.
    PasteCurrentData(form_, 0, kModeUpdate);
  }
  EXPECT_EQ(Shown(sketch), "<none>");
  EXPECT_EQ(Shown(name_), "a\nb\nc");
  ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
  EXPECT_EQ(Stored(kName), "a\nb\nc");
}
