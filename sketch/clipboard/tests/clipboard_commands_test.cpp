// Cut, Copy and Paste of sketches: the held sketch inside the program, its
// rendering to the Windows clipboard when another program may need it, and
// paste from what other programs leave there (packed sketches, molfiles
// and rxnfiles, pictures that carry a packed sketch).
#include "core/clipboard/custom_data.h"
#include "core/files/tests/temp_home.h"
#include "core/clipboard/data_formats.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/ole/ole1_client.h"
#include "core/ole/ole1_link_data.h"
#include "core/ole/ole1_server.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/clipboard/tests/clipboard_format_names.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/tests/sketch_fixtures.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/view/tests/view_canvas.h"
#include "sketch/view/window_stack.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/page_zoom.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/residues/tests/residue_fixture.h"
#include "sketch/residues/residue_classes.h"
#include "sketch/residues/residue_map.h"
#include "sketch/residues/sequence_format.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"

#include "../../../platform/tests/process_test_support.h"
#include "sketch/model/tests/draw_settings_fake.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Counts through the tree, because grouping puts the atoms into child sketches below the top-level
// items.
int32_t CountAtoms(Sketch* s) { return CountAtomsInTree(s, 0, 1); }

// The smallest x of the atoms of each top-level group, in item order.
std::vector<int32_t> GroupLefts(Sketch* s) {
  std::vector<int32_t> lefts;
  for (int32_t i = 0; i < s->itemCount; ++i) {
    Sketch* c = GetObjChildSketch(s, i);
    // Items without a child sketch add no entry, so an index into the result counts groups, not
    // items.
    if (c == nullptr) continue;
    // A group with no atoms directly in it keeps INT32_MAX; groups nested deeper are not searched.
    int32_t left = INT32_MAX;
    for (int32_t k = 0; k < c->itemCount; ++k)
      if (c->items[k].type == kObjAtom) left = std::min(left, AtomRec(c, k)->xInt);
    lefts.push_back(left);
  }
  return lefts;
}

// Gives an empty string both when the clipboard cannot be opened and when the format is missing.
// The block is copied at its allocated size, which can exceed what was put in, and stays the
// clipboard's property, so it is not freed.
std::string ClipboardBytes(const char* format) {
  std::string bytes;
  if (!OpenClipboard(0)) return bytes;
  HGLOBAL h = GetClipboardData(RegisterClipboardFormatA(format));
  if (h != 0) {
    bytes.assign(static_cast<const char*>(GlobalLock(h)), GlobalSize(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return bytes;
}

// Flags each top-level item, which is what Copy counts against itemCount to decide that the whole
// sketch was taken.
void SelectAll(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) s->items[i].flags |= kItemSelected;
}

// Grouping puts the chain under a top-level group, so Chain(3, ...) gives one entry in GroupLefts
// and 3 in CountAtoms.
Sketch* Chain(int32_t n, int32_t x, int32_t y) {
  Sketch* s = NewSketch(8);
  AddChain(s, n, x, y);
  GroupSketchFragments(s);
  return s;
}

// The held sketch and the Windows clipboard both outlive a single test, so each test starts with
// neither.
class ClipboardCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    QELInitDataFormats();
    // Also makes pastes read the Windows clipboard again. It leaves the paste point alone, so a
    // test that sets one should use it up with a paste.
    DropClipSketch();
    if (OpenClipboard(0)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  void TearDown() override {
    DropClipSketch();
    // The document source is global too; left set, its path would turn up in the link data of
    // later tests.
    SetOle1DocumentSource(nullptr);
  }
};

TEST_F(ClipboardCommands, CopyAndPasteInsideTheProgramLeaveTheClipboardAndCascade) {
  ViewCanvas canvas(Chain(3, 480, 480), 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  LayOutSketchForDrawing(s);
  SelectAll(s);
  // Copy only holds the sketch inside the program, so this number must stay the same across the
  // copy and both pastes; a flush would change it.
  DWORD before = GetClipboardSequenceNumber();
  EditCutCopyClear(s, kClipCopy);
  EXPECT_EQ(ClipSketchPending(), 1);
  EXPECT_EQ(CanPasteSketch(), 1);
  ASSERT_EQ(PasteSketch(s, 1), 1);
  ASSERT_EQ(PasteSketch(s, 1), 1);
  EXPECT_EQ(GetClipboardSequenceNumber(), before);
  // The 3 original atoms and two pastes of 3 make 9.
  EXPECT_EQ(CountAtoms(s), 9);
  std::vector<int32_t> lefts = GroupLefts(s);
  ASSERT_EQ(lefts.size(), 3u);
  // Each paste moves the held sketch itself before merging it, so the offsets add up: 90 after the
  // first paste, 180 after the second.
  EXPECT_EQ(lefts[1] - lefts[0], kPasteCascade);
  EXPECT_EQ(lefts[2] - lefts[0], 2 * kPasteCascade);
  // A paste point takes the next paste there, once.
  SetPastePoint({2000, 2000});
  ASSERT_EQ(PasteSketch(s, 1), 1);
  lefts = GroupLefts(s);
  EXPECT_EQ(lefts.size(), 4u);
  // The newest group comes last. One more cascade step would leave it 270 right of the original,
  // far below 1500, so a larger value means that the paste point at 2000 was used.
  EXPECT_GT(lefts.back(), 1500);
}

// Cut and Clear remove the selection through the same extraction. Cut then makes the extracted
// part the held sketch, while Clear disposes of it and leaves the held one alone.
TEST_F(ClipboardCommands, CutTakesTheSelectionAndClearDropsIt) {
  ViewCanvas canvas(Chain(3, 480, 480), 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  LayOutSketchForDrawing(s);
  SelectAll(s);
  EditCutCopyClear(s, kClipCut);
  EXPECT_EQ(CountAtoms(s), 0);
  EXPECT_EQ(s->flags & kSketchModified, kSketchModified);
  ASSERT_EQ(PasteSketch(s, 1), 1);
  EXPECT_EQ(CountAtoms(s), 3);
  SelectAll(s);
  EditCutCopyClear(s, kClipClear);
  EXPECT_EQ(CountAtoms(s), 0);
  // Clear keeps nothing: the next paste is still the cut sketch.
  ASSERT_EQ(PasteSketch(s, 1), 1);
  EXPECT_EQ(CountAtoms(s), 3);
}

// The path written here must come back as the document name in OwnerLink; snprintf keeps it
// terminated and within size.
int SavedDocument(void*, char* out, int32_t size) {
  std::snprintf(out, static_cast<size_t>(size), "%s", "/home/user/aspirin.skc");
  return 1;
}

TEST_F(ClipboardCommands, AFlushRendersTheFormatsInOrder) {
  // Formats are listed in the order they were set, which puts the program's own packed sketch
  // first. ObjectLink is expected only with a saved document, while OwnerLink goes out in both
  // cases, with an empty document name when nothing is saved.
  struct Case {
    bool saved;
    bool whole;
    std::vector<std::string> formats;
  } cases[] = {
      {false, true, {"QELSK", "Native", "OwnerLink", "METAFILEPICT"}},
      {true, false, {"QELSK", "Native", "OwnerLink", "METAFILEPICT", "ObjectLink"}},
  };
  for (const Case& c : cases) {
    Sketch* sketch = Chain(3, 480, 480);
    // A second chain gives the sketch two groups, so selecting item 0 alone copies a part and not
    // the whole.
    AddChain(sketch, 2, 480, 1440);
    GroupSketchFragments(sketch);
    ViewCanvas canvas(sketch, 400, 300, 1.0);
    Sketch* s = canvas.sketch();
    LayOutSketchForDrawing(s);
    SetOle1DocumentSource(c.saved ? SavedDocument : nullptr);
    // Copy remembers this pointer and the flush passes it on to the link data. SavedDocument
    // ignores its first argument, so the canvas address can serve as the window.
    if (c.saved) s->ownerWindow = &canvas;
    if (c.whole) SelectAll(s);
    else s->items[0].flags |= kItemSelected;
    EditCutCopyClear(s, kClipCopy);
    // Copy has already taken the pointer, so the sketch need not keep an address that is no real
    // window.
    s->ownerWindow = nullptr;
    FlushClipSketch();
    EXPECT_EQ(ClipSketchPending(), 0);
    EXPECT_EQ(ClipboardFormatNames(), c.formats) << c.saved;
    // Both formats are filled from the same packed block.
    EXPECT_EQ(ClipboardBytes("QELSK"), ClipboardBytes("Native"));
    std::string owner = ClipboardBytes("OwnerLink");
    std::string document = c.saved ? "/home/user/aspirin.skc" : "";
    // OwnerLink holds class, document and item as strings that each end in a zero. "VOKAServer"
    // has 10 characters, so the document starts at 11 and the item at 11 + its length + 1: offset
    // 12 for an empty name, 34 for the 22 characters of the saved path.
    ASSERT_GE(owner.size(), 12u);
    EXPECT_EQ(std::string(owner.c_str()), "VOKAServer");
    EXPECT_EQ(std::string(owner.c_str() + 11), document);
    // A whole copy names its item "NONE"; a partial one gives its bounds as four numbers with
    // spaces between them.
    std::string item(owner.c_str() + 12 + document.size());
    if (c.whole) EXPECT_EQ(item, "NONE");
    else EXPECT_NE(item.find(' '), std::string::npos) << item;
  }
}

TEST_F(ClipboardCommands, APictureAloneBringsBackTheSketch) {
  {
    ViewCanvas canvas(Chain(4, 480, 480), 400, 300, 1.0);
    Sketch* s = canvas.sketch();
    LayOutSketchForDrawing(s);
    SelectAll(s);
    EditCutCopyClear(s, kClipCopy);
    FlushClipSketch();
  }
  // Another program leaves only the picture.
  RECT size{};
  // Fetched before the clipboard is emptied. SetClipboardData then hands the picture over to the
  // clipboard, so the test does not delete it.
  QELGlobalHandle picture = QELGetClipboardMetafile(&size);
  ASSERT_NE(picture, 0u);
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  SetClipboardData(CF_METAFILEPICT, picture);
  CloseClipboard();
  ViewCanvas target(nullptr, 400, 300, 1.0);
  // The flush dropped the held sketch, and neither "QELSK" nor "Native" is left. The atoms can
  // therefore come only from the packed sketch in the picture's comments; a plain picture item
  // would count 0.
  ASSERT_EQ(PasteSketch(target.sketch(), 1), 1);
  EXPECT_EQ(CountAtoms(target.sketch()), 4);
}

TEST_F(ClipboardCommands, ConnectionTableTextPastes) {
  SketchHolder chain(Chain(3, 480, 480));
  std::string mol = WriteConnectionTableText(chain.s, false);
  ASSERT_FALSE(mol.empty());
  // The extra byte sends the terminating zero along; the paste cuts the text at the first zero it
  // finds.
  ASSERT_EQ(QELPutCustomDataToClipboard(mol.c_str(), static_cast<int32_t>(mol.size() + 1),
                                        QELGetDataFormat(kQELDataFormatCtab)),
            1);
  ViewCanvas canvas(nullptr, 400, 300, 1.0);
  ASSERT_EQ(PasteSketch(canvas.sketch(), 1), 1);
  EXPECT_EQ(CountAtoms(canvas.sketch()), 3);
  // "$RXN" from the first character is a reaction.
  std::string rxn = "$RXN\n\n  VOKA\n\n  1  1\n$MOL\n" + mol + "$MOL\n" + mol;
  SketchHolder reaction(ReadConnectionTableText(rxn));
  ASSERT_NE(reaction.s, nullptr);
  // One reactant and one product of 3 atoms each.
  EXPECT_EQ(CountAtoms(reaction.s), 6);
  // Text without the "$RXN" marker goes to the molfile reader, which has to refuse it.
  EXPECT_EQ(ReadConnectionTableText("garbage"), nullptr);
}

TEST_F(ClipboardCommands, BadClipboardDataPastesNothing) {
  ViewCanvas canvas(Chain(2, 480, 480), 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  // The sketch starts with a chain in it, so an unchanged count shows that a failed paste neither
  // added nor removed items.
  const int32_t items = s->itemCount;
  // The cases stop at different steps: the first does not unpack, the next two begin with words
  // that mark text as no data, and the last passes that check and fails in the molfile reader.
  struct Case {
    int32_t format;
    std::string bytes;
  } cases[] = {
      {kQELDataFormatSketch, std::string("\x01\x02\x03\x04garbage", 11)},
      {kQELDataFormatCtab, "Please see VOKA documentation for help with VOKA DDE"},
      {kQELDataFormatCtab, "Error: no structure"},
      {kQELDataFormatCtab, "not a molfile\n\n\nat all\n"},
  };
  for (const Case& c : cases) {
    // No terminating zero is sent here, so the reader has to keep to the block's length.
    ASSERT_EQ(QELPutCustomDataToClipboard(c.bytes.data(), static_cast<int32_t>(c.bytes.size()),
                                          QELGetDataFormat(c.format)),
              1);
    // Each case falls through to the embedded object, which is not there either, so PasteSketch
    // returns 0 before it changes the sketch.
    EXPECT_EQ(PasteSketch(s, 1), 0) << c.bytes;
    EXPECT_EQ(s->itemCount, items);
  }
}

// Another program's object as its server leaves it on the clipboard; each
// part only when asked for.
const std::string kForeignNative = "chem writer's own bytes";
// The explicit length keeps the zeros inside the literal; without it the string would end after
// "ChemWriter". Class and document with their zeros take 11 + 10 = 21 bytes.
const std::string kForeignOwner("ChemWriter\0report.cw\0item 1\0\0", 30);

// Returns void because ASSERT_TRUE needs it; a failure leaves this helper only, not the calling
// test.
void PutForeignObject(bool native, const std::string& owner, bool picture) {
  ASSERT_TRUE(OpenClipboard(0));
  EmptyClipboard();
  auto put = [](const char* format, const std::string& bytes) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size());
    std::memcpy(GlobalLock(h), bytes.data(), bytes.size());
    GlobalUnlock(h);
    // The clipboard owns the block from here on, so it is not freed.
    SetClipboardData(RegisterClipboardFormatA(format), h);
  };
  if (native) put("Native", kForeignNative);
  if (!owner.empty()) put("OwnerLink", owner);
  if (picture) {
    HDC dc = CreateMetaFileA(nullptr);
    // Drawn 100 by 50, the same 2:1 shape as the extents below, which MM_ANISOTROPIC counts in
    // hundredths of a millimetre: 25.4 by 12.7 mm.
    Rectangle(dc, 0, 0, 100, 50);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
    *static_cast<METAFILEPICT*>(GlobalLock(h)) = METAFILEPICT{MM_ANISOTROPIC, 2540, 1270, CloseMetaFile(dc)};
    GlobalUnlock(h);
    SetClipboardData(CF_METAFILEPICT, h);
  }
  CloseClipboard();
}

// Leaves out slots without a record and items flagged deleted, so the list compares with what the
// sketch really shows.
std::vector<int32_t> ItemTypes(Sketch* s) {
  std::vector<int32_t> types;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].rec != nullptr && !(s->items[i].flags & kItemDeleted)) types.push_back(s->items[i].type);
  return types;
}

// Blocks come back in their allocated size: only the bytes put in count.
std::string Head(const std::string& bytes, size_t n) { return bytes.substr(0, n); }

std::string NativeOf(QELGlobalHandle object) {
  Ole1ClientObject* rec = Ole1Client(object);
  HANDLE data = 0;
  if (rec == nullptr || OleGetData(rec->object, RegisterClipboardFormatA("Native"), &data) != OLE_WARN_DELETE_DATA)
    return "<none>";
  std::string bytes(static_cast<const char*>(GlobalLock(data)), GlobalSize(data));
  GlobalUnlock(data);
  GlobalFree(data);
  return bytes;
}

// The program as an OLE client only, under a class of this process.
struct Ole1ClientOnly {
  // The process id in the class name keeps test processes that run side by side apart.
  Ole1ClientOnly() { QELRegisterOle1Server(("VokaClipTest" + std::to_string(getpid())).c_str(), nullptr, 0); }
  ~Ole1ClientOnly() {
    QELOle1Shutdown();
    // Later link data must name "VOKAServer" again, as the flush test expects.
    SetOle1ServerClassName("VOKAServer");
  }
};

TEST_F(ClipboardCommands, AnotherProgramsObjectPastesAsAnOleItem) {
  Ole1ClientOnly client;
  // With both "Native" and "OwnerLink" present the picture is passed over in favour of the object.
  // Without "Native" the picture itself becomes the item. In the last case both formats are there,
  // so the picture is passed over, but the 10 bytes lack the zeros that end the strings; no object
  // can be made and nothing is pasted.
  struct Case {
    const char* what;
    bool native;
    std::string owner;
    bool picture;
    std::vector<int32_t> pasted;
  } cases[] = {
      {"object with its picture", true, kForeignOwner, true, {kObjOle}},
      {"object without a picture", true, kForeignOwner, false, {kObjOle}},
      {"a picture and a link name only", false, kForeignOwner, true, {kObjMeta}},
      {"an unreadable link name", true, std::string("ChemWriter", 10), true, {}},
  };
  for (const Case& c : cases) {
    PutForeignObject(c.native, c.owner, c.picture);
    ViewCanvas canvas(nullptr, 400, 300, 1.0);
    Sketch* s = canvas.sketch();
    EXPECT_EQ(PasteSketch(s, 1), c.pasted.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(ItemTypes(s), c.pasted) << c.what;
    // The remaining checks need an OLE object behind item 0.
    if (c.pasted != std::vector<int32_t>{kObjOle}) continue;
    QELGlobalHandle object = GetObjExtHandle(s, 0);
    ASSERT_NE(Ole1Client(object), nullptr);
    EXPECT_EQ(Ole1Client(object)->type, OT_EMBEDDED) << c.what;
    EXPECT_EQ(Head(NativeOf(object), kForeignNative.size()), kForeignNative) << c.what;
    // PlaceExtObject ties the object to its item by the item's ID.
    EXPECT_EQ(Ole1Client(object)->owner, GetObjID(s, 0));
  }
}

TEST_F(ClipboardCommands, ALoneOleItemIsCopiedAsItsObjectAndComesBackWhole) {
  Ole1ClientObject* first = nullptr;
  Ole1ClientOnly client;
  PutForeignObject(true, kForeignOwner, true);
  ViewCanvas canvas(nullptr, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  ASSERT_EQ(PasteSketch(s, 1), 1);
  ASSERT_EQ(ItemTypes(s), std::vector<int32_t>{kObjOle});
  first = Ole1Client(GetObjExtHandle(s, 0));
  SelectAll(s);
  EditCutCopyClear(s, kClipCopy);
  // A lone OLE item puts the object's own formats out first and adds the packed sketch after them.
  FlushClipSketch();
  // Other programs see the object itself; this one also its sketch item.
  EXPECT_EQ(ClipboardFormatNames(), (std::vector<std::string>{"Native", "OwnerLink", "METAFILEPICT", "QELSK"}));
  EXPECT_EQ(Head(ClipboardBytes("Native"), kForeignNative.size()), kForeignNative);
  // The embedded object names its class and document.
  EXPECT_EQ(Head(ClipboardBytes("OwnerLink"), 21), kForeignOwner.substr(0, 21));

  ViewCanvas target(nullptr, 400, 300, 1.0);
  // "QELSK" is tried first, so the item comes back by unpacking the sketch and not by making a new
  // object from "Native".
  ASSERT_EQ(PasteSketch(target.sketch(), 1), 1);
  ASSERT_EQ(ItemTypes(target.sketch()), std::vector<int32_t>{kObjOle});
  QELGlobalHandle copy = GetObjExtHandle(target.sketch(), 0);
  ASSERT_NE(Ole1Client(copy), nullptr);
  // The source canvas is still open, so first is a live record and a different address means a
  // separate object.
  EXPECT_NE(Ole1Client(copy), first) << "a copy of its own";
  EXPECT_EQ(Head(NativeOf(copy), kForeignNative.size()), kForeignNative);
}

}  // namespace

// ------------------------------------------------------------ processes

namespace {

// The second process: pastes what the clipboard holds into a new window
// and exits with the number of atoms it got.
// The clipboard commands around the sketch's own formats: which tools keep
// Cut, Copy and Clear away, the text of residue sequences on the clipboard,
// and rendering at full size whatever the window's zoom.

void SetTool(int32_t tool) {
  // The tool is kept in the window's data, so a canvas must be open before this is called.
  SketchWindowData* d = LockSketchWindowData();
  ASSERT_NE(d, nullptr);
  d->toolId = tool;
  UnlockSketchWindowData();
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(0)) return text;
  if (HGLOBAL h = GetClipboardData(CF_TEXT)) {
    // CF_TEXT ends in a zero, so the string stops there and leaves out any padding of the block.
    text = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return text;
}

TEST_F(ClipboardCommands, TheAtomMapToolsKeepCutCopyAndClearAway) {
  Sketch* chain = NewSketch(8);
  AddChain(chain, 3, 480, 480);
  GroupSketchFragments(chain);
  ViewCanvas canvas(chain, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  for (int32_t tool : {tid::kMapAtoms, tid::kUnmapAtoms}) {
    SetTool(tool);
    SelectAll(s);
    for (int32_t item : {kClipCut, kClipCopy, kClipClear}) EditCutCopyClear(s, item);
    // Nothing pending shows that Cut and Copy held nothing; the 3 atoms left show that Cut and
    // Clear removed nothing.
    EXPECT_EQ(ClipSketchPending(), 0) << tool;
    EXPECT_EQ(CountAtomsInTree(s, 0, 1), 3) << tool;
  }
  SetTool(kToolSelect);
  EditCutCopyClear(s, kClipCopy);
  // The same selection copies under the select tool, so it was the tool that kept the commands
  // away above.
  EXPECT_EQ(ClipSketchPending(), 1);
}

TEST_F(ClipboardCommands, ACopiedSequenceAlsoGoesOutAsText) {
  // One-letter codes with sequence bonds hidden, as a first start has
  // them: the text joins them without a delimiter, whatever map or
  // setting an earlier test left.
  SetCurrentResidueMap(GetCurrentResidueMapPath(), 1, '-');
  // The setting outlives the test, so its value is kept to be put back.
  const int32_t shown = GetSequenceShowField(kSeqShowSequenceBonds);
  SetSequenceShowField(kSeqShowSequenceBonds, 0);
  int32_t aa = RegisterSgroupClass("AA");
  Sketch* sketch = NewSketch(16);
  int32_t a = AddFixtureResidue(sketch, {480, 480}, "A", aa, {{1, 'r', true}});
  int32_t c = AddFixtureResidue(sketch, {780, 480}, "C", aa, {{-1, 'l', true}, {1, 'r', false}});
  AddBondObj(sketch, 1, a, c);
  ViewCanvas canvas(sketch, 400, 300, 1.0);
  Sketch* s = canvas.sketch();
  LayOutSketchForDrawing(s);
  SelectAll(s);
  EditCutCopyClear(s, kClipCopy);
  FlushClipSketch();
  // Put back before the checks, so that a failing ASSERT cannot leave it changed.
  SetSequenceShowField(kSeqShowSequenceBonds, shown);
  EXPECT_EQ(ClipboardText(), "AC\r\n");
  // The sketch's own formats are still there, and come first.
  EXPECT_TRUE(IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatSketch)));
  ASSERT_TRUE(OpenClipboard(0));
  // Enumerating from 0 gives the format set first, and needs the clipboard open. The sequence text
  // is added last, without emptying the clipboard.
  EXPECT_EQ(EnumClipboardFormats(0), QELGetDataFormat(kQELDataFormatSketch));
  CloseClipboard();
}

TEST_F(ClipboardCommands, ASketchWithoutSequencesOffersNoText) {
  Sketch* chain = NewSketch(8);
  AddChain(chain, 3, 480, 480);
  GroupSketchFragments(chain);
  ViewCanvas canvas(chain, 400, 300, 1.0);
  SelectAll(canvas.sketch());
  EditCutCopyClear(canvas.sketch(), kClipCopy);
  FlushClipSketch();
  // BuildSequenceText gives 0 for a plain chain, so no text block is added.
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
}

// The picture's bytes after a copy and flush at a zoom.
std::string PictureAtZoom(int32_t zoom, int32_t* zoomAfter) {
  Sketch* chain = NewSketch(8);
  AddChain(chain, 4, 480, 480);
  GroupSketchFragments(chain);
  ViewCanvas canvas(chain, 400, 300, 1.0);
  SetZoom(zoom);
  Sketch* s = canvas.sketch();
  LayOutSketchForDrawing(s);
  SelectAll(s);
  EditCutCopyClear(s, kClipCopy);
  FlushClipSketch();
  *zoomAfter = GetZoomIndex();
  // The zoom the flush left has been read by now; fetching the picture at zoom 1 keeps the reading
  // alike for each call.
  SetZoom(1);
  RECT size{};
  QELGlobalHandle picture = QELGetClipboardMetafile(&size);
  // A negative size counts as 0, so a missing picture gives an empty string instead of a huge
  // allocation.
  std::string bytes(static_cast<size_t>(std::max(QELGetMetafileBufSize(picture), 0)), '\0');
  if (!bytes.empty()) QELMetafileToBuf(picture, bytes.data());
  // The metafile handle in the record differs from call to call.
  if (bytes.size() >= 16) bytes.replace(12, 4, 4, '\0');
  QELDeleteMetafile(picture);
  // Bytes and size go into one string, so a single comparison covers both.
  return bytes + "|" + std::to_string(size.right - size.left) + "x" + std::to_string(size.bottom - size.top);
}

TEST_F(ClipboardCommands, TheRenderedPictureIsTheSameAtEveryZoomAndTheZoomComesBack) {
  int32_t after = 0;
  std::string full = PictureAtZoom(1, &after);
  // Without picture bytes only the size would remain, 10 characters at most for four-digit sides,
  // as in "|1234x1234". A longer string shows that there is a picture to compare.
  ASSERT_GT(full.size(), 10u);
  for (int32_t zoom : {2, 4}) {
    EXPECT_EQ(PictureAtZoom(zoom, &after), full) << zoom;
    // FullSizeZoom switches to index 1 for the rendering and must put the user's zoom back when it
    // ends.
    EXPECT_EQ(after, zoom);
  }
}

TEST(ClipboardHelper, PasteInAnotherProcess) {
  // The test runner meets this entry in a normal run as well, where it must do nothing.
  if (proctest::Role() != "clip-paste") GTEST_SKIP() << "runs only as a peer process";
  QELInitDataFormats();
  int atoms = -1;
  {
    // The block closes the canvas before std::exit, which does not run the destructors of local
    // objects.
    ViewCanvas canvas(nullptr, 400, 300, 1.0);
    if (PasteSketch(canvas.sketch(), 1)) atoms = CountAtoms(canvas.sketch());
  }
  // The exit code carries the result: 255 for no paste, else the atom count, which must stay below
  // 255 to be told apart.
  std::exit(atoms < 0 ? 255 : atoms);
}

TEST(ClipboardProcesses, AnotherProcessPastesWhatThisOneCopied) {
  TempHome home;
  QELInitDataFormats();
  DropClipSketch();
  struct Case {
    const char* keep;  // the one format left on the clipboard, or null for all
    int atoms;
  } cases[] = {{nullptr, 5}, {"METAFILEPICT", 5}, {"QELCT", 5}};
  for (const Case& c : cases) {
    {
      // The canvas is closed before the peer starts, so only the clipboard carries the sketch
      // across.
      ViewCanvas canvas(Chain(5, 480, 480), 400, 300, 1.0);
      Sketch* s = canvas.sketch();
      LayOutSketchForDrawing(s);
      SelectAll(s);
      // A copy of the current settings, so that only ctfileToClip differs; without it no "QELCT"
      // would be there to keep.
      SkDrawSettings settings = *GetDrawSettings();
      settings.ctfileToClip = 1;
      SetFakeDrawSettings(&settings);
      EditCutCopyClear(s, kClipCopy);
      // The peer cannot see the held sketch of this process, so it has to be rendered first.
      FlushClipSketch();
      // Reset before settings goes out of scope, since the fake was given its address.
      SetFakeDrawSettings(nullptr);
    }
    if (c.keep != nullptr) {
      // Another program keeps only one of the formats.
      ASSERT_TRUE(OpenClipboard(0));
      // The picture format is predefined and has a fixed number; the others are found by their
      // registered names.
      UINT format = std::strcmp(c.keep, "METAFILEPICT") == 0 ? CF_METAFILEPICT : RegisterClipboardFormatA(c.keep);
      HANDLE h = 0;
      if (format == CF_METAFILEPICT) {
        // The block of a picture only holds a handle to the metafile, so copying its bytes would
        // not copy the drawing.
        h = QELCopyMetafile(GetClipboardData(format));
      } else {
        HGLOBAL data = GetClipboardData(format);
        ASSERT_NE(data, 0u) << c.keep;
        SIZE_T size = GlobalSize(data);
        h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
        std::memcpy(GlobalLock(h), GlobalLock(data), size);
        GlobalUnlock(data);
        GlobalUnlock(h);
      }
      // Emptying frees the clipboard's own blocks, so the copy has to be finished by now.
      EmptyClipboard();
      SetClipboardData(format, h);
      CloseClipboard();
    }
    pid_t pid = proctest::Spawn("ClipboardHelper.PasteInAnotherProcess", "clip-paste", home.path());
    ASSERT_GT(pid, 0);
    // A peer that pasted nothing exits with 255 and so fails against the 5 atoms.
    EXPECT_EQ(proctest::Reap(pid, 60000), c.atoms) << (c.keep ? c.keep : "all");
  }
}

}  // namespace
