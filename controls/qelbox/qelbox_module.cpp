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
    {1, "FieldName", VT_BSTR},          {2, "FieldType", VT_I4},
    {3, "ScaleType", VT_I4},            {4, "Query", VT_VARIANT},
    {5, "DataOrQuery", VT_BOOL},        {6, "CursorIndex", VT_I4},
    {7, "CursorContext", VT_I4},        {8, "QueryHighlight", VT_BOOL},
    {9, "QueryHighlightColor", VT_I4},  {10, "Hydrogens", VT_I4},
    {11, "AtomNumbers", VT_I4},         {12, "RxnCenter", VT_I4},
    {13, "TotRecords", VT_I4},          {16, "Alignment", VT_I4},
    {17, "TextWrap", VT_BOOL},          {18, "CopyOK", VT_BOOL},
    {19, "PasteOK", VT_BOOL},           {20, "StdBondLength", VT_R8},
    {21, "EventReturnValue", VT_I4},    {22, "EventHandled", VT_BOOL},
    {23, "Data", VT_VARIANT},           {24, "FormLink", VT_DISPATCH},
    {25, "EnableDataEdit", VT_BOOL},    {26, "QueryOperator", VT_BSTR},
    {27, "Name", VT_BSTR},              {28, "SameRecordName", VT_BSTR},
    {29, "NextRecordName", VT_BSTR},    {30, "ParentOfName", VT_BSTR},
    {31, "AutoPaste", VT_BOOL},         {32, "EnableQueryEdit", VT_BOOL},
    {33, "DBControlName", VT_BSTR},     {34, "Debug", VT_I4},
    {35, "EnableDrag", VT_BOOL},        {36, "Digits", VT_I4},
    {37, "ScientificNotation", VT_BOOL}, {38, "Data2", VT_VARIANT},
    {39, "Query2", VT_VARIANT},         {40, "DisplayString", VT_BSTR},
    {41, "DisplayStructure", VT_DISPATCH}, {42, "SwapMenus", VT_BOOL},
    {43, "ScrollBarWidth", VT_I2},      {44, "AllowScrollBars", VT_BOOL},
    {45, "VB3StyleEvents", VT_BOOL},    {46, "NavigationButtons", VT_I4},
    {47, "Formula", VT_BSTR},           {48, "MolWt", VT_R8},
    {49, "FieldNumber", VT_I4},         {50, "OrientStructureToQuery", VT_BOOL},
    {51, "PackedCT", VT_VARIANT},
    {52, "ApplicationName", VT_BSTR},   {53, "OleAutomationProgID", VT_BSTR},
    {54, "DeferExternalLinking", VT_BOOL}, {-501, "BackColor", VT_I4},
    {-504, "BorderStyle", VT_I2},       {-513, "ForeColor", VT_I4},
    {-515, "hWnd", VT_I4}};

VokaTypeLibDesc LibraryDesc() {
  VokaTypeLibDesc d;
  d.libid = kBoxTypeLibId;
  d.major = kVersionMajor;
  d.minor = kVersionMinor;
  d.name = "QELBoxLib";
  d.iid = kBoxDispatchIid;
  d.interfaceName = "_DQelbox";
  return d;
}

const voka_controls::ControlTypeLib g_typeLib(kBoxModuleName, LibraryDesc(), kMembers,
                                              sizeof kMembers / sizeof kMembers[0]);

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
