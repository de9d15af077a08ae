// A reaction box with floating boxes: the values of the fields they name,
// read for each component from the component groups of the record, are
// placed as texts above and below the reactants, the arrow and the
// products. The drawn form is written into VOKA_PNG_DIR when it names a
// folder (else into the test's home) for a person to look at.
#include "base/forms/box_display.h"
#include "base/forms/box_record.h"
#include "base/forms/form_drawing.h"
#include "base/forms/form_record.h"
#include "base/forms/form_services.h"
#include "base/forms/sketch_handles.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/framework/tests/framework_fixture.h"
#include "base/forms/tests/reaction_sketches.h"
#include "core/styledtext/edit_text.h"
#include "vokalib/corelib/structure_display.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Root 0; ID 1; RXN 2 (reaction); CONDITIONS 3; REACTANTS 4 (parent:
// R_NAME 5, R_AMOUNT 6 real); PRODUCTS 7 (parent: P_NAME 8, P_YIELD 9 real);
// REMARK 10, never written.
constexpr int32_t kRxn = 2, kConditions = 3, kReactants = 4, kRName = 5, kRAmount = 6, kProducts = 7,
                  kPName = 8, kPYield = 9, kRemark = 10;

const PlacedText* Find(const std::vector<PlacedText>& texts, const std::string& text) {
  for (const PlacedText& t : texts)
    if (t.text == text) return &t;
  return nullptr;
}

std::vector<PlacedText> Texts(QELGlobalHandle sketch) { return SketchTexts(sketch); }

int32_t CentreX(const RECT& r) { return (r.left + r.right) / 2; }

}  // namespace

class ReactionFloatTextsTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    ASSERT_EQ(Start("VOKA/Base"), kQELInitOk);
    RECT r{0, 0, 599, 499};
    window_ = QELCreateWindow("Reaction", &r, 0, RecordingCallback);
    ASSERT_NE(window_, nullptr);
    PumpMessages();
    FormServices services;
    services.formMode = [] { return int32_t{kModeBrowse}; };
    SetFormServices(&services);
    ASSERT_EQ(QELPushWindow(window_), 1);
    ASSERT_NE(QELSetVirtualOn(), nullptr);
    MapFullSize();

    char pattern[] = "/tmp/voka_rxnfloat_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    DSInit(10, nullptr);
    std::string path = folder_ + "/reactions.db";
    int32_t h = WSCreateOpen(path.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "RXN", 10, 0, 0, -1), kRxn);
    ASSERT_EQ(WSCreateAddField(h, "CONDITIONS", 2, 0, 0, -1), kConditions);
    ASSERT_EQ(WSCreateAddField(h, "REACTANTS", 8, 0, 0, -1), kReactants);
    ASSERT_EQ(WSCreateAddField(h, "R_NAME", 1, 40, kReactants, -1), kRName);
    ASSERT_EQ(WSCreateAddField(h, "R_AMOUNT", 4, 0, kReactants, -1), kRAmount);
    ASSERT_EQ(WSCreateAddField(h, "PRODUCTS", 8, 0, 0, -1), kProducts);
    ASSERT_EQ(WSCreateAddField(h, "P_NAME", 1, 40, kProducts, -1), kPName);
    ASSERT_EQ(WSCreateAddField(h, "P_YIELD", 4, 0, kProducts, -1), kPYield);
    ASSERT_EQ(WSCreateAddField(h, "REMARK", 2, 0, 0, -1), kRemark);
    ASSERT_EQ(WSCreateClose(h), 1);
    db_ = DSOpen(path.c_str());
    ASSERT_GT(db_, 0);
  }
  // Virtual units of 1/720 inch at 96 dots per inch.
  static void MapFullSize() {
    RECT local{0, 0, 599, 499};
    RECT virt{0, 0, 4500, 3750};
    QELSetMapping(&local, &virt);
  }
  void TearDown() override {
    if (form_) FreeForm(form_);
    if (db_ > 0) DSClose(db_);
    DSEnd();
    if (!folder_.empty()) {
      std::string command = "rm -rf '" + folder_ + "'";
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    QELSetVirtualOff();
    SetFormServices(nullptr);
    while (qelTargetDepth() > 0) QELPopWindow();
    FrameworkTest::TearDown();
  }

  // One record: the reaction, its conditions and the named entries of its
  // component groups (amounts and yields counted from 1.5 and 80 up).
  void AddRecord(QELGlobalHandle reaction, const std::vector<std::string>& reactants,
                 const std::vector<std::string>& products, const char* conditions) {
    ASSERT_NE(reaction, 0u);
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSNewEntry(), 1);
    int32_t id = 1;
    ASSERT_EQ(DSPutField(1, &id, 4), 1);
    ASSERT_EQ(PutReactionField(kRxn, reaction), 1);
    if (conditions[0]) {
      ASSERT_EQ(DSPutField(kConditions, conditions, -1), 1);
    }
    for (size_t k = 0; k < reactants.size(); ++k) {
      ASSERT_EQ(DSSetCursorContext(kReactants), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      double amount = 1.5 + static_cast<double>(k);
      ASSERT_EQ(DSPutField(kRName, reactants[k].c_str(), -1), 1);
      ASSERT_EQ(DSPutField(kRAmount, &amount, 8), 1);
    }
    for (size_t k = 0; k < products.size(); ++k) {
      ASSERT_EQ(DSSetCursorContext(kProducts), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      double yield = 80.0 + static_cast<double>(k);
      ASSERT_EQ(DSPutField(kPName, products[k].c_str(), -1), 1);
      ASSERT_EQ(DSPutField(kPYield, &yield, 8), 1);
    }
    ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    ASSERT_EQ(DSSetCursorContext(0), 1);
    ASSERT_EQ(DSSetCursorIndex(1), 1);
  }

  // A floating box at entry showing field with a label, numbers with one
  // decimal, in Arial of the size given.
  static void Float(QELGlobalHandle block, int32_t entry, int32_t field, const std::string& label,
                    int32_t size = 100) {
    char format[kFormatStrMax + 1] = {};
    DSSetFormatStr(format, DSGetFieldType(field), 0, 1);
    SetFloatingBox(block, entry, &field, label.c_str(), format, "Arial", &size, nullptr);
  }

  // A form with one box bound to the reaction, with a fresh floating-box
  // block the test fills; the box shows the current record.
  FormObject* ReactionBox(RECT area = RECT{150, 300, 4350, 3300}) {
    form_ = NewEmptyForm(2);
    auto* form = static_cast<FormRecord*>(QELGlobalLock(form_));
    FormObject scratch{};
    InitNewBox(&scratch);
    int32_t index = -1;
    FormObject* box = AddFormObj(form, kObjBox, &area, &index, scratch.data);
    QELGlobalUnlock(form_);
    box->penWidth = 10;
    EXPECT_TRUE(LockFormObj(box));
    EXPECT_EQ(SetDisplayFieldInfo(&box->box->display, kRxn), 1);
    box->box->display.dataAlign = 0x20 | 0x200;
    box->box->display.dataColor = RGB(0, 0, 128);
    box->box->structure.bondScale = 4;
    box->box->patternIndex = 0;
    UnlockFormObj(box);
    SetBoxFloatBlock(box, NewFloatingBlock());
    return box;
  }
  static QELGlobalHandle Shown(FormObject* box) {
    DataEntry entry{};
    EXPECT_TRUE(GetBoxDataEntry(box, 0, &entry));
    return entry.displayCopy;
  }

  QELWindowRecord* window_ = nullptr;
  std::string folder_;
  int32_t db_ = 0;
  QELGlobalHandle form_ = 0;
};

TEST_F(ReactionFloatTextsTest, AProductSecondAmongTheComponentsShowsTheFirstProductEntry) {
  AddRecord(ReadTestReaction(1, 1), {"acetone"}, {"isopropanol"}, "H2, Pd/C");
  FormObject* box = ReactionBox();
  QELGlobalHandle block = GetBoxFloatBlock(box);
  Float(block, kFloatAboveReactants, kRName, "");
  Float(block, kFloatBelowReactants, kRAmount, " mmol");
  Float(block, kFloatAboveArrow, kConditions, "");
  Float(block, kFloatAboveProducts, kPName, "");
  Float(block, kFloatBelowProducts, kPYield, " %");
  RefreshBoxData(box, 0);
  QELGlobalHandle shown = Shown(box);
  ASSERT_NE(shown, 0u);
  std::vector<PlacedText> texts = Texts(shown);
  ASSERT_EQ(texts.size(), 5u);

  RECT reactant = ReactionPartRect(shown, 0);
  RECT arrow = ReactionPartRect(shown, -1);
  RECT product = ReactionPartRect(shown, 1);
  const struct {
    const char* text;
    RECT anchor;
    bool below;
  } cases[] = {
      {"acetone", reactant, false},  {"1.5 mmol", reactant, true}, {"H2, Pd/C", arrow, false},
      {"isopropanol", product, false}, {"80.0 %", product, true},
  };
  for (const auto& c : cases) {
    const PlacedText* t = Find(texts, c.text);
    ASSERT_NE(t, nullptr) << c.text;
    if (c.below)
      EXPECT_GE(t->box.top, c.anchor.bottom) << c.text;
    else
      EXPECT_LE(t->box.bottom, c.anchor.top) << c.text;
    // Centred, up to the rounding of the measured text.
    EXPECT_NEAR(CentreX(t->box), CentreX(c.anchor), 10) << c.text;
  }
  // The component entries keep the number of their text; the data source's
  // cursor is back at the record.
  auto* floats = static_cast<RxnFloatBlock*>(QELGlobalLock(block));
  EXPECT_GT(floats->entries[kFloatAboveReactants].defaultKind, 0);
  EXPECT_GT(floats->entries[kFloatBelowProducts].defaultKind, 0);
  EXPECT_EQ(floats->entries[kFloatAboveArrow].defaultKind, 0);
  QELGlobalUnlock(block);
  EXPECT_EQ(DSGetCursorContext(), 0);
  EXPECT_EQ(DSGetCursorIndex(), 1);
}

TEST_F(ReactionFloatTextsTest, ALongLabelLeavesRoomForTheValueUpTo260Characters) {
  AddRecord(ReadTestReaction(1, 1), {"0123456789abcdefghij"}, {"p"}, "");
  FormObject* box = ReactionBox();
  const std::string label(250, 'L');
  Float(GetBoxFloatBlock(box), kFloatAboveReactants, kRName, label);
  Float(GetBoxFloatBlock(box), kFloatBelowReactants, kRName, std::string(260, 'M'));
  RefreshBoxData(box, 0);
  std::vector<PlacedText> texts = Texts(Shown(box));
  EXPECT_NE(Find(texts, "0123456789" + label), nullptr);
  EXPECT_NE(Find(texts, std::string(260, 'M')), nullptr) << "a full label leaves no room for the value";
  EXPECT_EQ(texts.size(), 2u);
}

TEST_F(ReactionFloatTextsTest, EntriesWithoutDataOrOutsideTheContextShowNothing) {
  // Two reactants, but only the first has an entry: the second shows no
  // text rather than the first one's again.
  AddRecord(ReadTestReaction(2, 1), {"only"}, {"product"}, "");
  FormObject* box = ReactionBox();
  QELGlobalHandle block = GetBoxFloatBlock(box);
  Float(block, kFloatAboveReactants, kRName, "");
  Float(block, kFloatAboveProducts, kPName, "");
  Float(block, kFloatBelowProducts, kPYield, "");
  Float(block, kFloatAboveArrow, kConditions, "");  // empty in the record
  int32_t none = -1;
  SetFloatingBox(block, kFloatBelowArrow, &none, "never", nullptr, nullptr, nullptr, nullptr);
  RefreshBoxData(box, 0);
  std::vector<PlacedText> texts = Texts(Shown(box));
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(Find(texts, "only"), nullptr);
  EXPECT_NE(Find(texts, "product"), nullptr);
  EXPECT_NE(Find(texts, "80.0"), nullptr);

  // With a context field only the entries below it are shown.
  DataEntry entry{};
  ASSERT_TRUE(GetBoxDataEntry(box, 0, &entry));
  const struct {
    int32_t context;
    size_t texts;
  } cases[] = {{kProducts, 2}, {kReactants, 1}, {0, 3}, {-1, 3}};
  for (const auto& c : cases) {
    QELGlobalHandle copy = CopySketchHandle(entry.data);
    RECT rect{0, 0, 3000, 2000};
    ScaleSketch(copy, &rect);
    SetReactionFloatTexts(kRxn, copy, block, c.context);
    EXPECT_EQ(Texts(copy).size(), c.texts) << "context " << c.context;
    DeleteSketchHandle(copy);
  }
  // Nothing for a field that is not a reaction, or without a block.
  QELGlobalHandle copy = CopySketchHandle(entry.data);
  SetReactionFloatTexts(kConditions, copy, block, -1);
  SetReactionFloatTexts(kRxn, copy, 0, -1);
  SetReactionFloatTexts(kRxn, 0, block, -1);
  EXPECT_TRUE(Texts(copy).empty());
  DeleteSketchHandle(copy);
}

TEST_F(ReactionFloatTextsTest, TheDrawnFormShowsTheTextsAroundTheReaction) {
  AddRecord(ReadTestReaction(2, 1), {"ethanol", "acetic acid"}, {"ethyl acetate"}, "H2SO4, reflux");
  FormObject* box = ReactionBox();
  QELGlobalHandle block = GetBoxFloatBlock(box);
  Float(block, kFloatAboveReactants, kRName, "", 100);
  Float(block, kFloatBelowReactants, kRAmount, " mmol", 80);
  Float(block, kFloatAboveArrow, kConditions, "", 80);
  Float(block, kFloatBelowArrow, 1, " (ID)", 80);
  Float(block, kFloatAboveProducts, kPName, "", 100);
  Float(block, kFloatBelowProducts, kPYield, " % yield", 80);
  COLORREF white = RGB(255, 255, 255);
  QELSetBackground(&white);
  RECT all{0, 0, 6000, 5000};
  QELEraseRect(&all);
  RefreshBoxData(box, 0);
  std::vector<PlacedText> texts = Texts(Shown(box));
  EXPECT_EQ(texts.size(), 8u);
  EXPECT_NE(Find(texts, "acetic acid"), nullptr);
  EXPECT_NE(Find(texts, "2.5 mmol"), nullptr);
  EXPECT_NE(Find(texts, "ethyl acetate"), nullptr);
  EXPECT_NE(Find(texts, "H2SO4, reflux"), nullptr);

  PumpMessages();
  DrawForm(form_, nullptr, kModeBrowse, 0);
  const char* keep = std::getenv("VOKA_PNG_DIR");
  const char* home = std::getenv("VOKA_HOME");
  std::string folder = keep ? keep : home ? home : ".";
  EXPECT_TRUE(VokaWriteWindowPng(window_->window, (folder + "/forms_reaction_floats.png").c_str()));

  // The texts add ink to the box: drawn again with every floating box on an
  // empty field (the same room kept around the reaction) it holds less.
  auto ink = [&] {
    RECT r{};
    GetObjInnerRect(box, &r);
    QELVirtualToLocalRect(&r);
    // Pixels are read in the window's own coordinates.
    QELSetVirtualOff();
    int dark = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y)
      for (int x = r.left + 3; x < r.right - 3; ++x) {
        COLORREF c = GetPixel(QELGetTargetDC(), x, y);
        dark += c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 384;
      }
    EXPECT_NE(QELSetVirtualOn(), nullptr);
    MapFullSize();
    return dark;
  };
  int with = ink();
  int32_t empty = kRemark;
  for (int32_t e = 0; e < kRxnFloatEntries; ++e)
    SetFloatingBox(block, e, &empty, nullptr, nullptr, nullptr, nullptr, nullptr);
  RefreshBoxData(box, 0);
  EXPECT_TRUE(Texts(Shown(box)).empty());
  QELEraseRect(&all);
  DrawForm(form_, nullptr, kModeBrowse, 0);
  int without = ink();
  EXPECT_GT(without, 100) << "the reaction itself";
  EXPECT_GT(with, without + 400) << "eight texts";
}
