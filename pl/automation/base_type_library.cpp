// BaseType from the intrinsic descriptor table. A descriptor's argument
// codes map to automation types; a by-reference argument is an out-only
// parameter, and the capacity integer that precedes a by-reference string
// in the table is left out, because the server supplies it.
#include "pl/automation/base_type_library.h"

#include "pl/core/intrinsic_descriptors.h"
#include "pl/core/pl_types.h"

namespace automation {
namespace {

const GUID kLibId = {0x07EAB7E0, 0x8AC0, 0x11CE, {0xAE, 0x13, 0x00, 0x20, 0xAF, 0x04, 0xBB, 0x6D}};
const IID kIid = {0xF30A1040, 0x8AC0, 0x11CE, {0xAE, 0x13, 0x00, 0x20, 0xAF, 0x04, 0xBB, 0x6D}};

VokaTypeLibParam FromCode(uint8_t code) {
  VokaTypeLibParam p;
  switch (code) {
    case pl::kArgBool: p.vt = VT_BOOL; break;
    case pl::kArgChar: p.vt = VT_I2; break;
    case pl::kArgInt: p.vt = VT_I4; break;
    case pl::kArgReal: p.vt = VT_R8; break;
    case pl::kArgStr: p.vt = VT_BSTR; break;
    case pl::kArgBoolRef: p.vt = VT_BOOL; p.flags = PARAMFLAG_FOUT; break;
    case pl::kArgCharRef: p.vt = VT_I2; p.flags = PARAMFLAG_FOUT; break;
    case pl::kArgIntRef: p.vt = VT_I4; p.flags = PARAMFLAG_FOUT; break;
    case pl::kArgRealRef: p.vt = VT_R8; p.flags = PARAMFLAG_FOUT; break;
    case pl::kArgStrRef: p.vt = VT_BSTR; p.flags = PARAMFLAG_FOUT; break;
    default: p.vt = VT_EMPTY; break;
  }
  return p;
}

VokaTypeLibFunc FromDescriptor(const pl::IntrinsicDescriptor& d) {
  VokaTypeLibFunc f;
  f.id = d.number;
  f.name = d.name;
  f.returnVt = d.codes[8] == pl::kArgNone ? static_cast<VARTYPE>(VT_VOID) : FromCode(d.codes[8]).vt;
  for (int i = 0; i < 8 && d.codes[i] != pl::kArgNone; ++i) {
    if (d.codes[i] == pl::kArgInt && i + 1 < 8 && d.codes[i + 1] == pl::kArgStrRef) continue;
    f.params.push_back(FromCode(d.codes[i]));
  }
  return f;
}

// The program-object built-ins the database program's library does not
// offer to automation clients: a client's lookup of these names fails.
bool LeftOut(int number) {
  static const int kLeftOut[] = {51, 62, 63, 7023, 7025, 8168, 8169, 8170, 8171, 8175, 8176};
  for (int n : kLeftOut)
    if (n == number) return true;
  return false;
}

VokaTypeLibParam In(VARTYPE vt) { return {vt, PARAMFLAG_FIN}; }
VokaTypeLibParam Out(VARTYPE vt) { return {vt, PARAMFLAG_FOUT}; }

// The host services, and the core built-ins with pointer arguments, which
// the descriptor table does not list.
std::vector<VokaTypeLibFunc> HostServices() {
  return {
      {20001, "GetPLFilePointer", VT_PTR, 0, {In(VT_I4), Out(VT_I4)}},
      {20002, "GetPLBufferPointer", VT_PTR, 0, {In(VT_I4), Out(VT_I4)}},
      {20003, "GetPLFileBufferPointer", VT_PTR, 0, {In(VT_I4), Out(VT_I4), Out(VT_I4)}},
      {20004, "AddPLBuffer", VT_I4, 0, {In(VT_PTR), In(VT_I4)}},
      {20005, "FreePLBuffer", VT_VOID, 0, {In(VT_I4)}},
      {20006, "BufIDToVoidPtr", VT_PTR, 0, {In(VT_I4), Out(VT_I4)}},
      {20007, "AddPLBufferData", VT_I4, 0, {In(VT_PTR), In(VT_I4)}},
      {11900, "PLBuffIDToHandle", VT_I4, 0, {In(VT_I4), Out(VT_I4), In(VT_BSTR)}},
      {11901, "GetPLDialogWindow", VT_I4, 0, {}},
      {11902, "GetSketchFromMSMetaFileHandle", VT_I4, 0, {In(VT_I4)}},
      {11903, "SetOLDebugAudit", VT_I4, 0, {In(VT_I4)}},
      {11904, "SetIDispatchCallback", VT_VOID, 0, {In(VT_DISPATCH)}},
      {11905, "EnableServerEvents", VT_VOID, 0, {In(VT_I4)}},
      {11906, "SetOCXNameAndPointer", VT_VOID, 0, {In(VT_BSTR), In(VT_DISPATCH)}},
      {11907, "GetOCXPointerFromName", VT_DISPATCH, 0, {In(VT_BSTR)}},
      {11908, "DeleteOCXPointer", VT_VOID, 0, {In(VT_BSTR)}},
      {11909, "OLSetDefaultMolFont", VT_VOID, 0, {In(VT_BSTR), In(VT_I4), In(VT_I4)}},
      {11910, "GetSketchFromSketchPtr", VT_I4, 0, {In(VT_PTR), In(VT_I4)}},
      {11911, "GetSketchPtrFromSketch", VT_I4, 0, {In(VT_I4), Out(VT_I4)}},
      // The core's one built-in that takes the caller's bytes by address,
      // which no descriptor code expresses.
      {9102, "GetSketchFromCT", VT_I4, 0, {In(VT_PTR), In(VT_I4)}},
  };
}

}  // namespace

VokaTypeLibDesc BuildBaseTypeLibDesc() {
  VokaTypeLibDesc desc;
  desc.libid = kLibId;
  desc.major = 2;
  desc.minor = 0;
  desc.name = "BaseType";
  desc.iid = kIid;
  desc.interfaceName = "vokabase";
  for (const pl::IntrinsicDescriptor& d : pl::BuiltinIntrinsicDescriptors())
    if (!LeftOut(d.number)) desc.funcs.push_back(FromDescriptor(d));
  for (VokaTypeLibFunc& f : HostServices()) desc.funcs.push_back(std::move(f));
  return desc;
}

}  // namespace automation
