// The database control's and the form box's methods that only the core
// serves, against the real core "vokabase32": molfiles and rxnfiles read
// into sketches, the search filter, hit lists written and read back, and
// structures moved in and out as packed bytes. The database: Root 0, ID 1,
// Name 2, Samples 3 with Yield 4 under it, MOL 5.
#include "controls/common/server_method_table.h"
#include "controls/qelbox/packed_ct.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/model/sketch.h"
#include "vokalib/automation/tests/real_core_form.h"
#include "vokalib/ds/ds_definition.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr DISPID kPackedCT = 51;

std::string Sample(const char* name) { return std::string(VOKA_SOURCE_ROOT) + "/samples/" + name; }

class RealCoreMethods : public RealCoreForm {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    MakeDatabase();
    PlaceDatabaseControl(path_);
    control_->SetDataControlName("Box1");
    yield_ = PlaceBox("Box1", "Samples>Yield");
    mol_ = PlaceBox("Box2", "MOL");
    yield_->SetSameRecordName("Box2");
  }
  void TearDown() override {
    for (CVOKACtrl* box : {yield_, mol_})
      if (box != nullptr) box->Release();
    RealCoreForm::TearDown();
  }

  // Record ID 1 "a" has samples of yield 30 and 70 and aspirin; ID 2 "b"
  // one sample of 20 and no structure.
  void MakeDatabase() {
    path_ = Scratch("samples.db");
    DSInit(10, nullptr);
    int32_t h = WSCreateOpen(path_.c_str(), nullptr);
    ASSERT_GE(h, 0);
    ASSERT_EQ(WSCreateAddField(h, "Root", 8, 0, -1, -1), 0);
    ASSERT_EQ(WSCreateAddField(h, "ID", 3, 0, 0, -1), 1);
    ASSERT_EQ(WSCreateAddField(h, "Name", 1, 20, 0, -1), 2);
    ASSERT_EQ(WSCreateAddField(h, "Samples", 8, 0, 0, -1), 3);
    ASSERT_EQ(WSCreateAddField(h, "Yield", 4, 0, 3, -1), 4);
    ASSERT_EQ(WSCreateAddField(h, "MOL", 9, 0, 0, -1), 5);
    ASSERT_EQ(WSCreateClose(h), 1);
    int32_t db = DSOpen(path_.c_str());
    ASSERT_GE(db, 1);
    FILE* f = fopen(Sample("aspirin.mol").c_str(), "r");
    ASSERT_NE(f, nullptr);
    Sketch* aspirin = ReadMolfileStream(f, 1);
    fclose(f);
    ASSERT_NE(aspirin, nullptr);
    struct Record {
      int32_t id;
      const char* name;
      std::vector<double> yields;
      Sketch* mol;
    } records[] = {{1, "a", {30, 70}, aspirin}, {2, "b", {20}, nullptr}};
    for (const Record& r : records) {
      ASSERT_EQ(DSSetCursorContext(0), 1);
      ASSERT_EQ(DSNewEntry(), 1);
      ASSERT_EQ(DSPutField(1, &r.id, sizeof r.id), 1);
      ASSERT_EQ(DSPutField(2, r.name, -1), 1);
      if (r.mol != nullptr) {
        ASSERT_EQ(DSPutField(5, r.mol, -1), 1);
      }
      for (double y : r.yields) {
        ASSERT_EQ(DSSetCursorContext(3), 1);
        ASSERT_EQ(DSNewEntry(), 1);
        ASSERT_EQ(DSPutField(4, &y, sizeof y), 1);
      }
      ASSERT_EQ(DSFlushPendingUpdates(nullptr), 1);
    }
    DisposeSketch(aspirin);
    DSClose(db);
    DSEnd();
  }

  HRESULT Invoke(IDispatch* object, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    // Arguments travel last first.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                      static_cast<UINT>(reversed.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    return object->Invoke(id, IID_NULL, 0, flags, &params, result, nullptr, nullptr);
  }
  static VARIANT Text(const std::string& text) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = VokaSysAllocStringA(text.c_str());
    return v;
  }
  static VARIANT Flag(bool on) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BOOL;
    v.boolVal = on ? VARIANT_TRUE : VARIANT_FALSE;
    return v;
  }
  // A database control method with a boolean or long answer.
  LONG Call(DISPID id, std::vector<VARIANT> args) {
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(Invoke(control_, id, DISPATCH_METHOD, args, &r), S_OK) << id;
    for (VARIANT& a : args) VariantClear(&a);
    return r.vt == VT_BOOL ? (r.boolVal != 0 ? 1 : 0) : r.lVal;
  }
  void PutFilter(bool on) {
    VARIANT r;
    VariantInit(&r);
    ASSERT_EQ(Invoke(control_, 5, DISPATCH_PROPERTYPUT, {Flag(on)}, &r), S_OK);
  }
  bool Search(const std::string& query) {
    control_->state().queryString = query;
    return control_->Search();
  }
  std::vector<uint8_t> PackedCT(CVOKACtrl* box) {
    VARIANT v;
    VariantInit(&v);
    EXPECT_EQ(Invoke(box, kPackedCT, DISPATCH_PROPERTYGET, {}, &v), S_OK);
    std::vector<uint8_t> bytes;
    if (v.vt == (VT_ARRAY | VT_UI1) && v.parray != nullptr) {
      void* data = nullptr;
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(v.parray, 1, &lo);
      SafeArrayGetUBound(v.parray, 1, &hi);
      if (SUCCEEDED(SafeArrayAccessData(v.parray, &data))) {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes.assign(p, p + (hi - lo + 1));
        SafeArrayUnaccessData(v.parray);
      }
    }
    VariantClear(&v);
    return bytes;
  }
  void PutPackedCT(CVOKACtrl* box, const std::vector<uint8_t>& bytes) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    ASSERT_TRUE(SUCCEEDED(SafeArrayAccessData(v.parray, &data)));
    memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(v.parray);
    VARIANT r;
    VariantInit(&r);
    EXPECT_EQ(Invoke(box, kPackedCT, DISPATCH_PROPERTYPUT, {v}, &r), S_OK);
    VariantClear(&v);
  }

  std::string path_;
  CVOKACtrl* yield_ = nullptr;
  CVOKACtrl* mol_ = nullptr;
};

TEST_F(RealCoreMethods, AMolfileAndAnRxnfileBecomeSketchesOfTheCore) {
  BSTR name = VokaSysAllocStringA(""), comments = VokaSysAllocStringA("");
  VARIANT nameRef, commentsRef;
  VariantInit(&nameRef);
  VariantInit(&commentsRef);
  nameRef.vt = commentsRef.vt = VT_BSTR | VT_BYREF;
  nameRef.pbstrVal = &name;
  commentsRef.pbstrVal = &comments;
  LONG mol = Call(28, {Text(Sample("aspirin.mol")), nameRef, commentsRef});
  EXPECT_GT(mol, 0);
  char text[64] = "";
  VokaBstrToAnsi(name, text, sizeof text);
  EXPECT_STREQ(text, "aspirin");
  SysFreeString(name);
  SysFreeString(comments);
  LONG rxn = Call(29, {Text(Sample("mapped-reaction.rxn"))});
  EXPECT_GT(rxn, 0);
  EXPECT_NE(rxn, mol);
  EXPECT_TRUE(control_->client()->IsSketchReaction(rxn));
  EXPECT_TRUE(control_->client()->IsSketchMolecule(mol));
  // A file that is no rxnfile, and one that is not there, give 0.
  std::string junk = Scratch("junk.rxn");
  FILE* f = fopen(junk.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fputs("no reaction here\n", f);
  fclose(f);
  EXPECT_EQ(Call(29, {Text(junk)}), 0);
  EXPECT_EQ(Call(29, {Text(Scratch("none.rxn"))}), 0);
  control_->client()->DeleteSketch(mol);
  control_->client()->DeleteSketch(rxn);
}

TEST_F(RealCoreMethods, TheFilterDecidesWhichSamplesAHitShows) {
  // Filtered: the hit shows the sample that met the query.
  PutFilter(true);
  ASSERT_TRUE(Search("Samples>Yield > 50"));
  EXPECT_EQ(yield_->DisplayString(), "70.00");
  // Unfiltered: the record's first sample.
  PutFilter(false);
  ASSERT_TRUE(Search("Samples>Yield > 50"));
  EXPECT_EQ(yield_->DisplayString(), "30.00");
  EXPECT_EQ(control_->client()->GetLastResult(), S_OK);
}

TEST_F(RealCoreMethods, AListWrittenAndReadBackGivesTheSameRecords) {
  ASSERT_TRUE(Search("ID > 0"));
  ASSERT_EQ(control_->client()->GetCursorMaxIndex(), 2);
  for (bool binary : {false, true}) {
    std::string file = Scratch(binary ? "hits.bin" : "hits.txt");
    ASSERT_TRUE(Search("ID = 2"));
    EXPECT_EQ(Call(26, {Text(file), Flag(binary)}), 1) << binary;  // WriteList
    ASSERT_TRUE(Search("ID = 1"));
    EXPECT_EQ(yield_->DisplayString(), "30.00");
    EXPECT_EQ(Call(25, {Text(file), Flag(binary)}), 1) << binary;  // ReadList
    // The bound boxes show the list's record: ID 2 has no structure and
    // one sample of 20.
    EXPECT_EQ(yield_->DisplayString(), "20.00") << binary;
    ASSERT_TRUE(control_->client()->PushDb(control_->state().dbId));
    EXPECT_EQ(control_->client()->GetCursorMaxIndex(), 1);
    control_->client()->PopDb();
  }
  EXPECT_EQ(Call(25, {Text(Scratch("none.txt")), Flag(false)}), 0);
}

TEST_F(RealCoreMethods, PackedBytesOfAStructureComeBackAsTheSameStructure) {
  ASSERT_TRUE(Search("ID = 1"));
  std::vector<uint8_t> bytes = PackedCT(mol_);
  ASSERT_GT(bytes.size(), 16u);
  CVOKADispatch* core = control_->client();
  // The same structure as the core reads the bytes: aspirin.
  auto sameStructure = [&](std::vector<uint8_t> other) {
    int32_t a = core->GetSketchFromCT(bytes.data(), static_cast<int32_t>(bytes.size()));
    int32_t b = core->GetSketchFromCT(other.data(), static_cast<int32_t>(other.size()));
    bool same = a > 0 && b > 0 && core->AreMoleculesEqual(a, b) && core->GetMolFormula(b) == "C9H8O4";
    core->DeleteSketch(a);
    core->DeleteSketch(b);
    return same;
  };
  // Record 2 has no structure; the bytes written give the box aspirin.
  ASSERT_TRUE(Search("ID = 2"));
  ASSERT_TRUE(PackedCT(mol_).empty());
  PutPackedCT(mol_, bytes);
  std::vector<uint8_t> shown = PackedCT(mol_);
  EXPECT_TRUE(sameStructure(shown));
  // The same sketch as an OLE object field of a database program's table.
  ASSERT_TRUE(Search("ID = 2"));
  ASSERT_TRUE(PackedCT(mol_).empty());
  PutPackedCT(mol_, packedct::MakeOleFieldForTest(bytes));
  EXPECT_TRUE(sameStructure(PackedCT(mol_)));
  // Bytes that are no sketch make none, and leave the box's structure.
  std::vector<uint8_t> junk = {0x01, 0x02, 0x03, 0x04};
  EXPECT_EQ(core->GetSketchFromCT(junk.data(), 4), 0);
  PutPackedCT(mol_, junk);
  EXPECT_TRUE(sameStructure(PackedCT(mol_)));
}

// The core's highlight-and-orient match (what a box asks of a remote
// database): a structure drawn turned and mirrored is matched, mirrored
// back and turned so that the matched atoms lie as the query's do.
TEST_F(RealCoreMethods, AMatchedStructureIsTurnedAndMirroredAsTheQueryWasDrawn) {
  CVOKADispatch* core = control_->client();
  int32_t query = core->ReadSingleMolFile(Sample("aspirin.mol").c_str());
  ASSERT_GT(query, 0);
  int32_t target = core->CopySketch(query);
  ASSERT_GT(target, 0);
  core->RotateSketch(target, 0, 0, 100);
  core->FlipSketch(target, 0, 0, 1);
  struct Point {
    double x = 0, y = 0;
  };
  auto at = [core](int32_t atom) {
    Point p;
    double z = 0;
    core->GetAtomCoords(atom, &p.x, &p.y, &z);
    return p;
  };
  auto direction = [](Point from, Point to) { return std::atan2(to.y - from.y, to.x - from.x); };
  auto area = [](Point a, Point b, Point c) { return (a.y - b.y) * (c.x - a.x) + (a.x - b.x) * (a.y - c.y); };
  // The molecules of the two sketches.
  auto molecule = [core](int32_t sketch) { return core->GetMolIdOfSkObj(core->GetSkObjId(sketch, 1)); };
  int32_t queryMol = molecule(query), targetMol = molecule(target);
  int32_t a[3] = {core->GetAtomId(queryMol, 1), core->GetAtomId(queryMol, 2), core->GetAtomId(queryMol, 3)};
  ASSERT_GT(a[2], 0);
  core->SetSSSMarkCollection(1);
  EXPECT_EQ(core->HighlightAndOrientMolecule(0, target, query), target);
  // The atoms the match paired, asked of the molecules (the turned sketch's
  // molecule read again: turning may renew its ids).
  targetMol = molecule(target);
  queryMol = molecule(query);
  for (int i = 0; i < 3; ++i) a[i] = core->GetAtomId(queryMol, i + 1);
  core->AddMolMultipleQueryInfo(targetMol, queryMol, 1);
  ASSERT_TRUE(core->MapMolToMol(0, targetMol, queryMol));
  int32_t b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = core->GetCorrespondingAtomId(targetMol, queryMol, a[i]);
    ASSERT_GT(b[i], 0) << i;
  }
  double turned = direction(at(b[1]), at(b[0])) - direction(at(a[1]), at(a[0]));
  turned = std::remainder(turned, 2 * M_PI);
  EXPECT_NEAR(turned, 0.0, 0.02);
  EXPECT_GT(area(at(a[0]), at(a[1]), at(a[2])) * area(at(b[0]), at(b[1]), at(b[2])), 0.0);
  core->RemoveMolMultipleQueryInfo(queryMol);
  core->DeleteSketch(target);
  core->DeleteSketch(query);
}

// Every method the client types by the core's table reaches the core under
// that number, and every method the controls call on the core library is
// typed: none is left to answer an empty value without a call.
TEST_F(RealCoreMethods, EveryCoreMethodOfTheClientReachesTheCore) {
  IDispatch* core = control_->client()->Server();
  ASSERT_NE(core, nullptr);
  auto lookup = [core](const char* name) {
    BSTR wide = VokaSysAllocStringA(name);
    LPOLESTR names[1] = {wide};
    DISPID id = 0;
    HRESULT hr = core->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    SysFreeString(wide);
    return SUCCEEDED(hr) ? id : DISPID(0);
  };
  size_t count = 0;
  const voka_controls::ServerMethodRow* rows = voka_controls::ServerMethodRows(&count);
  // The program-object methods the core does not offer its clients.
  const std::set<std::string> kNotOffered = {"ExecutePLObj", "ExecutePLProgram", "GetPLObjDescription",
                                             "GetPLObjIndex", "GetPLObjName", "GetPLStartupLock",
                                             "GetPLStartupProgramName", "GetTotalPLObjs", "IsPLObjLoaded",
                                             "IsPLProgramLoaded", "UnloadPLObj", "UnloadPLProgram"};
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].number == 0 || kNotOffered.count(rows[i].name) != 0) continue;
    EXPECT_EQ(lookup(rows[i].name), rows[i].number) << rows[i].name;
  }
  const char* const kCoreLibrary[] = {
      "CloseDb", "CopySketch", "DbCreateBegin", "DbCreateEnd", "DbCreateRemoteHView", "ExecuteIDQuery",
      "ExecuteMolSearch", "ExecuteQueryFromBuffer", "GetCTFromSketch", "GetCursorContext", "GetCursorIndex",
      "GetCursorMaxIndex", "GetFieldBuffer", "GetFieldFromPathName", "GetFieldInteger", "GetFieldLevel",
      "GetFieldName", "GetFieldParent", "GetFieldPathName", "GetFieldRange", "GetFieldReal", "GetFieldSibling",
      "GetFieldSketch", "GetFieldType", "GetFirstChild", "GetQueryError", "GetRemoteDBExtraInfo",
      "GetRemoteDBServiceInfo", "GetRemoteDBUserInfo", "GetSketchFromCT", "GetTotalFields",
      "HighlightAndOrientMolecule", "IsDbLocal", "IsFieldValid", "IsQueryValid", "OLSetDefaultMolFont", "OpenDb",
      "OpenDbWithFullInfo", "PopDb", "PushDb", "ReadBinaryListFile", "ReadListFile", "ReadSingleMolFile",
      "ReadSingleRxnFile", "RestoreQueryStructure", "SaveTmpQueryStructure", "SetCursorContext", "SetCursorIndex",
      "SetFilter", "SetFontOverride", "SetHviewNameInRAF", "SetRemoteDbConnection", "WriteBinaryListFile",
      "WriteListFile", "GetIdFromDbName", "GetActiveDbName", "GetHviewNameFromRAF", "GetKeyField", "GetFieldInfo",
      "SetFieldText", "GetFieldText", "SetFieldInteger", "SetFieldReal", "SetFieldRange", "GetFieldMol",
      "GetFieldRxn", "SetFieldMark", "BeginDbUpdate", "EndDbUpdate", "DeleteFieldData", "DeleteRecord",
      "NewRecordWithIndex", "ReadSDFile", "WriteSDFile", "SetFieldSketch", "SetDefaultMolFont"};
  for (const char* name : kCoreLibrary) {
    const voka_controls::ServerMethodRow* row = voka_controls::FindServerMethod(name);
    ASSERT_NE(row, nullptr) << name;
    EXPECT_NE(row->number, 0) << name << " is untyped";
    EXPECT_NE(lookup(name), 0) << name;
  }
}

}  // namespace
