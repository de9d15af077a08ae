// A form with data boxes, three nested groups, a three-column table and
// text, line and picture objects goes through both renderings of the pack
// and comes back with every packed property.
#include "form_pack_fixture.h"

#include "base/forms/form_pack_tables.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "vokalib/ds/ds_objects.h"

#include <algorithm>

namespace formpack_test {
namespace {

constexpr int32_t kHeaderFooters = 6;  // left, centre, right header; then footers

// Derives the options from the seed so that neighbouring objects differ and a value read back into
// the wrong column shows up. Seed 1 gives Times New Roman, size 81, bond scale 2 and bond length
// 151; seed 6 gives Arial, 86, 3 and 156.
void SetStructure(StructureDisplayOptions* s, int32_t seed) {
  std::memset(s->atomFont.face, 0, sizeof s->atomFont.face);
  std::strcpy(s->atomFont.face, seed % 2 ? "Times New Roman" : "Arial");
  s->atomFont.size = 80 + seed;
  s->atomFont.style = seed % 4;
  s->orientHits = seed % 2;
  s->bondScale = 1 + seed % 4;
  s->bondLength = 150 + seed;
  // The on/off options alternate between the seed's parity and its opposite. Two neighbouring
  // flags exchanged by the pack therefore differ from the original, which equal values would hide.
  s->atomNumbers = (seed + 1) % 2;
  s->hydrogenLabels = seed % 3;
  s->queryHiliteColor = RGB(seed, 2 * seed, 3 * seed);
  s->queryHilite = seed % 2;
  s->atomFields3D = (seed + 1) % 2;
  s->atomPairFields3D = seed % 2;
  s->expandResidues = (seed + 1) % 2;
  s->residueBrackets = seed % 2;
  s->leavingGroups = (seed + 1) % 2;
  s->sequenceBonds = seed % 2;
  s->crosslinkBonds = (seed + 1) % 2;
}

// The field is bound first and the default kind set last, because the kind that is accepted
// depends on the field. Seed 3 gives Courier New, size 93, alignment 0x120, 3 decimals and the
// string "default 3".
void SetDisplay(FieldDisplay* d, int32_t field, int32_t seed) {
  SetDisplayField(d, field);
  std::strcpy(d->faceName, seed % 2 ? "Courier New" : "Arial");
  d->fontSize = 90 + seed;
  d->fontStyle = seed % 3;
  d->textFormat = seed % 3;
  d->dataAlign = 0x120 + seed % 3;
  d->scientific = seed % 2;
  d->decimals = seed % 5;
  d->dataColor = RGB(3 * seed, seed, 2);
  std::snprintf(d->defaultStr, sizeof d->defaultStr, "default %d", seed);
  // A graphic field takes no default string: the kind falls back to none.
  SetDisplayDefaultKind(d, 2);
}

// Bounds of a form's objects, taken from their outer rectangles rather than their coords. An empty
// form gives a zero rectangle.
RECT Union(QELGlobalHandle form) {
  RECT u = {0, 0, 0, 0};
  auto* f = static_cast<FormRecord*>(QELGlobalDereference(form));
  for (int32_t i = 0; i < f->count; ++i) {
    const RECT& r = FormObjAt(f, i)->outer;
    // The first object replaces the zero rectangle instead of being merged with it. Merging would
    // pull left and top to 0 for objects that begin at 300, 3000.
    if (i == 0) {
      u = r;
      continue;
    }
    u.left = std::min(u.left, r.left);
    u.top = std::min(u.top, r.top);
    u.right = std::max(u.right, r.right);
    u.bottom = std::max(u.bottom, r.bottom);
  }
  return u;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void ExpectSameDisplay(const FieldDisplay& a, const FieldDisplay& b) {
  EXPECT_EQ(a.field, b.field);
  EXPECT_STREQ(a.faceName, b.faceName);
  EXPECT_EQ(a.fontSize, b.fontSize);
  EXPECT_EQ(a.fontStyle, b.fontStyle);
  EXPECT_EQ(a.textFormat, b.textFormat);
  EXPECT_EQ(a.dataAlign, b.dataAlign);
  EXPECT_EQ(a.scientific, b.scientific);
  EXPECT_EQ(a.decimals, b.decimals);
  EXPECT_EQ(a.dataColor, b.dataColor);
  EXPECT_EQ(a.defaultKind, b.defaultKind);
  EXPECT_STREQ(a.defaultStr, b.defaultStr);
}

void ExpectSameStructure(const StructureDisplayOptions& a, const StructureDisplayOptions& b) {
  EXPECT_STREQ(a.atomFont.face, b.atomFont.face);
  EXPECT_EQ(a.atomFont.size, b.atomFont.size);
  EXPECT_EQ(a.atomFont.style, b.atomFont.style);
  EXPECT_EQ(a.orientHits, b.orientHits);
  EXPECT_EQ(a.bondScale, b.bondScale);
  EXPECT_EQ(a.bondLength, b.bondLength);
  EXPECT_EQ(a.atomNumbers, b.atomNumbers);
  EXPECT_EQ(a.hydrogenLabels, b.hydrogenLabels);
  EXPECT_EQ(a.queryHiliteColor, b.queryHiliteColor);
  EXPECT_EQ(a.queryHilite, b.queryHilite);
  EXPECT_EQ(a.atomFields3D, b.atomFields3D);
  EXPECT_EQ(a.atomPairFields3D, b.atomPairFields3D);
  EXPECT_EQ(a.expandResidues, b.expandResidues);
  EXPECT_EQ(a.residueBrackets, b.residueBrackets);
  EXPECT_EQ(a.leavingGroups, b.leavingGroups);
  EXPECT_EQ(a.sequenceBonds, b.sequenceBonds);
  EXPECT_EQ(a.crosslinkBonds, b.crosslinkBonds);
}

void ExpectSameFloats(QELGlobalHandle a, QELGlobalHandle b) {
  // Both sides must have a floating block or neither. After this, testing one handle is enough
  // before both are dereferenced.
  ASSERT_EQ(a != 0, b != 0);
  if (!a) return;
  auto* x = static_cast<RxnFloatBlock*>(QELGlobalDereference(a));
  auto* y = static_cast<RxnFloatBlock*>(QELGlobalDereference(b));
  // Entries the sample never touched are compared too, so a default lost or changed by the pack is
  // also noticed.
  for (int32_t i = 0; i < kRxnFloatEntries; ++i) {
    SCOPED_TRACE("floating box " + std::to_string(i));
    EXPECT_EQ(x->entries[i].field, y->entries[i].field);
    EXPECT_STREQ(x->entries[i].defaultStr, y->entries[i].defaultStr);
    EXPECT_EQ(x->entries[i].decimals, y->entries[i].decimals);
    EXPECT_EQ(x->entries[i].scientific, y->entries[i].scientific);
    EXPECT_STREQ(x->entries[i].faceName, y->entries[i].faceName);
    EXPECT_EQ(x->entries[i].fontSize, y->entries[i].fontSize);
    EXPECT_EQ(x->entries[i].fontStyle, y->entries[i].fontStyle);
  }
}

// Declared ahead because groups recurse: a form compares its objects, and a group object compares
// its nested form. The first form is the original and the second the one read back; the checks are
// not symmetric. Pass top as false for nested forms, whose margins, headers and version are not
// packed, and picturesKept as false for a form file.
void ExpectSameForms(QELGlobalHandle ha, QELGlobalHandle hb, bool top, bool picturesKept);

void ExpectSameObject(FormObject* a, FormObject* b, bool picturesKept) {
  // The kind decides which record is reached below, so a mismatch has to stop the comparison
  // before one object is read as the other's type.
  ASSERT_EQ(a->kind, b->kind);
  EXPECT_EQ(a->penWidth, b->penWidth);
  EXPECT_EQ(a->penStyle, b->penStyle);
  EXPECT_EQ(a->penColor, b->penColor);
  EXPECT_EQ(a->hidden, b->hidden);
  EXPECT_EQ(a->sequence, b->sequence);
  EXPECT_EQ(GetObjSides(a), GetObjSides(b));
  switch (a->kind) {
    case kObjGroup:
      ExpectSameForms(a->data, b->data, false, picturesKept);
      // The original group's own rectangle is not compared. Sample gives its groups a dummy 0, 0,
      // 10, 10, while a group read back takes its bounds from the objects of its nested form.
      EXPECT_TRUE(SameRect(b->coords, Union(b->data)));
      return;
    case kObjText:
      EXPECT_TRUE(SameRect(a->coords, b->coords));
      // Compares the characters only; differences in styling within the text would go unnoticed.
      EXPECT_EQ(Plain(a->data), Plain(b->data));
      return;
    case kObjMeta:
      EXPECT_TRUE(SameRect(a->coords, b->coords));
      // Pictures are compared by size, not by content. A form file leaves the picture out, and its
      // object comes back in place with a null data handle.
      if (picturesKept)
        EXPECT_EQ(QELGetMetafileBufSize(a->data), QELGetMetafileBufSize(b->data));
      else
        EXPECT_EQ(b->data, 0u);
      return;
    case kObjBox: {
      EXPECT_TRUE(SameRect(a->coords, b->coords));
      // The record pointers are taken after locking and used only until the unlocks at the end of
      // the case.
      ASSERT_TRUE(LockFormObj(a));
      ASSERT_TRUE(LockFormObj(b));
      BoxRecord* x = a->box;
      BoxRecord* y = b->box;
      EXPECT_EQ(x->patternColor, y->patternColor);
      EXPECT_EQ(x->patternIndex, y->patternIndex);
      ExpectSameStructure(x->structure, y->structure);
      EXPECT_STREQ(x->name, y->name);
      EXPECT_STREQ(x->trigger, y->trigger);
      EXPECT_EQ(Plain(x->label), Plain(y->label));
      EXPECT_EQ(x->labelAlign, y->labelAlign);
      EXPECT_EQ(x->labelColor, y->labelColor);
      ExpectSameDisplay(x->display, y->display);
      ExpectSameFloats(x->floatBlock, y->floatBlock);
      UnlockFormObj(b);
      UnlockFormObj(a);
      return;
    }
    case kObjTable: {
      EXPECT_TRUE(SameRect(a->coords, b->coords));
      ASSERT_TRUE(LockFormObj(a));
      ASSERT_TRUE(LockFormObj(b));
      TableRecord* x = a->table;
      TableRecord* y = b->table;
      EXPECT_EQ(x->headerHeight, y->headerHeight);
      EXPECT_EQ(x->headerColor, y->headerColor);
      EXPECT_EQ(x->headerWidth, y->headerWidth);
      EXPECT_EQ(x->headerStyle, y->headerStyle);
      EXPECT_EQ(x->rowDividers, y->rowDividers);
      EXPECT_EQ(x->repeats, y->repeats);
      EXPECT_EQ(x->showHeader, y->showHeader);
      EXPECT_EQ(x->dataWidth, y->dataWidth);
      EXPECT_EQ(x->dataColor, y->dataColor);
      EXPECT_EQ(x->dataStyle, y->dataStyle);
      EXPECT_EQ(x->sides, y->sides);
      // Has to stop on a mismatch, because the loop indexes both tables with the first one's
      // count.
      ASSERT_EQ(x->columnCount, y->columnCount);
      for (int32_t c = 0; c < x->columnCount; ++c) {
        SCOPED_TRACE("column " + std::to_string(c));
        ColumnRecord* p = TableColumn(x, c);
        ColumnRecord* q = TableColumn(y, c);
        EXPECT_EQ(p->width, q->width);
        EXPECT_EQ(p->lineWidth, q->lineWidth);
        EXPECT_EQ(p->lineColor, q->lineColor);
        EXPECT_EQ(p->lineStyle, q->lineStyle);
        EXPECT_EQ(Plain(p->label), Plain(q->label));
        EXPECT_EQ(p->labelAlign, q->labelAlign);
        EXPECT_EQ(p->labelColor, q->labelColor);
        EXPECT_STREQ(p->name, q->name);
        EXPECT_STREQ(p->trigger, q->trigger);
        // Only the divider bit is compared; differences in other flag bits are ignored.
        EXPECT_EQ(p->flags & kColumnDivider, q->flags & kColumnDivider);
        EXPECT_EQ(p->patternColor, q->patternColor);
        EXPECT_EQ(p->patternIndex, q->patternIndex);
        ExpectSameStructure(p->structure, q->structure);
        ExpectSameDisplay(p->display, q->display);
        ExpectSameFloats(p->floatBlock, q->floatBlock);
      }
      UnlockFormObj(b);
      UnlockFormObj(a);
      return;
    }
    default:
      EXPECT_TRUE(SameRect(a->coords, b->coords));
      return;
  }
}

void ExpectSameForms(QELGlobalHandle ha, QELGlobalHandle hb, bool top, bool picturesKept) {
  ASSERT_NE(ha, 0u);
  ASSERT_NE(hb, 0u);
  auto* a = static_cast<FormRecord*>(QELGlobalLock(ha));
  auto* b = static_cast<FormRecord*>(QELGlobalLock(hb));
  EXPECT_STREQ(a->trigger, b->trigger);
  if (top) {
    // The form read back must carry the current pack version, whatever the original's version
    // field holds.
    EXPECT_EQ(b->version, kFormPackVersion);
    EXPECT_EQ(a->leftMargin, b->leftMargin);
    EXPECT_EQ(a->rightMargin, b->rightMargin);
    EXPECT_EQ(a->topMargin, b->topMargin);
    EXPECT_EQ(a->bottomMargin, b->bottomMargin);
    EXPECT_EQ(a->headerMargin, b->headerMargin);
    EXPECT_EQ(a->footerMargin, b->footerMargin);
    EXPECT_EQ(a->vertSpacing, b->vertSpacing);
    EXPECT_EQ(a->horzSpacing, b->horzSpacing);
    EXPECT_EQ(a->formsAcross, b->formsAcross);
    EXPECT_EQ(a->formsDown, b->formsDown);
    EXPECT_EQ(a->legacyLayout, b->legacyLayout);
    EXPECT_EQ(a->enlargeToFit, b->enlargeToFit);
    EXPECT_EQ(a->useSysDefault, b->useSysDefault);
    EXPECT_EQ(a->marginUnits, b->marginUnits);
    for (int32_t i = 0; i < kHeaderFooters; ++i) {
      SCOPED_TRACE("header or footer " + std::to_string(i));
      EXPECT_EQ(a->headerFooter[i].color, b->headerFooter[i].color);
      EXPECT_EQ(Plain(a->headerFooter[i].text), Plain(b->headerFooter[i].text));
    }
  }
  EXPECT_EQ(a->count, b->count);
  // A differing count has been reported already. Stopping at the shorter form still compares the
  // common objects without indexing past either end.
  for (int32_t i = 0; i < std::min(a->count, b->count); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    ExpectSameObject(FormObjAt(a, i), FormObjAt(b, i), picturesKept);
  }
  // Nested forms are locked and unlocked by the recursive calls in between, so these two locks
  // span the whole comparison.
  QELGlobalUnlock(hb);
  QELGlobalUnlock(ha);
}

class FormPackRoundTrip : public FormPackTest {
 protected:
  // Two boxes (one bound to the reaction field, with floating boxes), a
  // group in a group in a group, a table of three columns, and a picture.
  QELGlobalHandle Sample() {
    QELGlobalHandle form = NewEmptyForm(1);
    {
      // This pointer is confined to its block: AddBox below grows the form and can move the record
      // it points to.
      FormRecord* f = Rec(form);
      std::strcpy(f->trigger, "OnForm");
      // The margins and spacings are exact binary fractions with at most three decimals, so they
      // can be compared with plain equality even after a trip through decimal text.
      f->leftMargin = 1.25;
      f->rightMargin = 1.5;
      f->topMargin = 0.75;
      f->bottomMargin = 2.0;
      f->headerMargin = 0.5;
      f->footerMargin = 0.25;
      f->vertSpacing = 0.125;
      f->horzSpacing = 0.375;
      f->formsAcross = 2;
      f->formsDown = 3;
      f->legacyLayout = 1;
      f->enlargeToFit = 1;
      f->useSysDefault = 1;
      f->marginUnits = 2;
      for (int32_t i = 0; i < kHeaderFooters; ++i) {
        // Any text the new form came with is deleted before its handle is overwritten, or it would
        // leak.
        if (f->headerFooter[i].text) QELEditTextDelete(f->headerFooter[i].text);
        // Only the centre header (1) and the right footer (5) get a text; the other four stay
        // null. That covers both cases, and NestedFormsCarryNoFormRecords counts on exactly these
        // two. Colours are set for all six, from RGB(0, 20, 30) to RGB(50, 20, 30).
        f->headerFooter[i].text = i == 1 || i == 5 ? Text(i == 1 ? "Centre head" : "Right foot") : 0;
        f->headerFooter[i].color = RGB(10 * i, 20, 30);
      }
    }
    FormObject* b = AddBox(&form, {100, 100, 2100, 500});
    b->penWidth = 20;
    b->penStyle = 2;
    b->penColor = RGB(200, 0, 0);
    b->hidden = 1;
    EXPECT_TRUE(LockFormObj(b));
    // Checked later through GetObjSides, which ExpectSameObject calls for objects of any kind.
    b->box->sides = 5;
    b->box->patternColor = RGB(1, 2, 3);
    b->box->patternIndex = 4;
    SetStructure(&b->box->structure, 1);
    std::strcpy(b->box->name, "Alias");
    std::strcpy(b->box->trigger, "OnBox");
    b->box->label = Text("Label");
    b->box->labelAlign = 0x210;
    b->box->labelColor = RGB(4, 5, 6);
    SetDisplay(&b->box->display, kFieldName, 3);
    UnlockFormObj(b);

    FormObject* r = AddBox(&form, {100, 600, 2100, 1500});
    EXPECT_TRUE(LockFormObj(r));
    // The reaction field is the graphic case: the default string is filled in, but the default
    // kind falls back to none.
    SetDisplay(&r->box->display, kFieldRxn, 4);
    SetStructure(&r->box->structure, 2);
    r->box->floatBlock = NewFloatingBlock();
    auto* floats = static_cast<RxnFloatBlock*>(QELGlobalLock(r->box->floatBlock));
    // Two entries are changed in different members, the rest keep what NewFloatingBlock gave them.
    // The trailing blank in "Yield: " also has to survive the quoted strings of a form file.
    floats->entries[0].field = kFieldName;
    std::strcpy(floats->entries[0].defaultStr, "Yield: ");
    floats->entries[0].decimals = 2;
    floats->entries[5].scientific = 1;
    std::strcpy(floats->entries[5].faceName, "Courier New");
    floats->entries[5].fontSize = 100;
    floats->entries[5].fontStyle = 2;
    QELGlobalUnlock(r->box->floatBlock);
    UnlockFormObj(r);

    // The groups are built from the inside out, since a group object needs the finished handle of
    // its nested form as data. Only the top form goes to Keep; the nested forms are reached
    // through their groups.
    QELGlobalHandle inner = NewEmptyForm(1);
    Add(&inner, kObjLine, {300, 3000, 900, 3100})->penWidth = 30;
    Add(&inner, kObjText, {1000, 3000, 1800, 3300}, Text("Hello"));
    QELGlobalHandle middle = NewEmptyForm(1);
    Add(&middle, kObjGroup, {0, 0, 10, 10}, inner);
    Add(&middle, kObjLine, {200, 3500, 400, 3600});
    QELGlobalHandle outer = NewEmptyForm(1);
    Add(&outer, kObjGroup, {0, 0, 10, 10}, middle);
    Add(&form, kObjGroup, {0, 0, 10, 10}, outer);

    FormObject* t = AddTable(&form, {100, 5000, 4600, 6000});
    // Column 0 shows ID; the loop then appends NAME until there are three columns, so columns 1
    // and 2 share a field and differ by their seeds.
    EXPECT_TRUE(AppendTableColumn(t, kFieldId, 1500));
    while (GetTableColumnCount(t) < 3) EXPECT_TRUE(AppendTableColumn(t, kFieldName, 1500));
    EXPECT_TRUE(LockFormObj(t));
    t->table->headerHeight = 300;
    t->table->headerColor = RGB(9, 9, 9);
    t->table->headerWidth = 20;
    t->table->headerStyle = 1;
    t->table->rowDividers = 1;
    t->table->repeats = 1;
    t->table->showHeader = 0;
    t->table->dataWidth = 30;
    t->table->dataColor = RGB(1, 1, 1);
    t->table->dataStyle = 3;
    t->table->sides = 9;
    for (int32_t c = 0; c < 3; ++c) {
      ColumnRecord* col = TableColumn(t->table, c);
      // Widths are 1000, 1500 and 2000. Their sum of 4500 matches the table's span from 100 to
      // 4600, so change them together with the coords below.
      col->width = 1000 + 500 * c;
      col->lineWidth = 10 * (c + 1);
      col->lineColor = RGB(c, 0, 0);
      col->lineStyle = c;
      // Frees a label the appended column may already have before the new one takes its place.
      if (col->label) QELEditTextDelete(col->label);
      col->label = Text(("Col " + std::to_string(c)).c_str());
      col->labelAlign = 0x110 + c;
      col->labelColor = RGB(0, c, 0);
      std::snprintf(col->name, sizeof col->name, "c%d", c);
      std::snprintf(col->trigger, sizeof col->trigger, "OnCol%d", c);
      // Only the middle column has a divider, so a flag that shifts to a neighbouring column is
      // noticed.
      col->flags = c == 1 ? kColumnDivider : 0;
      col->patternColor = RGB(0, 0, c);
      col->patternIndex = c;
      // Structure seeds run 5, 6, 7 and display seeds 7, 8, 9, so no two columns share a full set
      // of values.
      SetStructure(&col->structure, c + 5);
      SetDisplay(&col->display, c == 0 ? kFieldId : kFieldName, c + 7);
    }
    UnlockFormObj(t);
    // The table's bounds are set again after the columns were added and resized, and before its
    // geometry is recomputed from them.
    t->coords = RECT{100, 5000, 4600, 6000};
    UpdateTableGeometryScaled(t);

    RECT frame = {0, 0, 400, 300};
    EXPECT_TRUE(QELOpenMetafile(&frame));
    // The 13 characters are written without their terminator and give the metafile some content
    // whose loss would change its size.
    QELPutMetafileComment(0, "picture bytes", 13);
    // The picture must stay the last object: PictureSurvivesTheDatabase finds it at Count - 1.
    Add(&form, kObjMeta, {3000, 100, 3400, 400}, QELCloseMetafile());
    return Keep(form);
  }
};

TEST_F(FormPackRoundTrip, BinaryPackKeepsEveryProperty) {
  QELGlobalHandle form = Sample();
  std::vector<uint8_t> bytes = Pack(form);
  ASSERT_FALSE(bytes.empty());
  QELGlobalHandle back = Unpack(bytes);
  ASSERT_NE(back, 0u);
  ExpectSameForms(form, back, true, true);
  // Filling in a form while unpacking must not leave it marked as changed.
  EXPECT_FALSE(IsFormModified(back));
}

TEST_F(FormPackRoundTrip, FormFileKeepsEveryPropertyButPictures) {
  QELGlobalHandle form = Sample();
  std::string path = FilePath("sample.frm");
  ASSERT_EQ(WriteFormFile(form, path.c_str()), 1);
  std::string text = FileText(path);
  // Eleven characters: the newline, the nine of "$Version:" and one blank. The version has to be
  // the first record of the file.
  EXPECT_EQ(text.substr(0, 11), "\n$Version: ");

  EXPECT_NE(text.find("\n\n$Obj: table "), std::string::npos);
  EXPECT_EQ(text.find("$Form_meta:"), std::string::npos);
  QELGlobalHandle back = Keep(ReadFormFile(path.c_str()));
  ASSERT_NE(back, 0u);
  ExpectSameForms(form, back, true, false);
}

// The same object stored in a database keeps its picture.
TEST_F(FormPackRoundTrip, PictureSurvivesTheDatabase) {
  QELGlobalHandle form = Sample();
  std::vector<uint8_t> bytes = Pack(form);
  ASSERT_EQ(DSPutObj(kFormObjectType, "Sample", 0, bytes.data(), static_cast<int32_t>(bytes.size()), ""), 1);
  int32_t size = 0;
  QELGlobalHandle stored = DSGetObjHandle(DSGetObjNumberFromName(kFormObjectType, "Sample"), &size);
  ASSERT_NE(stored, 0u);
  QELGlobalHandle back = Keep(UnpackFormFromBuffer(QELGlobalLock(stored), size));
  QELGlobalUnlock(stored);
  // The stored copy is freed before the picture is examined, so the unpacked form must not depend
  // on the buffer it was read from.
  qelGlobalFree(stored);
  ASSERT_NE(back, 0u);
  FormObject* picture = Obj(back, Count(back) - 1);
  ASSERT_EQ(picture->kind, kObjMeta);
  // Guards the comparison below, which two sizes of zero would also pass.
  EXPECT_GT(QELGetMetafileBufSize(picture->data), 0);
  EXPECT_EQ(QELGetMetafileBufSize(picture->data), QELGetMetafileBufSize(Obj(form, Count(form) - 1)->data));
}

TEST_F(FormPackRoundTrip, EmptyFormHoldsOnlyTheFormRecords) {
  QELGlobalHandle form = Keep(NewEmptyForm(0));
  std::vector<uint8_t> bytes = Pack(form);
  std::vector<Record> records = Records(bytes);
  ASSERT_GE(records.size(), 3u);
  EXPECT_EQ(records[0].code, 1);
  // Byte 0 is the code, bytes 1 and 2 the length, so the version value starts at byte 3.
  EXPECT_EQ(bytes[3], kFormPackVersion);
  EXPECT_EQ(records[1].code, 2);
  // The object count follows the three header bytes of record 2 and is zero here.
  EXPECT_EQ(voka::GetLE16(bytes.data() + records[1].offset + 3), 0);
  EXPECT_EQ(records.back().code, 57);
  EXPECT_EQ(records.back().length, 2);
  // The closing record is 3 bytes long and must end the pack exactly, with nothing after it.
  EXPECT_EQ(static_cast<size_t>(records.back().offset + 3), bytes.size());
  std::vector<int32_t> codes = Codes(bytes);
  for (int32_t code : {55, 117, 61, 127, 104, 105, 107, 109, 111, 113, 115})
    EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
  // Printer settings are missing because SetUp cleared the explicit save flag.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 103), 0);
  QELGlobalHandle back = Unpack(bytes);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(Count(back), 0);
}

// Version, print and header records belong to the top-level form only.
TEST_F(FormPackRoundTrip, NestedFormsCarryNoFormRecords) {
  QELGlobalHandle form = Sample();
  std::vector<int32_t> codes = Codes(Pack(form));
  for (int32_t code : {1, 55, 117, 61, 127, 104, 105, 108, 116})
    EXPECT_EQ(std::count(codes.begin(), codes.end(), code), 1) << code;
  // The sample sets header and footer texts at indexes 1 and 5 only: 108 and 116 appear once each,
  // and 106, for a text that is not set, does not appear.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 106), 0);
  // The sample holds four forms, the top one and three nested. Code 56 appears for the nested ones
  // only, while 2 and 57 appear in each form, hence 3, 4 and 4.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 56), 3);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 4);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 57), 4);
}

TEST_F(FormPackRoundTrip, TableColumnsFollowTheirIndexInTableOrder) {
  QELGlobalHandle form = Sample();
  std::vector<int32_t> codes = Codes(Pack(form));
  // The expected order is read from the pack's own table instead of being listed here, so a new
  // column row is expected automatically. The codes are copied out before the tables are unlocked.
  ASSERT_TRUE(LockFormPackTables(0));
  std::vector<int32_t> column;
  for (int32_t r = 0; r < FormPackRowCount(); ++r)
    if (FormPackRowFilter(r) == kFilterColumn) column.push_back(FormPackRowCode(r));
  UnlockFormPackTables();
  // The sample has one table, so the first 31 is its own. Each column then opens with 32, and 33
  // follows the last one.
  auto at = std::find(codes.begin(), codes.end(), 31);
  ASSERT_NE(at, codes.end());
  ++at;
  for (int32_t c = 0; c < 3; ++c) {
    ASSERT_NE(at, codes.end());
    EXPECT_EQ(*at++, 32);
    std::vector<int32_t> written;
    while (at != codes.end() && *at != 32 && *at != 33) written.push_back(*at++);
    // Every column record in table order; labels, names, triggers, fields
    // and floating boxes only where the column has them.
    std::vector<int32_t> expected;
    // The comparison is exact: the five codes left out here must not occur in any of the three
    // columns, and the others must follow the row order.
    for (int32_t code : column)
      if (code != 37 && code != 38 && code != 41 && code != 50 && code != 102)
        expected.push_back(code);
    EXPECT_EQ(written, expected) << "column " << c;
  }
  std::vector<int32_t> rest(at, std::min(at + 6, codes.end()));
  // Code 33 stands where a fourth column would begin, and the records of the table itself go on
  // after it.
  EXPECT_EQ(rest, (std::vector<int32_t>{33, 34, 81, 82, 83, 85}));
}

TEST_F(FormPackRoundTrip, PrinterSettingsOnlyOnExplicitSave) {
  QELGlobalHandle form = Sample();
  Rec(form)->printSettings[0] = 1;
  Rec(form)->printSettings[3] = 7;
  std::vector<int32_t> codes = Codes(Pack(form));
  // The settings are filled in but the flag is off, so they must stay out of the pack.
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 103), 0);
  // Stays on for the rest of the test, covering the binary pack and the form file alike; TearDown
  // clears it.
  SetFormPackExplicitSave(1);
  std::vector<uint8_t> bytes = Pack(form);
  codes = Codes(bytes);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 103), 1);
  QELGlobalHandle back = Unpack(bytes);
  ASSERT_NE(back, 0u);
  EXPECT_EQ(Rec(back)->printSettings[0], 1);
  EXPECT_EQ(Rec(back)->printSettings[3], 7);
  std::string path = FilePath("explicit.frm");
  ASSERT_EQ(WriteFormFile(form, path.c_str()), 1);
  // The 1 after the 4 is printSettings[0] as set above.
  EXPECT_NE(FileText(path).find("\n$Page_orientation: 4 1 "), std::string::npos);
}

}  // namespace
}  // namespace formpack_test
