// The form-box module: its type library (the dispatch interface _DQelbox as
// a TYPELIB resource of the module), the class object and
// self-registration.
#include "controls/qelbox/qelbox_module.h"

#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_ids.h"
#include "controls/common/control_module.h"


namespace qelbox {
namespace {

const voka_controls::TypeLibMember kMembers[] = {
    {1, "FieldName", VT_BSTR},       {5, "DataOrQuery", VT_BOOL},     {6, "CursorIndex", VT_I4},
    {7, "CursorContext", VT_I4, INVOKE_PROPERTYGET},     {13, "TotRecords", VT_I4, INVOKE_PROPERTYGET},       {21, "EventReturnValue", VT_I4},
    {22, "EventHandled", VT_BOOL},   {23, "Data", VT_VARIANT},
    {24, "FormLink", VT_DISPATCH, INVOKE_PROPERTYGET},   {27, "Name", VT_BSTR},           {28, "SameRecordName", VT_BSTR},
    {29, "NextRecordName", VT_BSTR}, {30, "ParentOfName", VT_BSTR},   {33, "DBControlName", VT_BSTR},
    {34, "Debug", VT_I4},            {40, "DisplayString", VT_BSTR, INVOKE_PROPERTYGET},  {53, "OleAutomationProgID", VT_BSTR},
    {54, "DeferExternalLinking", VT_BOOL}};

const std::vector<VARTYPE> kMouse = {VT_I4, VT_I4, VT_I4, VT_I4, VT_I4, VT_I4};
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

const voka_controls::ControlTypeLib g_typeLib(kBoxModuleName, LibraryDesc(), kMembers,
                                              sizeof kMembers / sizeof kMembers[0], kEvents);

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

IDispatch* NewControl() {
  auto* control = new CVOKACtrl;
  control->AddRef();
  return control;
}

voka_controls::ControlClassFactory g_factory(&NewControl);

}  // namespace

const VokaResourceEntry* TypeLibResource() { return g_typeLib.Resource(); }

}  // namespace qelbox

using namespace qelbox;

HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (!IsEqualCLSID(clsid, kBoxClsid)) return CLASS_E_CLASSNOTAVAILABLE;
  return g_factory.QueryInterface(iid, out);
}

HRESULT DllCanUnloadNow() { return LiveBoxCount() == 0 && g_factory.Locks() == 0 ? S_OK : S_FALSE; }

HRESULT DllRegisterServer() { return voka_controls::RegisterControlModule(kBoxModuleName, ControlClass()); }

HRESULT DllUnregisterServer() { return voka_controls::UnregisterControlModule(ControlClass()); }
