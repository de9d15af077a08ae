// The form-box module: registration and its removal, creation by ProgID,
// the persisted property set and the box's link after the box is gone.
#include "controls/common/link_calls.h"
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_form_link.h"
#include "controls/qelbox/box_ids.h"
#include "controls/qelbox/qelbox_module.h"
#include "controls/common/tests/member_ids.h"
#include "platform/com_activation.h"
#include "platform/registry.h"
#include "platform/tests/scratch_home.h"
#include "platform/typelib.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const VokaModuleExport kExports[] = {
    {"DllGetClassObject", 0, reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&DllGetClassObject))},
};
// The static library stands in for the module beside the program.
struct RegisterModule {
  RegisterModule() { VokaRegisterBuiltinModule("qelbox", kExports, 1); }
} const kRegisterModule;

std::string Value(const std::string& key) {
  char buf[300] = {};
  LONG size = sizeof buf;
  if (RegQueryValue(HKEY_CLASSES_ROOT, key.c_str(), buf, &size) != ERROR_SUCCESS) return "<none>";
  return buf;
}

constexpr char kClsidKey[] = "CLSID\\{2FA1F50F-E754-101B-8BA0-0020AF04BB6D}";
constexpr char kLibKey[] = "TypeLib\\{2FA1F512-E754-101B-8BA0-0020AF04BB6D}";

class BoxModule : public ScratchHome {};

TEST_F(BoxModule, RegistersAndUnregistersWithoutTrace) {
  ASSERT_EQ(DllRegisterServer(), S_OK);
  EXPECT_EQ(Value(kClsidKey), "QEL Form Box Control");
  EXPECT_EQ(Value(std::string(kClsidKey) + "\\MiscStatus\\1"), "131473");
  EXPECT_EQ(Value(std::string(kClsidKey) + "\\ProgID"), "QELBox.QelBoxCtrl.1");
  EXPECT_EQ(Value(std::string(kClsidKey) + "\\InprocServer32"), "libqelbox.so");
  EXPECT_EQ(Value(std::string(kClsidKey) + "\\Version"), "1.30");
  EXPECT_EQ(Value("QELBox.QelBoxCtrl.1\\CLSID"), "{2FA1F50F-E754-101B-8BA0-0020AF04BB6D}");
  EXPECT_EQ(Value(std::string(kLibKey) + "\\1.1e"), "QELBoxLib");
  EXPECT_EQ(Value(std::string(kLibKey) + "\\1.1e\\HELPDIR"), "");  // no help folder
  // The four property pages.
  EXPECT_EQ(Value("CLSID\\{F6419F22-5029-11CE-8E00-444553540000}"), "QEL Form Box General");
  EXPECT_EQ(Value("CLSID\\{9A533380-45EE-11CE-8E00-444553540000}"), "OCXNames");
  EXPECT_EQ(Value("CLSID\\{F3D30560-5EA9-11CE-AE13-0020AF04BB6D}"), "QEL Form Box Formatting");
  EXPECT_EQ(Value("CLSID\\{2FA1F513-E754-101B-8BA0-0020AF04BB6D}"), "QEL Form Box Chemistry");

  // A container creates the box by its ProgID.
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELBox.QelBoxCtrl.1", &clsid), S_OK);
  IDispatch* box = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&box)), S_OK);
  EXPECT_EQ(qelbox::LiveBoxCount(), 1);
  // A container finds the box's interfaces by these ids in the library.
  ITypeLib* lib = nullptr;
  ASSERT_EQ(LoadRegTypeLib(qelbox::kBoxTypeLibId, 1, 30, 0, &lib), S_OK);
  for (const auto& [index, iid] : {std::pair<UINT, const char*>{0, "{38753DA0-EADC-101B-A669-444553540000}"},
                                   {1, "{38753DA1-EADC-101B-A669-444553540000}"}}) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(lib->GetTypeInfo(index, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    char text[40] = {};
    StringFromGUID2A(attr->guid, text, sizeof text);
    EXPECT_STREQ(text, iid);
    info->ReleaseTypeAttr(attr);
    info->Release();
  }
  lib->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
  box->Release();
  EXPECT_EQ(DllCanUnloadNow(), S_OK);

  ASSERT_EQ(DllUnregisterServer(), S_OK);
  EXPECT_EQ(Value(kClsidKey), "<none>");
  EXPECT_EQ(Value("QELBox.QelBoxCtrl.1"), "<none>");
  EXPECT_EQ(Value(kLibKey), "<none>");
  EXPECT_EQ(Value("CLSID\\{9A533380-45EE-11CE-8E00-444553540000}"), "<none>");
  EXPECT_EQ(DllUnregisterServer(), SELFREG_E_TYPELIB);  // nothing left to remove
}

TEST_F(BoxModule, AFailingTypeLibraryStepWritesNoClass) {
  VokaUnregisterResources(qelbox::TypeLibResourceForTest());
  EXPECT_EQ(DllRegisterServer(), static_cast<HRESULT>(0x80040200u));
  VokaRegisterResources("qelbox", qelbox::TypeLibResourceForTest(), 1);
  EXPECT_EQ(Value(kClsidKey), "<none>");
  EXPECT_EQ(Value("QELBox.QelBoxCtrl.1"), "<none>");
}

// A box whose core cannot be reached: "vokabase32" is not registered here.
CVOKACtrl* NewBox() {
  CVOKACtrl* box = nullptr;
  EXPECT_EQ(DllGetClassObject(qelbox::kBoxClsid, IID_IClassFactory, reinterpret_cast<void**>(&box)), S_OK);
  IClassFactory* factory = reinterpret_cast<IClassFactory*>(box);
  IDispatch* made = nullptr;
  factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&made));
  return static_cast<CVOKACtrl*>(made);
}

// The box describes itself from the registered library: nothing before
// registration, the dispatch interface after it.
TEST_F(BoxModule, TheBoxsTypeInformationComesFromTheRegisteredLibrary) {
  CVOKACtrl* box = NewBox();
  ITypeInfo* info = reinterpret_cast<ITypeInfo*>(box);
  EXPECT_TRUE(FAILED(box->GetTypeInfo(0, 0, &info)));
  EXPECT_EQ(info, nullptr);
  ASSERT_EQ(DllRegisterServer(), S_OK);
  ASSERT_EQ(box->GetTypeInfo(0, 0, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_TRUE(IsEqualGUID(attr->guid, qelbox::kBoxDispatchIid));
  EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
  info->ReleaseTypeAttr(attr);
  info->Release();
  ASSERT_EQ(DllUnregisterServer(), S_OK);
  box->Release();
}

// A script binds by name, a compiled container by the library's ids: both
// must give every member its documented id, or a call reaches another
// property.
TEST_F(BoxModule, EveryMemberHasItsDocumentedIdInTheBoxAndInItsLibrary) {
  const std::vector<testcore::MemberId> kIds = {
      {1, "FieldName"},         {2, "FieldType"},          {3, "ScaleType"},          {4, "Query"},
      {5, "DataOrQuery"},       {6, "CursorIndex"},        {7, "CursorContext"},      {8, "QueryHighlight"},
      {9, "QueryHighlightColor"}, {10, "Hydrogens"},       {11, "AtomNumbers"},       {12, "RxnCenter"},
      {13, "TotRecords"},       {14, "MoleculeFont"},      {15, "TextFont"},          {16, "Alignment"},
      {17, "TextWrap"},         {18, "CopyOK"},            {19, "PasteOK"},           {20, "StdBondLength"},
      {21, "EventReturnValue"}, {22, "EventHandled"},      {23, "Data"},              {24, "FormLink"},
      {25, "EnableDataEdit"},   {26, "QueryOperator"},     {27, "Name"},              {28, "SameRecordName"},
      {29, "NextRecordName"},   {30, "ParentOfName"},      {31, "AutoPaste"},         {32, "EnableQueryEdit"},
      {33, "DBControlName"},    {34, "Debug"},             {35, "EnableDrag"},        {36, "Digits"},
      {37, "ScientificNotation"}, {38, "Data2"},           {39, "Query2"},            {40, "DisplayString"},
      {41, "DisplayStructure"}, {42, "SwapMenus"},         {43, "ScrollBarWidth"},    {44, "AllowScrollBars"},
      {45, "VB3StyleEvents"},   {46, "NavigationButtons"}, {47, "Formula"},           {48, "MolWt"},
      {49, "FieldNumber"},      {50, "OrientStructureToQuery"}, {51, "PackedCT"},     {52, "ApplicationName"},
      {53, "OleAutomationProgID"}, {54, "DeferExternalLinking"}, {55, "Paste"},       {56, "Copy"},
      {57, "Cut"},              {58, "Layout"},            {59, "StartDragDrop"},     {60, "EditData"},
      {61, "CancelEditData"},   {62, "Fetch"},             {63, "Clear"},             {-550, "Refresh"},
      {-501, "BackColor"},      {-504, "BorderStyle"},     {-513, "ForeColor"},       {-515, "hWnd"},
      {-552, "AboutBox"},
  };
  // As a container: register, make the box by its ProgID, bind.
  ASSERT_EQ(DllRegisterServer(), S_OK);
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgIDA("QELBox.QelBoxCtrl.1", &clsid), S_OK);
  IDispatch* box = nullptr;
  ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&box)), S_OK);
  testcore::ExpectMemberIds(box, kIds);
  box->Release();
  ASSERT_EQ(DllUnregisterServer(), S_OK);
}

TEST_F(BoxModule, ANewBoxHasTheResetValuesNotTheStoredDefaults) {
  CVOKACtrl* box = NewBox();
  EXPECT_EQ(box->state().scaleType, 1);
  EXPECT_TRUE(box->state().queryHighlight);
  EXPECT_EQ(box->state().fieldNumber, -1);
  EXPECT_EQ(box->state().dbId, -1);
  EXPECT_EQ(box->state().applicationName, "QEL Form Box Control");
  box->Release();
}

TEST_F(BoxModule, APropertySetRoundTripsAtTheCurrentVersion) {
  CVOKACtrl* box = NewBox();
  CVOKACtrl::State& s = box->state();
  s.fieldName = "Name";
  s.scaleType = 2;
  s.dataOrQuery = false;
  s.textFont.name = "Courier";
  s.textFont.italic = true;
  s.stdBondLength = 0.45;
  s.sameRecordName = "Box2";
  s.scrollBarWidth = 21;
  s.navigationButtons = 3;
  s.orientToQuery = true;
  s.deferExternalLinking = true;
  CPropExchange save(qelbox::kBoxVersion);
  ASSERT_TRUE(box->DoPropExchange(&save));
  CVOKACtrl* other = NewBox();
  CPropExchange load(save.bytes().data(), save.bytes().size(), false);
  EXPECT_EQ(load.GetVersion(), 0x1001Eu);
  ASSERT_TRUE(other->DoPropExchange(&load));
  const CVOKACtrl::State& t = other->state();
  EXPECT_EQ(t.fieldName, "Name");
  EXPECT_EQ(t.scaleType, 2);
  EXPECT_FALSE(t.dataOrQuery);
  EXPECT_EQ(t.currentHolder, 0);
  EXPECT_TRUE(t.textFont == s.textFont);
  EXPECT_EQ(t.stdBondLength, 0.45);
  EXPECT_EQ(t.sameRecordName, "Box2");
  EXPECT_EQ(t.scrollBarWidth, 21);
  EXPECT_EQ(t.navigationButtons, 3);
  EXPECT_TRUE(t.orientToQuery);
  EXPECT_TRUE(t.deferExternalLinking);
  EXPECT_TRUE(t.linkingPending);
  // Every cut of the set is refused or read as far as it goes, never past it.
  for (size_t n = 0; n < save.bytes().size(); n += 7) {
    CVOKACtrl* cut = NewBox();
    CPropExchange px(save.bytes().data(), n, false);
    cut->DoPropExchange(&px);
    cut->Release();
  }
  box->Release();
  other->Release();
}

// A set as version 0x10004 stored it: DataOrQuery twice, no scroll bar
// values, no navigation buttons.
std::vector<uint8_t> OldSet(bool first, bool second) {
  CPropExchange px(0x10004);
  int32_t l = 0;
  int16_t sh = 0;
  bool b = false;
  double d = 0.3;
  std::string s;
  VokaFontDesc f;
  px.Long("BackColor", &l, 0);
  px.Long("ForeColor", &l, 0);
  px.Short("BorderStyle", &sh, 0);
  s = "ID";
  px.String("FieldName", &s, "");
  for (const char* n : {"ScaleType", "Hydrogens", "AtomNumbers", "RxnCenter"}) px.Long(n, &l, 0);
  px.Bool("DataOrQuery", &first, true);
  px.Bool("DataOrQuery", &second, true);
  px.Bool("QueryHighlight", &b, false);
  px.Long("QueryHighlightColor", &l, 0);
  px.Font("TextFont", &f, f);
  px.Font("MoleculeFont", &f, f);
  px.Long("Alignment", &l, 0);
  px.Bool("TextWrap", &b, true);
  px.Double("StdBondLength", &d, 0.3);
  for (const char* n : {"EnableDataEdit", "EnableQueryEdit", "AutoPaste"}) px.Bool(n, &b, false);
  s.clear();
  for (const char* n : {"QueryOperator", "Name", "SameRecordName", "NextRecordName", "ParentOfName", "DBControlName"})
    px.String(n, &s, "");
  px.Bool("EnableDrag", &b, true);
  px.Long("Digits", &l, 2);
  px.Bool("ScientificNotation", &b, false);
  px.Bool("SwapMenu", &b, true);
  s = "Old App";
  px.String("ApplicationName", &s, "");
  px.Bool("DeferExternalLinking", &b, false);
  return px.bytes();
}

TEST_F(BoxModule, AnOldSetCarriesDataOrQueryTwiceAndTheSecondWins) {
  for (bool second : {true, false}) {
    std::vector<uint8_t> bytes = OldSet(!second, second);
    CVOKACtrl* box = NewBox();
    box->state().scrollBarWidth = 19;  // not in the set: kept
    CPropExchange px(bytes.data(), bytes.size(), false);
    ASSERT_TRUE(box->DoPropExchange(&px));
    EXPECT_EQ(box->state().dataOrQuery, second);
    EXPECT_EQ(box->state().fieldName, "ID");
    EXPECT_EQ(box->state().scrollBarWidth, 19);
    EXPECT_EQ(box->state().applicationName, "Old App");
    box->Release();
  }
}

// A set older than the scroll bar values leaves a new box with the system's
// scroll bar width; a newer set without the value reads the stored
// default.
TEST_F(BoxModule, TheScrollBarWidthOfAnOldSetIsTheSystemsAndOfANewSetItsStoredDefault) {
  std::vector<uint8_t> bytes = OldSet(true, true);
  CVOKACtrl* box = NewBox();
  CPropExchange px(bytes.data(), bytes.size(), false);
  ASSERT_TRUE(box->DoPropExchange(&px));
  EXPECT_EQ(box->state().scrollBarWidth, GetSystemMetrics(SM_CXVSCROLL));
  box->Release();
  CPropExchange bag(qelbox::kBoxVersion);
  std::string name = "Box7";
  bag.String("Name", &name, "");
  box = NewBox();
  CPropExchange load(bag.bytes().data(), bag.bytes().size(), true);
  box->DoPropExchange(&load);
  EXPECT_EQ(box->state().scrollBarWidth, 17);
  box->Release();
}

TEST_F(BoxModule, APropertyBagIsReadByNameInAnyOrder) {
  CPropExchange bag(qelbox::kBoxVersion);
  std::string name = "Box7", field = "Name";
  int32_t scale = 3;
  bag.String("Name", &name, "");
  bag.Long("ScaleType", &scale, 0);
  bag.String("FieldName", &field, "");
  CVOKACtrl* box = NewBox();
  CPropExchange load(bag.bytes().data(), bag.bytes().size(), true);
  ASSERT_TRUE(box->DoPropExchange(&load));
  EXPECT_EQ(box->state().name, "Box7");
  EXPECT_EQ(box->state().fieldName, "Name");
  EXPECT_EQ(box->state().scaleType, 3);
  EXPECT_EQ(box->state().digits, 2);  // absent: the stored default
  // Read as a stream the same items are out of order: a format error, and
  // what was not read keeps its value.
  CVOKACtrl* other = NewBox();
  CPropExchange stream(bag.bytes().data(), bag.bytes().size(), false);
  EXPECT_FALSE(other->DoPropExchange(&stream));
  EXPECT_EQ(other->state().fieldName, "");
  EXPECT_EQ(other->state().scaleType, 1);
  // A value of the wrong kind is refused in a bag too.
  CPropExchange wrong(qelbox::kBoxVersion);
  int32_t notText = 5;
  wrong.Long("FieldName", &notText, 0);
  CPropExchange badBag(wrong.bytes().data(), wrong.bytes().size(), true);
  EXPECT_FALSE(other->DoPropExchange(&badBag));
  box->Release();
  other->Release();
}

TEST_F(BoxModule, PropertiesByNameAndALinkThatOutlivesItsBox) {
  CVOKACtrl* box = NewBox();
  const OLECHAR name[] = {'n', 'a', 'm', 'e', 0};
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name)};
  DISPID id = 0;
  ASSERT_EQ(box->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  EXPECT_EQ(id, 27);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = VokaSysAllocStringA("Box1");
  DISPPARAMS put{&v, nullptr, 1, 0};
  EXPECT_EQ(box->Invoke(27, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
  VariantClear(&v);
  EXPECT_EQ(box->state().name, "Box1");
  EXPECT_TRUE(box->modified());
  VARIANT r;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(box->Invoke(7, IID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr),
            static_cast<HRESULT>(0x800A017Fu));  // CursorContext is read-only

  // The box is not connected here, so it has no link; give it the core of a
  // connected box by hand and drop the box while the link is held.
  CBoxFormLink* link = new CBoxFormLink(box);
  link->AddRef();
  EXPECT_TRUE(LinkSetDBID(link, 4));
  EXPECT_EQ(box->state().dbId, 4);
  link->ForgetBox();
  box->Release();
  EXPECT_TRUE(LinkSetDBID(link, 5));  // reaches nothing
  EXPECT_TRUE(LinkDataFill(link, 5, 1, 1, 0));
  link->Release();
  (void)r;
  (void)none;
}

}  // namespace
