// The box's property table at its edges, the change events of value writes,
// and the highlighting and orientation a new structure goes through.
#include "controls/common/tests/recording_server.h"
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "platform/connection_points.h"
#include "controls/qelbox/packed_ct.h"
#include "platform/byte_order.h"
#include "platform/ole_storage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using testcore::RecordingServer;

namespace {

class DesignForm : public IVokaClientSite {
 public:
  uintptr_t ContainerIdentity() override { return 1; }
  bool UserMode() override { return userMode; }
  std::string DisplayName() override { return std::string(); }
  bool userMode = true;
};

VARIANT Long(int32_t n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}
VARIANT Text(const char* s) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA(s);
  return v;
}
VARIANT Real(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

HRESULT Put(IDispatch* box, DISPID id, VARIANT v) {
  DISPPARAMS put{&v, nullptr, 1, 0};
  HRESULT hr = box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr);
  VariantClear(&v);
  return hr;
}
HRESULT Get(IDispatch* box, DISPID id, VARIANT* out) {
  VariantInit(out);
  return box->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, nullptr, out, nullptr, nullptr);
}
int32_t GetLong(IDispatch* box, DISPID id) {
  VARIANT v;
  Get(box, id, &v);
  VARIANT l;
  VariantInit(&l);
  VariantChangeType(&l, &v, 0, VT_I4);
  VariantClear(&v);
  return l.lVal;
}
std::string GetText(IDispatch* box, DISPID id) {
  VARIANT v;
  Get(box, id, &v);
  std::string out = testcore::Text(v);
  VariantClear(&v);
  return out;
}

// A box without a core: values are kept as text.
struct Box {
  CVOKACtrl* box = new CVOKACtrl;
  Box() { box->AddRef(); }
  ~Box() { box->Release(); }
};

TEST(BoxProperties, OutOfRangeWritesAreIgnoredWithoutAnError) {
  Box b;
  struct Case {
    DISPID id;
    int32_t value;
    int32_t kept;
  } cases[] = {{3, 4, 1}, {3, -1, 1}, {3, 0, 0},  {10, 4, 0}, {10, 3, 3}, {11, 3, 0},
               {11, 2, 2}, {12, 4, 0}, {2, 16, -1}, {2, 0, -1}, {2, 15, 15}};
  for (const Case& c : cases) {
    EXPECT_EQ(Put(b.box, c.id, Long(c.value)), S_OK) << c.id;
    EXPECT_EQ(GetLong(b.box, c.id), c.kept) << c.id << " " << c.value;
  }
  // With a field name, FieldType writes are ignored altogether.
  EXPECT_EQ(Put(b.box, 1, Text("Name")), S_OK);
  b.box->state().fieldType = 2;
  EXPECT_EQ(Put(b.box, 2, Long(4)), S_OK);
  EXPECT_EQ(GetLong(b.box, 2), 2);

  VARIANT v;
  EXPECT_EQ(Get(b.box, 41, &v), S_OK);  // DisplayStructure: always nothing
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(GetText(b.box, 47), "");  // Formula without a sketch
  EXPECT_EQ(Get(b.box, 48, &v), S_OK);
  EXPECT_EQ(v.dblVal, 0.0);
  EXPECT_EQ(Put(b.box, 47, Text("C6H6")), static_cast<HRESULT>(0x800A017Fu));  // read-only
  EXPECT_EQ(Put(b.box, 20, Real(0.5)), S_OK);
  EXPECT_EQ(Get(b.box, 20, &v), S_OK);
  EXPECT_EQ(v.dblVal, 0.5);
}

// A script that names a method's parameters gets the method's id and hears
// that the parameter names are unknown (arguments go by position).
TEST(BoxProperties, ParameterNamesAreUnknown) {
  Box b;
  std::u16string method = u"Fetch", param = u"refresh";
  LPOLESTR names[] = {reinterpret_cast<LPOLESTR>(method.data()), reinterpret_cast<LPOLESTR>(param.data())};
  DISPID ids[2] = {7, 7};
  EXPECT_EQ(b.box->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], 62);
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
  EXPECT_EQ(b.box->GetIDsOfNames(IID_NULL, names, 1, 0, ids), S_OK);
}

TEST(BoxProperties, DesignModeRulesForRunTimeOnlyAndScrollBarWidth) {
  Box b;
  DesignForm form;
  b.box->SetClientSite(&form);
  EXPECT_EQ(Put(b.box, 43, Long(20)), S_OK);  // user mode: ignored
  EXPECT_EQ(GetLong(b.box, 43), GetSystemMetrics(SM_CXVSCROLL));
  form.userMode = false;
  EXPECT_EQ(Put(b.box, 43, Long(20)), S_OK);
  EXPECT_EQ(GetLong(b.box, 43), 20);
  VARIANT v;
  for (DISPID runTimeOnly : {2, 13, 18, 19, 40})
    EXPECT_EQ(Get(b.box, runTimeOnly, &v), static_cast<HRESULT>(0x800A018Au)) << runTimeOnly;
  EXPECT_EQ(Put(b.box, 53, Text("")), S_OK);  // keeps the old ProgID
  form.userMode = true;
  EXPECT_EQ(GetText(b.box, 53), "vokabase32");
}

TEST(BoxProperties, DataTwoCountsOnlyForRanges) {
  Box b;
  b.box->state().fieldType = 4;
  EXPECT_EQ(Put(b.box, 23, Real(1.5)), S_OK);
  EXPECT_EQ(Put(b.box, 38, Real(2.5)), S_OK);
  VARIANT v;
  Get(b.box, 38, &v);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(b.box->DisplayString(), "1.50");
  b.box->state().fieldType = 5;
  EXPECT_EQ(Put(b.box, 23, Real(1.5)), S_OK);
  EXPECT_EQ(Put(b.box, 38, Real(2.5)), S_OK);
  EXPECT_EQ(b.box->DisplayString(), "1.50 - 2.50");
}

// The container's events: DataChanged writes Data again.
class Container final : public testcore::EventSink {
 public:
  explicit Container(CVOKACtrl* box) : box_(box) {}
  void OnEvent(DISPID id, DISPPARAMS*) override {
    ++events[id];
    if (id == 3) Put(box_, 23, Text("changed in the handler"));
  }
  std::map<DISPID, int> events;

 private:
  CVOKACtrl* box_;
};

TEST(BoxProperties, DataWrittenInItsOwnChangeEventFiresNoSecondEvent) {
  Box b;
  Container events(b.box);
  DWORD cookie = 0;
  ASSERT_EQ(VokaAdvise(static_cast<IDispatch*>(b.box), qelbox::kBoxEventsIid, &events, &cookie), S_OK);
  EXPECT_EQ(Put(b.box, 23, Text("first")), S_OK);
  EXPECT_EQ(events.events[3], 1);
  EXPECT_EQ(b.box->DisplayString(), "changed in the handler");
  EXPECT_EQ(Put(b.box, 4, Text("query")), S_OK);
  EXPECT_EQ(events.events[4], 1);
  EXPECT_EQ(Put(b.box, 23, Text("again")), S_OK);
  EXPECT_EQ(events.events[3], 2);
  VokaUnadvise(static_cast<IDispatch*>(b.box), qelbox::kBoxEventsIid, cookie);
}

TEST(BoxOrientation, AQuarterTurnIsSlightlyMoreThanNinetyDegrees) {
  // 6.28 stands for two pi, as turned structures have always come out.
  EXPECT_NEAR(CVOKACtrl::TurnDegrees(M_PI / 2, 0), 90.0456, 1e-4);
  EXPECT_NEAR(CVOKACtrl::TurnDegrees(0, 0), 0.0, 1e-12);
}

// A core with atoms at fixed places: query atoms 1-3 (sketch 499) and the
// data atoms 11-13 they matched (sketch 7).
struct Atoms {
  std::map<int32_t, std::pair<double, double>> at;
  std::vector<std::string> calls;
};
Atoms* g_atoms = nullptr;

class Orientation : public ScratchHome {
 protected:
  void SetUp() override {
    ScratchHome::SetUp();
    testcore::RegisterTestCore();
    voka_controls::ResetClientModuleForTest();
    g_atoms = &atoms_;
    server_ = new RecordingServer;
    auto record = [](const char* name) {
      return [name](DISPPARAMS* p, VARIANT* r) {
        std::string call = name;
        for (UINT i = p->cArgs; i-- > 0;) {
          char n[40];
          if (p->rgvarg[i].vt == VT_R8) snprintf(n, sizeof n, " %.4f", p->rgvarg[i].dblVal);
          else snprintf(n, sizeof n, " %ld", static_cast<long>(p->rgvarg[i].lVal));
          call += n;
        }
        g_atoms->calls.push_back(call);
        testcore::SetResultLong(r, 1);
        return S_OK;
      };
    };
    for (const char* name : {"SetSSSMarkCollection", "AddMolMultipleQueryInfo", "MapMolToMol", "RotateSketch",
                             "FlipSketch", "RemoveMolMultipleQueryInfo", "HighlightAndOrientMolecule"})
      server_->Method(name, 7000 + static_cast<DISPID>(server_->methods.size()), record(name));
    server_->Method("GetRemoteDbServiceInfo", 8205);  // a 2.1 core
    server_->Method("IsDbLocal", 8075, [this](DISPPARAMS*, VARIANT* r) {
      r->vt = VT_BOOL;
      r->boolVal = local_ ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    });
    server_->Method("CopySketch", 5150, [](DISPPARAMS* p, VARIANT* r) {
      testcore::SetResultLong(r, p->rgvarg[0].lVal + 1000);
      return S_OK;
    });
    server_->Method("DeleteSketch", 5151);
    server_->Method("GetAtomId", 2075, [this](DISPPARAMS* p, VARIANT* r) {
      int32_t index = p->rgvarg[0].lVal;
      testcore::SetResultLong(r, index <= queryAtoms_ ? index : 0);
      return S_OK;
    });
    server_->Method("GetCorrespondingAtomId", 2076, [](DISPPARAMS* p, VARIANT* r) {
      testcore::SetResultLong(r, p->rgvarg[0].lVal + 10);
      return S_OK;
    });
    server_->Method("GetAtomCoords", 2077, [](DISPPARAMS* p, VARIANT*) {
      auto xy = g_atoms->at[p->rgvarg[3].lVal];
      *p->rgvarg[2].pdblVal = xy.first;
      *p->rgvarg[1].pdblVal = xy.second;
      *p->rgvarg[0].pdblVal = 0;
      return S_OK;
    });
    server_->Method("OLSetDefaultMolFont", 11909);
    box_ = new CVOKACtrl;
    box_->AddRef();
    box_->state().progId = "Voka.TestCore";
    box_->Connect();
    box_->state().fieldType = 9;
    box_->state().fieldNumber = 4;
    box_->state().orientToQuery = true;
    VARIANT q = Long(499);  // the query sketch, set directly (no copy)
    box_->queryHolderForTest().SetClient(box_->client());
    box_->queryHolderForTest().SetValues(9, &q, nullptr);
  }
  void TearDown() override {
    box_->Release();
    delete server_;
    g_atoms = nullptr;
    voka_controls::ResetClientModuleForTest();
    ScratchHome::TearDown();
  }
  std::vector<std::string> Orient(int32_t sketch) {
    atoms_.calls.clear();
    box_->HighlightAndOrient(sketch);
    return atoms_.calls;
  }
  Atoms atoms_;
  RecordingServer* server_ = nullptr;
  CVOKACtrl* box_ = nullptr;
  bool local_ = true;
  int queryAtoms_ = 3;
};

TEST_F(Orientation, TurnsTheMatchAsTheQueryWasDrawnAndMirrorsAMirrorImage) {
  // Query: a1 (0,1) above a2 (0,0), a3 (1,0) to the right. Data: b1 (1,0)
  // right of b2 (0,0), b3 (0,1): the query turned by -90 degrees.
  atoms_.at = {{1, {0, 1}}, {2, {0, 0}}, {3, {1, 0}}, {11, {1, 0}}, {12, {0, 0}}, {13, {0, -1}}};
  std::vector<std::string> calls = Orient(7);
  ASSERT_EQ(calls.size(), 5u);
  EXPECT_EQ(calls[0], "SetSSSMarkCollection 1");
  EXPECT_EQ(calls[1], "AddMolMultipleQueryInfo 7 499 1");
  EXPECT_EQ(calls[2], "MapMolToMol 4 7 499");
  EXPECT_EQ(calls[3], "RotateSketch 7 1.0000 0.0000 90.0456");
  EXPECT_EQ(calls[4], "RemoveMolMultipleQueryInfo 499");
  // The data's third atom on the other side: the turned data is mirrored
  // and turned again (the stand-in core does not move its atoms, so the
  // second turn is the first one again).
  atoms_.at[13] = {0, 1};
  calls = Orient(7);
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[4], "FlipSketch 7 1.0000 0.0000 1");
  EXPECT_EQ(calls[5], "RotateSketch 7 1.0000 0.0000 90.0456");
}

TEST_F(Orientation, TwoQueryAtomsHighlightWithoutTurningAndRemoteCoresOrientThemselves) {
  queryAtoms_ = 2;
  std::vector<std::string> calls = Orient(7);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "MapMolToMol 4 7 499");
  local_ = false;
  calls = Orient(7);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "HighlightAndOrientMolecule 4 7 499");
  box_->state().orientToQuery = false;
  calls = Orient(7);
  EXPECT_EQ(calls[2], "MapMolToMol 0 7 499");
  box_->state().queryHighlight = false;
  EXPECT_TRUE(Orient(7).empty());  // both off: stored as given
}

// A core older than 2.0 (neither probe answers) only highlights, whatever
// the orientation switch says.
TEST_F(Orientation, ACoreOlderThanTwoPointOhNeverTurns) {
  server_->methods.erase("getremotedbserviceinfo");
  box_->client()->ReleaseServer();
  ASSERT_EQ(box_->client()->ConnectToServer(), 1);
  ASSERT_FALSE(box_->client()->IsServerLevel2());
  atoms_.at = {{1, {0, 1}}, {2, {0, 0}}, {3, {1, 0}}, {11, {1, 0}}, {12, {0, 0}}, {13, {0, 1}}};
  const std::vector<std::string> calls = Orient(7);
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[2], "MapMolToMol 0 7 499");
  EXPECT_EQ(calls[3], "RemoveMolMultipleQueryInfo 499");
}

}  // namespace

namespace {

// Connecting gives the core its default molecule font: Arial, 12 points
// (in tenths), no style.
TEST_F(Orientation, ConnectingSetsTheCoresDefaultMoleculeFont) {
  int fonts = 0;
  for (const testcore::Call& c : server_->calls) {
    if (c.id != 11909) continue;
    ++fonts;
    ASSERT_EQ(c.args.size(), 3u);  // last argument first
    EXPECT_EQ(testcore::Text(c.args[2]), "Arial");
    EXPECT_EQ(c.args[1].lVal, 120);
    EXPECT_EQ(c.args[0].lVal, 0);
  }
  EXPECT_EQ(fonts, 1);
}

TEST_F(Orientation, PackedBytesSetTheDataAndBadBytesLeaveTheBoxAsItWas) {
  std::vector<size_t> unpacked;
  server_->Method("GetSketchFromSketchPtr", 11910, [&unpacked](DISPPARAMS* p, VARIANT* r) {
    unpacked.push_back(static_cast<size_t>(p->rgvarg[0].lVal));
    testcore::SetResultLong(r, 77);
    return S_OK;
  });
  server_->Method("GetSketchFromCT", 5169, [](DISPPARAMS*, VARIANT* r) {
    testcore::SetResultLong(r, 78);
    return S_OK;
  });
  box_->state().fieldType = 2;  // a text box
  box_->state().queryHighlight = false;
  box_->state().orientToQuery = false;
  auto put = [this](const std::vector<uint8_t>& bytes) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* data = nullptr;
    SafeArrayAccessData(v.parray, &data);
    if (!bytes.empty()) memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(v.parray);
    return Put(box_, 51, v);
  };
  // A packed sketch in an OLE object field: the box becomes a molecule box.
  std::vector<uint8_t> sketch(64, 0x42);
  EXPECT_EQ(put(packedct::MakeOleFieldForTest(sketch)), S_OK);
  EXPECT_EQ(box_->state().fieldType, 9);
  EXPECT_EQ(box_->dataHolderForTest().GetSketch(), 1077);  // the box's copy
  EXPECT_EQ(unpacked, std::vector<size_t>{64});
  // The same sketch in a field as another program lays it out: 20 header
  // bytes with the two name lengths at 8 and 10, the names, the OLE 1 stream.
  std::vector<uint8_t> laidOut(20, 0);
  laidOut[0] = 0x15;
  laidOut[1] = 0x1C;
  voka::PutLE16(laidOut.data() + 8, 3);
  voka::PutLE16(laidOut.data() + 10, 2);
  for (uint8_t c : {'A', 'b', '\0', 'S', '\0'}) laidOut.push_back(c);
  const std::vector<uint8_t> stream = VokaOle1StreamFromNative("Other", sketch);
  laidOut.insert(laidOut.end(), stream.begin(), stream.end());
  EXPECT_EQ(put(laidOut), S_OK);
  EXPECT_EQ(unpacked, (std::vector<size_t>{64, 64}));
  // Bytes whose lengths do not fit: nothing changes.
  std::vector<uint8_t> bad = packedct::MakeOleFieldForTest(sketch);
  bad.resize(bad.size() - 10);
  EXPECT_EQ(put(bad), S_OK);
  EXPECT_EQ(box_->dataHolderForTest().GetSketch(), 1077);
  // One byte clears the box.
  EXPECT_EQ(put({0x01}), S_OK);
  EXPECT_EQ(box_->dataHolderForTest().GetSketch(), 0);
}

}  // namespace
