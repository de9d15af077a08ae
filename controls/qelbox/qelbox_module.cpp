// The form-box module: its type library (the dispatch interface _DQelbox as
// a TYPELIB resource of the module), the class object and
// self-registration.
#include "controls/qelbox/qelbox_module.h"

#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "controls/common/control_module.h"
#include "platform/control_registration.h"


namespace qelbox {
namespace {

// Static tables describe the form box's properties, methods and events, and the module's exports
// serve and register the control from them. g_typeLib joins kMembers, kEvents and LibraryDesc into
// the type library, while ControlClass supplies the registration data with the same library id and
// version. A container reaches a box through DllGetClassObject, which answers with g_factory, and
// the factory is given NewControl to make boxes. Objects with constructors are set up in the order
// written here, so kMouse has to stand before kEvents, and kEvents before g_typeLib.
const voka_controls::TypeLibMember kMembers[] = {
    {1, "FieldName", VT_BSTR},          {2, "FieldType", VT_I4},
    {3, "ScaleType", VT_I4},            {4, "Query", VT_VARIANT},
    {5, "DataOrQuery", VT_BOOL},        {6, "CursorIndex", VT_I4},
    {7, "CursorContext", VT_I4, INVOKE_PROPERTYGET},        {8, "QueryHighlight", VT_BOOL},
    {9, "QueryHighlightColor", VT_I4},  {10, "Hydrogens", VT_I4},
    {11, "AtomNumbers", VT_I4},         {12, "RxnCenter", VT_I4},
    {13, "TotRecords", VT_I4, INVOKE_PROPERTYGET},          {14, "MoleculeFont", VT_DISPATCH},
    {15, "TextFont", VT_DISPATCH},      {16, "Alignment", VT_I4},
    {17, "TextWrap", VT_BOOL},          {18, "CopyOK", VT_BOOL, INVOKE_PROPERTYGET},
    {19, "PasteOK", VT_BOOL, INVOKE_PROPERTYGET},           {20, "StdBondLength", VT_R8},
    {21, "EventReturnValue", VT_I4},    {22, "EventHandled", VT_BOOL},
    {23, "Data", VT_VARIANT},           {24, "FormLink", VT_DISPATCH, INVOKE_PROPERTYGET},
    {25, "EnableDataEdit", VT_BOOL},    {26, "QueryOperator", VT_BSTR},
    {27, "Name", VT_BSTR},              {28, "SameRecordName", VT_BSTR},
    {29, "NextRecordName", VT_BSTR},    {30, "ParentOfName", VT_BSTR},
    {31, "AutoPaste", VT_BOOL},         {32, "EnableQueryEdit", VT_BOOL},
    {33, "DBControlName", VT_BSTR},     {34, "Debug", VT_I4},
    {35, "EnableDrag", VT_BOOL},        {36, "Digits", VT_I4},
    {37, "ScientificNotation", VT_BOOL}, {38, "Data2", VT_VARIANT},
    {39, "Query2", VT_VARIANT},         {40, "DisplayString", VT_BSTR, INVOKE_PROPERTYGET},
    {41, "DisplayStructure", VT_DISPATCH, INVOKE_PROPERTYGET}, {42, "SwapMenus", VT_BOOL},
    {43, "ScrollBarWidth", VT_I2},      {44, "AllowScrollBars", VT_BOOL},
    {45, "VB3StyleEvents", VT_BOOL},    {46, "NavigationButtons", VT_I4},
    {47, "Formula", VT_BSTR, INVOKE_PROPERTYGET},           {48, "MolWt", VT_R8, INVOKE_PROPERTYGET},
    {49, "FieldNumber", VT_I4},         {50, "OrientStructureToQuery", VT_BOOL},
    {51, "PackedCT", VT_VARIANT},
    {52, "ApplicationName", VT_BSTR},   {53, "OleAutomationProgID", VT_BSTR},
    {54, "DeferExternalLinking", VT_BOOL}, {-501, "BackColor", VT_I4},
    {-504, "BorderStyle", VT_I2},       {-513, "ForeColor", VT_I4},
    {-515, "hWnd", VT_I4, INVOKE_PROPERTYGET},
    {-550, "Refresh", VT_VOID, INVOKE_FUNC},        {55, "Paste", VT_BOOL, INVOKE_FUNC},
    {56, "Copy", VT_BOOL, INVOKE_FUNC},             {57, "Cut", VT_BOOL, INVOKE_FUNC},
    {58, "Layout", VT_VOID, INVOKE_FUNC},           {59, "StartDragDrop", VT_VOID, INVOKE_FUNC},
    {60, "EditData", VT_BOOL, INVOKE_FUNC, {VT_I4}}, {61, "CancelEditData", VT_VOID, INVOKE_FUNC},
    {62, "Fetch", VT_VOID, INVOKE_FUNC, {VT_BOOL}}, {63, "Clear", VT_BOOL, INVOKE_FUNC},
    {-552, "AboutBox", VT_VOID, INVOKE_FUNC}};

// Six longs, shared by the five mouse events so that their signatures stay alike.
const std::vector<VARTYPE> kMouse = {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4};
// A sink tells the events apart by these ids: 7, for instance, arrives with one VT_I4, a sketch
// id. The negative ids are the standard OLE key events; their key code goes by reference so that a
// handler can change it, the shift state by value.
const std::vector<voka_controls::TypeLibEvent> kEvents = {
    {1, "ButtonDown", kMouse},
    {2, "ButtonUp", kMouse},
    {3, "DataChanged", {}},
    {4, "QueryChanged", {}},
    {5, "DoubleClick", kMouse},
    {6, "CursorChanged", {}},
    {7, "DataFromStructureEdit", {VT_I4}},
    {8, "DataFromTextEdit", {VT_BSTR}},
    {9, "MouseMoveEx", kMouse},
    {10, "ClickEx", kMouse},
    {-602, "KeyDown", {VT_I2 | VT_BYREF, VT_I2}},
    {-603, "KeyPress", {VT_I2 | VT_BYREF}},
    {-604, "KeyUp", {VT_I2 | VT_BYREF, VT_I2}},
};

// The enum only names values. ScaleType itself is a plain VT_I4 member, and CStructurePicture also
// handles a scale type 3, which has no constant here.
VokaTypeLibDesc LibraryDesc() {
  VokaTypeLibDesc d;
  d.libid = kBoxTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  d.name = "QELBoxLib";
  d.iid = kBoxDispatchIid;
  d.interfaceName = "_DQelbox";
  d.events.iid = kBoxEventsIid;
  d.events.name = "_DQelboxEvents";
  d.enums.push_back({"ScaleTypeConstants", {{"SCALE_FITBOX", 0}, {"SCALE_IFNEEDED", 1}, {"SCALE_ASDRAWN", 2}}});
  return d;
}

// The member count comes from the array itself, so an entry added to kMembers needs no second
// edit.
const voka_controls::ControlTypeLib g_typeLib(kBoxModuleName, LibraryDesc(), kMembers,
                                              sizeof kMembers / sizeof kMembers[0], kEvents);

// Library id and version come from the constants LibraryDesc reads too, so a version change
// reaches the class registration and the type library together.
VokaControlClassDesc ControlClass() {
  VokaControlClassDesc d;
  d.clsid = kBoxClsid;
  d.progId = kBoxProgId;
  d.typeName = kBoxTypeName;
  d.moduleFile = kBoxModuleFile;
  d.bitmapId = 1;
  d.miscStatus = kBoxMiscStatus;
  d.libid = kBoxTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  return d;
}

// The reference taken here passes to the receiver of the pointer, who must release it.
IDispatch* NewControl() {
  auto* control = new CVOKACtrl;
  control->AddRef();
  return control;
}

// One static factory serves every class request, so what keeps the module loaded is its lock
// count, not its lifetime.
voka_controls::ControlClassFactory g_factory(&NewControl);

}  // namespace

const VokaResourceEntry* TypeLibResourceForTest() { return g_typeLib.Resource(); }

}  // namespace qelbox

using namespace qelbox;

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  // The out pointer is already null here, so a caller asking for another class never sees a stale
  // value.
  if (!IsEqualCLSID(clsid, kBoxClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

// S_OK needs both counts at zero: a living box still runs this module's code, and a lock is a
// client's wish to keep the module loaded.
HRESULT DllCanUnloadNow() { return LiveBoxCount() == 0 && g_factory.Locks() == 0 ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() {
  HRESULT hr = voka_controls::RegisterControlModule(kBoxModuleName, ControlClass());
  if (FAILED(hr)) return hr;
  // The property pages are classes of their own beside the control. A page that fails is reported
  // as SELFREG_E_CLASS, whatever its own code was.
  for (const BoxPageClass& page : kBoxPages)
    if (FAILED(VokaRegisterPageClass(page.clsid, page.name, kBoxModuleFile))) return SELFREG_E_CLASS;
  return S_OK;
}

HRESULT DllUnregisterServer() {
  // Goes in the same order as registration: the control module first, then its pages.
  HRESULT hr = voka_controls::UnregisterControlModule(ControlClass());
  if (FAILED(hr)) return hr;
  for (const BoxPageClass& page : kBoxPages)
    if (FAILED(VokaUnregisterClass(page.clsid, nullptr))) return SELFREG_E_CLASS;
  return S_OK;
}
