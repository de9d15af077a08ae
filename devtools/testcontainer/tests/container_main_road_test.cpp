// The controls on a form of the test container against the real core: the
// three modules register themselves, the database control and three boxes
// are made by ProgID, and the boxes fill from a database of the samples.
#include "devtools/testcontainer/container_script.h"
#include "devtools/testcontainer/sample_database.h"
#include "devtools/testcontainer/test_container.h"
#include "devtools/testcontainer/tests/form_fixture.h"
#include "controls/common/vokadispatch.h"
#include "platform/com_activation.h"
#include "platform/atomic_file.h"
#include "platform/fonts.h"
#include "platform/gdi.h"
#include "platform/memory.h"
#include "platform/metafile.h"
#include "platform/metafile_records.h"
#include "platform/modules.h"
#include "platform/windows.h"
#include "platform/tests/scratch_home.h"
#include "core/memory/small_alloc.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace testcontainer {
namespace {

class ContainerMainRoad : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    voka::SetModuleSearchDirForTesting(CONTAINER_MODULE_DIR);
    database_ = Scratch("collection.db");
    std::string error;
    ASSERT_TRUE(MakeDatabaseFromSDFile(database_, VOKA_SOURCE_ROOT "/samples/collection.sdf", &error)) << error;
    form_ = std::make_unique<TestContainer>();
    for (const char* module : {"vokalib.dll", "qeldb.ocx", "qelbox.ocx"})
      ASSERT_EQ(form_->RegisterModule(module), S_OK) << module;
  }
  void TearDown() override {
    form_.reset();
    voka::SetModuleSearchDirForTesting("");
    ScratchHome::TearDown();
  }

  // The database control DB1 and Box1 (ID), its same-record Box2 (SOURCE)
  // and its next-record Box3 (ID).
  void PlaceForm() {
    PlacedControl* db = form_->Place("QELDB.QELDBControl.1", "DB1");
    ASSERT_NE(db, nullptr);
    ASSERT_EQ(db->PutText("Database", database_), S_OK);
    ASSERT_EQ(db->PutText("DataControlName", "Box1"), S_OK);
    const char* fields[3] = {"ID", "SOURCE", "ID"};
    for (int i = 0; i < 3; ++i) {
      std::string name = "Box" + std::to_string(i + 1);
      PlacedControl* box = form_->Place("QELBox.QelBoxCtrl.1", name.c_str());
      ASSERT_NE(box, nullptr) << name;
      ASSERT_EQ(box->PutText("DBControlName", "DB1"), S_OK);
      ASSERT_EQ(box->PutText("FieldName", fields[i]), S_OK);
      boxes_[i] = box;
    }
    ASSERT_EQ(boxes_[0]->PutText("SameRecordName", "Box2"), S_OK);
    ASSERT_EQ(boxes_[0]->PutText("NextRecordName", "Box3"), S_OK);
  }
  bool Search(const char* query) {
    PlacedControl* db = form_->Find("DB1");
    EXPECT_EQ(db->PutText("QueryString", query), S_OK);
    VARIANT result;
    EXPECT_EQ(db->Call("Search", nullptr, 0, &result), S_OK);
    bool found = result.vt == VT_BOOL && result.boolVal != 0;
    VariantClear(&result);
    return found;
  }
  std::string Shown(int box) { return boxes_[box]->GetText("DisplayString"); }

  std::string database_;
  std::unique_ptr<TestContainer> form_;
  PlacedControl* boxes_[3] = {};
};

TEST_F(ContainerMainRoad, AnIdAndATextQueryFillTheBoxesOfTheForm) {
  PlaceForm();
  // The ambient display name is each control's name on the form.
  EXPECT_EQ(form_->Find("DB1")->GetText("Name"), "DB1");
  EXPECT_EQ(boxes_[1]->GetText("Name"), "Box2");
  ASSERT_TRUE(Search("ID = 2"));
  EXPECT_EQ(Shown(0), "2");
  EXPECT_EQ(Shown(1), "samples");
  EXPECT_EQ(Shown(2), "");  // no second hit
  ASSERT_TRUE(Search("ID > 1"));
  EXPECT_EQ(Shown(0), "2");
  EXPECT_EQ(Shown(2), "3");
  ASSERT_EQ(boxes_[0]->PutLong("CursorIndex", 2), S_OK);
  EXPECT_EQ(Shown(0), "3");
  EXPECT_EQ(Shown(1), "samples");
  EXPECT_EQ(Shown(2), "");
}

// Two forms of one process with controls of the same names: each database
// control fills the box of its own form only.
TEST_F(ContainerMainRoad, TwoFormsWithTheSameNamesKeepTheirBoxesApart) {
  PlaceForm();
  TestContainer other;
  PlacedControl* box2 = PlaceDbAndFirstBox(&other, database_, "SOURCE");
  ASSERT_NE(box2, nullptr);
  PlacedControl* db2 = other.Find("DB1");
  ASSERT_TRUE(Search("ID = 2"));
  EXPECT_EQ(Shown(0), "2");
  EXPECT_EQ(box2->GetText("DisplayString"), "") << "the other form's box is not filled";
  ASSERT_EQ(db2->PutText("QueryString", "ID = 3"), S_OK);
  VARIANT found;
  ASSERT_EQ(db2->Call("Search", nullptr, 0, &found), S_OK);
  EXPECT_EQ(found.boolVal, VARIANT_TRUE);
  EXPECT_EQ(box2->GetText("DisplayString"), "samples");
  EXPECT_EQ(Shown(0), "2") << "the first form's box stays";
}

TEST_F(ContainerMainRoad, SavedPropertySetsPlaceTheSameFormAgain) {
  PlaceForm();
  ASSERT_EQ(form_->Find("DB1")->PutBool("Filter", false), S_OK);
  std::vector<uint8_t> db, box1, box2, box3;
  ASSERT_EQ(form_->Find("DB1")->Save(&db), S_OK);
  ASSERT_EQ(boxes_[0]->Save(&box1), S_OK);
  ASSERT_EQ(boxes_[1]->Save(&box2), S_OK);
  ASSERT_EQ(boxes_[2]->Save(&box3), S_OK);
  form_->RemoveAll();
  // A second form loads the four saved sets and works as the first did.
  PlacedControl* loaded = form_->PlaceSaved("QELDB.QELDBControl.1", "DB1", db);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetText("Database"), database_);
  EXPECT_EQ(loaded->GetText("DataControlName"), "Box1");
  EXPECT_EQ(loaded->GetText("Filter"), "False");
  const std::vector<uint8_t>* sets[3] = {&box1, &box2, &box3};
  for (int i = 0; i < 3; ++i) {
    boxes_[i] = form_->PlaceSaved("QELBox.QelBoxCtrl.1", ("Box" + std::to_string(i + 1)).c_str(), *sets[i]);
    ASSERT_NE(boxes_[i], nullptr);
  }
  EXPECT_EQ(boxes_[0]->GetText("SameRecordName"), "Box2");
  EXPECT_EQ(boxes_[2]->GetText("FieldName"), "ID");
  ASSERT_TRUE(Search("ID = 3"));
  EXPECT_EQ(Shown(0), "3");
  EXPECT_EQ(Shown(1), "samples");
  // A damaged set places nothing.
  std::vector<uint8_t> cut(box1.begin(), box1.begin() + static_cast<long>(box1.size() / 2));
  HRESULT hr = S_OK;
  EXPECT_EQ(form_->PlaceSaved("QELBox.QelBoxCtrl.1", "Box4", cut, &hr), nullptr);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(form_->Find("Box4"), nullptr);
}

TEST_F(ContainerMainRoad, TheDatabaseControlsEventsReachTheContainersSink) {
  PlaceForm();
  ASSERT_TRUE(Search("ID = 1"));
  form_->ClearEvents();
  // Naming another database closes the open one, announced as CloseDB.
  ASSERT_EQ(form_->Find("DB1")->PutText("Database", database_), S_OK);
  ASSERT_EQ(form_->Events().size(), 1u);
  EXPECT_EQ(form_->Events()[0].Line(), "DB1.CloseDB()");
}

// A query form: the first box holds "between" with two values, the box
// linked to it a text value. The database control builds the query text
// from the boxes, the core reads it and the search finds those records.
TEST_F(ContainerMainRoad, AQueryFormBuildsItsTextAndTheCoreFindsItsRecords) {
  PlaceForm();
  for (PlacedControl* box : boxes_) ASSERT_EQ(box->PutBool("DataOrQuery", false), S_OK);
  PlacedControl* db = form_->Find("DB1");
  auto build = [db]() {
    VARIANT result;
    EXPECT_EQ(db->Call("BuildQuery", nullptr, 0, &result), S_OK);
    int32_t code = result.vt == VT_I4 ? result.lVal : -99;
    VariantClear(&result);
    return code;
  };
  ASSERT_EQ(boxes_[0]->PutText("QueryOperator", "between"), S_OK);
  ASSERT_EQ(boxes_[0]->PutLong("Query", 2), S_OK);
  ASSERT_EQ(boxes_[0]->PutLong("Query2", 3), S_OK);
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(db->GetText("QueryString"), "ID between 2 3");
  VARIANT found;
  ASSERT_EQ(db->Call("Search", nullptr, 0, &found), S_OK);
  EXPECT_EQ(found.boolVal, VARIANT_TRUE);
  EXPECT_EQ(boxes_[0]->GetText("TotRecords"), "2");
  ASSERT_EQ(boxes_[1]->PutText("QueryOperator", "="), S_OK);
  ASSERT_EQ(boxes_[1]->PutText("Query", "samples"), S_OK);
  EXPECT_EQ(build(), 0);
  EXPECT_EQ(db->GetText("QueryString"), "ID between 2 3 and SOURCE =  \"samples\"");

  // A value written without quotes cannot bring query words of its own:
  // one that is not a plain word is quoted.
  ASSERT_EQ(boxes_[1]->PutText("Query", ""), S_OK);
  ASSERT_EQ(boxes_[0]->PutText("Query2", "3) or (ID exists"), S_OK);
  build();
  EXPECT_EQ(db->GetText("QueryString"), "ID between 2 \"3) or (ID exists\"");
  // A long value goes into the query whole.
  VARIANT none;
  VariantInit(&none);
  ASSERT_EQ(boxes_[0]->Put("Query", none), S_OK);
  const std::string longValue(3000, 'x');
  ASSERT_EQ(boxes_[1]->PutText("Query", longValue), S_OK);
  build();
  EXPECT_EQ(db->GetText("QueryString"), "SOURCE =  \"" + longValue + "\"");
  // A long query given to the database control is kept and run whole: its
  // last term finds record 3.
  std::string query = "ID = 9";
  while (query.size() < 2000) query += " or ID = 9";
  query += " or ID = 3";
  ASSERT_TRUE(Search(query.c_str()));
  EXPECT_EQ(db->GetText("QueryString"), query);
  EXPECT_EQ(boxes_[0]->GetText("TotRecords"), "1");
}

// The structures of the samples' database through the core: read as new
// sketches, looked into with the generated wrappers, written back.
TEST_F(ContainerMainRoad, StructureFieldsComeAndGoAsSketches) {
  CVOKADispatch core;
  core.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
  ASSERT_EQ(core.ConnectToServer(), 1);
  int32_t db = core.OpenDb(database_.c_str());
  ASSERT_GE(db, 1);
  ASSERT_TRUE(core.PushDb(db));
  const int32_t mol = core.GetFieldFromPathName("MOL");
  ASSERT_GT(mol, 0);
  auto atomsOf = [&core](int32_t sketch) {
    int32_t object = core.GetSkObjId(sketch, 1);
    return core.GetTotalAtoms(core.GetMolIdOfSkObj(object));
  };
  auto sketchOf = [&](const char* id) {
    EXPECT_TRUE(core.ExecuteIDQuery(id));
    EXPECT_TRUE(core.SetCursorIndex(1));
    int32_t sketch = 0;
    EXPECT_TRUE(core.GetFieldSketch(mol, &sketch)) << id;
    return sketch;
  };
  int32_t caffeine = sketchOf("1");
  int32_t acetic = sketchOf("2");
  ASSERT_NE(caffeine, 0);
  ASSERT_NE(acetic, 0);
  EXPECT_TRUE(core.IsSketchMolecule(caffeine));
  EXPECT_EQ(atomsOf(caffeine), 14);
  EXPECT_EQ(atomsOf(acetic), 4);
  // Record 2 gets caffeine; read again it has 14 atoms.
  EXPECT_TRUE(core.SetFieldSketch(mol, caffeine));
  EXPECT_TRUE(core.EndDbUpdate());
  int32_t again = sketchOf("2");
  EXPECT_EQ(atomsOf(again), 14);
  // A field that holds no structure gives no sketch.
  int32_t none = 77;
  EXPECT_FALSE(core.GetFieldSketch(core.GetFieldFromPathName("SOURCE"), &none));
  EXPECT_EQ(none, 77);
  for (int32_t s : {caffeine, acetic, again}) core.DeleteSketch(s);
  core.PopDb();
  core.CloseDb(db);
  core.ReleaseServer();
}

// A structure box that orients its data to its query: a record drawn
// turned and mirrored is shown with the matched part as the query lies.
TEST_F(ContainerMainRoad, AStructureBoxTurnsAndMirrorsItsDataAsTheQueryWasDrawn) {
  PlaceForm();
  CVOKADispatch core;
  core.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
  ASSERT_EQ(core.ConnectToServer(), 1);
  const int32_t query = core.ReadSingleMolFile(VOKA_SOURCE_ROOT "/samples/aspirin.mol");
  ASSERT_GT(query, 0);
  const int32_t drawn = core.CopySketch(query);
  core.RotateSketch(drawn, 0, 0, 100);
  core.FlipSketch(drawn, 0, 0, 1);
  struct Point {
    double x = 0, y = 0;
  };
  // The first three atoms of a sketch's molecule (a copy keeps the order).
  auto firstAtoms = [&core](int32_t sketch, Point* p) {
    const int32_t molecule = core.GetMolIdOfSkObj(core.GetSkObjId(sketch, 1));
    for (int i = 0; i < 3; ++i) {
      double z = 0;
      core.GetAtomCoords(core.GetAtomId(molecule, i + 1), &p[i].x, &p[i].y, &z);
    }
  };
  auto direction = [](const Point& from, const Point& to) { return std::atan2(to.y - from.y, to.x - from.x); };
  auto area = [](const Point* p) {
    return (p[0].y - p[1].y) * (p[2].x - p[0].x) + (p[0].x - p[1].x) * (p[0].y - p[2].y);
  };
  Point q[3], d[3];
  firstAtoms(query, q);
  firstAtoms(drawn, d);
  ASSERT_LT(area(q) * area(d), 0.0) << "drawn as the mirror image";

  PlacedControl* box = boxes_[0];
  ASSERT_EQ(box->PutText("FieldName", "MOL"), S_OK);
  ASSERT_EQ(box->PutBool("QueryHighlight", true), S_OK);
  ASSERT_EQ(box->PutBool("OrientStructureToQuery", true), S_OK);
  ASSERT_EQ(box->PutLong("Query", query), S_OK);
  ASSERT_EQ(box->PutLong("Data", drawn), S_OK);
  VARIANT shown;
  ASSERT_EQ(box->Get("Data", &shown), S_OK);
  ASSERT_EQ(shown.vt, VT_I4);
  ASSERT_NE(shown.lVal, 0);
  firstAtoms(shown.lVal, d);
  EXPECT_NEAR(std::remainder(direction(d[1], d[0]) - direction(q[1], q[0]), 2 * M_PI), 0.0, 0.02);
  EXPECT_GT(area(q) * area(d), 0.0);
  // Without orientation the data is kept as it was drawn.
  ASSERT_EQ(box->PutBool("OrientStructureToQuery", false), S_OK);
  ASSERT_EQ(box->PutLong("Data", drawn), S_OK);
  VARIANT kept;
  ASSERT_EQ(box->Get("Data", &kept), S_OK);
  Point k[3], original[3];
  firstAtoms(kept.lVal, k);
  firstAtoms(drawn, original);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(k[i].x, original[i].x, 1e-9);
    EXPECT_NEAR(k[i].y, original[i].y, 1e-9);
  }
  for (int32_t s : {query, drawn, shown.lVal, kept.lVal}) core.DeleteSketch(s);
  core.ReleaseServer();
}

// A box edits its structure in the drawing program by handing it the
// core's sketch file as the object's native data, and takes the program's
// native data back as a sketch file: both programs read the other's bytes.
TEST_F(ContainerMainRoad, TheCoresSketchFilesAreTheDrawingProgramsNativeData) {
  CVOKADispatch core;
  core.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
  ASSERT_EQ(core.ConnectToServer(), 1);
  auto atomsOf = [&core](int32_t sketch) {
    return core.GetTotalAtoms(core.GetMolIdOfSkObj(core.GetSkObjId(sketch, 1)));
  };
  const int32_t aspirin = core.ReadSingleMolFile(VOKA_SOURCE_ROOT "/samples/aspirin.mol");
  ASSERT_GT(aspirin, 0);
  const std::string file = Scratch("native.skc");
  ASSERT_TRUE(core.WriteSketchFile(file.c_str(), aspirin));
  std::string bytes;
  ASSERT_TRUE(voka::ReadWholeFile(file, &bytes));
  Sketch* drawn = UnpackSketchFromBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  ASSERT_NE(drawn, nullptr) << "the drawing program reads the box's native data";
  EXPECT_EQ(CountAtomsInTree(drawn, 0, 1), atomsOf(aspirin));
  int32_t length = 0;
  uint8_t* packed = PackSketchToBuffer(drawn, &length);
  ASSERT_NE(packed, nullptr);
  const std::string back = Scratch("back.skc");
  ASSERT_TRUE(voka::WriteFileAtomically(back, std::string(reinterpret_cast<const char*>(packed), static_cast<size_t>(length))));
  const int32_t returned = core.ReadSketchFile(back.c_str());
  ASSERT_GT(returned, 0) << "the core reads the program's native data";
  EXPECT_EQ(atomsOf(returned), atomsOf(aspirin));
  qelfree(packed);
  DisposeSketch(drawn);
  core.DeleteSketch(aspirin);
  core.DeleteSketch(returned);
  core.ReleaseServer();
}

// A structure box tells the formula and weight of the molecule it shows;
// a text box tells none.
TEST_F(ContainerMainRoad, AStructureBoxTellsTheFormulaAndWeightOfItsMolecule) {
  PlaceForm();
  ASSERT_EQ(boxes_[0]->PutText("FieldName", "MOL"), S_OK);
  ASSERT_TRUE(Search("ID = 2"));  // acetic acid
  EXPECT_EQ(boxes_[0]->GetText("Formula"), "C2H4O2");
  VARIANT weight;
  ASSERT_EQ(boxes_[0]->Get("MolWt", &weight), S_OK);
  ASSERT_EQ(weight.vt, VT_R8);
  EXPECT_NEAR(weight.dblVal, 60.05, 0.01);
  EXPECT_EQ(boxes_[1]->GetText("Formula"), "");
}

// A hit list written by the database control comes back as the current
// list and fills the boxes; so does a molfile read by name.
TEST_F(ContainerMainRoad, AWrittenHitListAndAMolfileComeBackThroughTheDatabaseControl) {
  PlaceForm();
  PlacedControl* db = form_->Find("DB1");
  auto listCall = [db](const char* method, const std::string& file, bool binary) {
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BSTR;
    args[0].bstrVal = VokaSysAllocStringA(file.c_str());
    args[1].vt = VT_BOOL;
    args[1].boolVal = binary ? VARIANT_TRUE : VARIANT_FALSE;
    VARIANT result;
    VariantInit(&result);
    EXPECT_EQ(db->Call(method, args, 2, &result), S_OK) << method;
    VariantClear(&args[0]);
    return result.vt == VT_BOOL && result.boolVal != 0;
  };
  for (bool binary : {false, true}) {
    const std::string file = Scratch(binary ? "hits.bin" : "hits.lst");
    ASSERT_TRUE(Search("ID > 1"));
    ASSERT_TRUE(listCall("WriteList", file, binary)) << binary;
    ASSERT_TRUE(Search("ID = 1"));
    EXPECT_EQ(Shown(0), "1");
    ASSERT_TRUE(listCall("ReadList", file, binary)) << binary;
    EXPECT_EQ(boxes_[0]->GetText("TotRecords"), "2") << binary;
    EXPECT_EQ(Shown(0), "2") << binary;
    EXPECT_FALSE(listCall("ReadList", Scratch("missing.lst"), binary));
  }

  BSTR name = nullptr, comments = nullptr;
  VARIANT args[3];
  for (VARIANT& a : args) VariantInit(&a);
  args[0].vt = VT_BSTR;
  args[0].bstrVal = VokaSysAllocStringA(VOKA_SOURCE_ROOT "/samples/aspirin.mol");
  args[1].vt = VT_BSTR | VT_BYREF;
  args[1].pbstrVal = &name;
  args[2].vt = VT_BSTR | VT_BYREF;
  args[2].pbstrVal = &comments;
  VARIANT sketch;
  VariantInit(&sketch);
  ASSERT_EQ(db->Call("ReadMolFile", args, 3, &sketch), S_OK);
  ASSERT_EQ(sketch.vt, VT_I4);
  EXPECT_GT(sketch.lVal, 0);
  ASSERT_NE(name, nullptr);
  char text[256] = {};
  CVOKADispatch::ToNarrowString(name, text, sizeof text);
  EXPECT_STREQ(text, "aspirin") << "the molfile's name line";
  VariantClear(&args[0]);
  SysFreeString(name);
  SysFreeString(comments);
  // A reaction file the same way; a file that is not there gives none.
  for (const char* file : {VOKA_SOURCE_ROOT "/samples/mapped-reaction.rxn", "/nonexistent/none.rxn"}) {
    VARIANT path;
    VariantInit(&path);
    path.vt = VT_BSTR;
    path.bstrVal = VokaSysAllocStringA(file);
    VARIANT reaction;
    VariantInit(&reaction);
    ASSERT_EQ(db->Call("ReadRxnFile", &path, 1, &reaction), S_OK);
    EXPECT_EQ(reaction.vt, VT_I4);
    if (strstr(file, "none") != nullptr) EXPECT_EQ(reaction.lVal, 0);
    else EXPECT_GT(reaction.lVal, 0);
    VariantClear(&path);
  }
}

// What a structure box calls to draw its record: its own copy of the
// record's sketch, laid out, then the picture in a buffer read through the
// shared block. The picture's bonds lie where the atoms are.
TEST_F(ContainerMainRoad, StructureBoxesGetPicturesOfTheirRecords) {
  CVOKADispatch core;
  core.SetServer("vokabase32", CLSCTX_INPROC_SERVER);
  ASSERT_EQ(core.ConnectToServer(), 1);
  int32_t db = core.OpenDb(database_.c_str());
  ASSERT_TRUE(core.PushDb(db));
  const int32_t mol = core.GetFieldFromPathName("MOL");
  EXPECT_TRUE(core.ExecuteIDQuery("1"));
  EXPECT_TRUE(core.SetCursorIndex(1));
  int32_t sketch = 0;
  ASSERT_TRUE(core.GetFieldSketch(mol, &sketch));
  const int32_t copy = core.CopySketch(sketch);
  ASSERT_NE(copy, 0);
  EXPECT_NE(copy, sketch);
  core.DeleteSketch(sketch);
  // The copy outlives the record's sketch and is caffeine still.
  EXPECT_EQ(core.GetTotalAtoms(core.GetMolIdOfSkObj(core.GetSkObjId(copy, 1))), 14);
  EXPECT_EQ(core.CopySketch(987654), 0);
  core.LayoutChiralFlag(copy);
  double left = 0, top = 0, right = 0, bottom = 0;
  core.GetSketchBoundingBox(copy, &left, &top, &right, &bottom);
  EXPECT_LT(left, right);
  EXPECT_LT(top, bottom);

  int32_t count = 0;
  const int32_t buffer = core.WriteSystemMetafileToBuffer(-copy, &count);
  ASSERT_GT(buffer, 0);
  ASSERT_GT(count, 16 + 18);
  int32_t length = 0;
  HGLOBAL block = core.PLBuffIDToHandle(buffer, &length, "QELMetafile");
  ASSERT_NE(block, static_cast<HGLOBAL>(0));
  ASSERT_EQ(length, count);
  const uint8_t* bytes = static_cast<const uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  int32_t header[4];
  memcpy(header, bytes, sizeof header);
  EXPECT_EQ(header[0], MM_ANISOTROPIC);
  EXPECT_GT(header[1], 0);
  EXPECT_GT(header[2], 0);
  // Records after the 16-byte picture header and the 18-byte metafile
  // header: caffeine's 15 bonds become lines, none of them at the origin.
  int lines = 0, atOrigin = 0, texts = 0;
  std::vector<int> fontHeights;
  for (size_t at = 16 + 18; at + 6 <= static_cast<size_t>(length);) {
    uint32_t words = 0;
    uint16_t function = 0;
    memcpy(&words, bytes + at, 4);
    memcpy(&function, bytes + at + 4, 2);
    if (words < 3) break;
    if (function == META_LINETO && at + 10 <= static_cast<size_t>(length)) {
      int16_t y = 0, x = 0;
      memcpy(&y, bytes + at + 6, 2);
      memcpy(&x, bytes + at + 8, 2);
      ++lines;
      if (x == 0 && y == 0) ++atOrigin;
    }
    if (function == META_CREATEFONTINDIRECT && at + 8 <= static_cast<size_t>(length)) {
      int16_t height = 0;
      memcpy(&height, bytes + at + 6, 2);
      fontHeights.push_back(height < 0 ? -height : height);
    }
    if (function == META_TEXTOUT || function == META_EXTTEXTOUT) ++texts;
    at += static_cast<size_t>(words) * 2;
  }
  EXPECT_GE(lines, 15);
  EXPECT_EQ(atOrigin, 0);
  // Caffeine's N and O labels are text in a font of the picture's own
  // units (1/720 inch): a label of some 10 points is about 100 high, not
  // the few units a font of screen pixels would be.
  EXPECT_GT(texts, 0);
  ASSERT_FALSE(fontHeights.empty()) << "the labels' font is recorded";
  for (int h : fontHeights) EXPECT_GT(h, 40) << "a font of picture units";
  // Played back at the picture's own size on a 96 dpi device, a label is
  // as tall as 10 point text there (some 13 pixels), not a speck.
  HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(length - 16), bytes + 16);
  ASSERT_NE(mf, static_cast<HMETAFILE>(0));
  HDC screen = GetDC(0);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bits = CreateCompatibleBitmap(screen, 400, 400);
  HGDIOBJ old = SelectObject(dc, bits);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportExtEx(dc, header[1] * 96 / 2540, header[2] * 96 / 2540, nullptr);
  struct Played {
    std::vector<int> labelPixels;
  } played;
  EnumMetaFile(dc, mf, [](HDC hdc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data) -> int {
    PlayMetaFileRecord(hdc, table, record, static_cast<UINT>(objects));
    if (record->rdFunction == META_TEXTOUT || record->rdFunction == META_EXTTEXTOUT) {
      TEXTMETRICA tm{};
      GetTextMetricsA(hdc, &tm);
      POINT p[2] = {{0, 0}, {0, tm.tmHeight}};
      LPtoDP(hdc, p, 2);
      reinterpret_cast<Played*>(data)->labelPixels.push_back(std::abs(p[1].y - p[0].y));
    }
    return 1;
  }, reinterpret_cast<LPARAM>(&played));
  SelectObject(dc, old);
  DeleteObject(bits);
  DeleteDC(dc);
  ReleaseDC(0, screen);
  DeleteMetaFile(mf);
  ASSERT_FALSE(played.labelPixels.empty());
  for (int px : played.labelPixels) {
    EXPECT_GE(px, 8) << "a label played at its size";
    EXPECT_LE(px, 30);
  }
  GlobalUnlock(block);
  GlobalFree(block);
  core.DeleteBuffer(buffer);
  core.DeleteSketch(copy);
  core.PopDb();
  core.CloseDb(db);
  core.ReleaseServer();
}

TEST_F(ContainerMainRoad, TheScriptRunsTheMainJobsForm) {
  std::string out = Scratch("out.txt");
  FILE* f = fopen(out.c_str(), "w");
  ASSERT_NE(f, nullptr);
  ContainerScript script(form_.get(), f);
  std::string text = "place QELDB.QELDBControl.1 DB1\n"
                     "set DB1 Database \"" + database_ + "\"\n"
                     "set DB1 DataControlName Box1\n"
                     "place QELBox.QelBoxCtrl.1 Box1\nset Box1 DBControlName DB1\nset Box1 FieldName ID\n"
                     "set Box1 SameRecordName Box2\nset Box1 NextRecordName Box3\n"
                     "place QELBox.QelBoxCtrl.1 Box2\nset Box2 DBControlName DB1\nset Box2 FieldName SOURCE\n"
                     "place QELBox.QelBoxCtrl.1 Box3\nset Box3 DBControlName DB1\nset Box3 FieldName ID\n"
                     "# a text query with two hits\n"
                     "set DB1 QueryString \"ID > 1\"\ncall DB1 Search\nwalk Box1 Box2 Box3\n";
  bool ok = script.RunAll(text);
  EXPECT_FALSE(script.Run("set Nobody Name x"));
  EXPECT_FALSE(script.Run("set DB1 QueryString \"open"));
  fclose(f);
  EXPECT_TRUE(ok);
  std::string printed;
  ASSERT_TRUE(voka::ReadWholeFile(out, &printed, 1 << 16));
  EXPECT_NE(printed.find("DB1.Search() = True\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("2 hits\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("hit 1:  Box1 = \"2\"  Box2 = \"samples\"  Box3 = \"3\"\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("hit 2:  Box1 = \"3\"  Box2 = \"samples\"  Box3 = \"\"\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("error: no control named Nobody"), std::string::npos);
  EXPECT_NE(printed.find("error: unterminated quote"), std::string::npos);
}

}  // namespace
}  // namespace testcontainer

