// Written by controls/common/tools/make_server_wrappers.py; do not edit.
// Each wrapper looks its method up once per module and calls it with
// the argument codes of its BaseType entry.
#include "controls/common/server_method_table.h"
#include "controls/common/vokadispatch.h"

void CVOKADispatch::AddAllAtomsToMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(1);
  InvokeServerMethod(GetServerDispID(slot, "AddAllAtomsToMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::AddAllBondsToMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(2);
  InvokeServerMethod(GetServerDispID(slot, "AddAllBondsToMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::AddAtomToList(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(3);
  InvokeServerMethod(GetServerDispID(slot, "AddAtomToList"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::AddAtomToMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(4);
  InvokeServerMethod(GetServerDispID(slot, "AddAtomToMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::AddBondToMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(5);
  InvokeServerMethod(GetServerDispID(slot, "AddBondToMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::AddCustomDataToClipboard(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(6);
  InvokeServerMethod(GetServerDispID(slot, "AddCustomDataToClipboard"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

void CVOKADispatch::AddPolyPoint(int32_t a0, int32_t a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(9);
  InvokeServerMethod(GetServerDispID(slot, "AddPolyPoint"), 0, nullptr, 4, "\x03\x03\x04\x04", a0, a1, a2, a3);
}

int32_t CVOKADispatch::AddRGroupMember(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(10);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "AddRGroupMember"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::AddRGroupToLabel(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(11);
  InvokeServerMethod(GetServerDispID(slot, "AddRGroupToLabel"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::AddRxnComponent(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(12);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "AddRxnComponent"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

void CVOKADispatch::AndMolCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(17);
  InvokeServerMethod(GetServerDispID(slot, "AndMolCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::AndSkCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(18);
  InvokeServerMethod(GetServerDispID(slot, "AndSkCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::AppendBufferTextData(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(19);
  InvokeServerMethod(GetServerDispID(slot, "AppendBufferTextData"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::AppendResidueToSequence(int32_t a0, const char* a1, const char* a2) {
  int* slot = voka_controls::ServerMethodSlot(20);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "AppendResidueToSequence"), 3, &result, 3, "\x03\x05\x05", a0, a1, a2);
  return result;
}

void CVOKADispatch::ApplyPrototypeAtom(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(21);
  InvokeServerMethod(GetServerDispID(slot, "ApplyPrototypeAtom"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::ApplyPrototypeBond(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(22);
  InvokeServerMethod(GetServerDispID(slot, "ApplyPrototypeBond"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

BOOL CVOKADispatch::AreMoleculesEqual(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(24);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "AreMoleculesEqual"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::AttachMolToMol(int32_t a0, int32_t a1, BOOL a2) {
  int* slot = voka_controls::ServerMethodSlot(25);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "AttachMolToMol"), 1, &result, 3, "\x03\x03\x01", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::BeginDbUpdate() {
  int* slot = voka_controls::ServerMethodSlot(27);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "BeginDbUpdate"), 1, &result, 0, "");
  return result;
}

void CVOKADispatch::BringSelectedSkObjToFront(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(28);
  InvokeServerMethod(GetServerDispID(slot, "BringSelectedSkObjToFront"), 0, nullptr, 1, "\x03", a0);
}

BOOL CVOKADispatch::CallPLFunction(const char* a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(31);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CallPLFunction"), 1, &result, 2, "\x05\x09", a0, a1);
  return result;
}

BOOL CVOKADispatch::CallPLProcedure(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(32);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CallPLProcedure"), 1, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::CallPLRoutine(const char* a0, const char* a1, char* a2) {
  int* slot = voka_controls::ServerMethodSlot(33);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CallPLRoutine"), 1, &result, 3, "\x05\x05\x0b", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::CheckXILIntrinsicNumber(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(39);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CheckXILIntrinsicNumber"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::CleanMolLayout(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(40);
  InvokeServerMethod(GetServerDispID(slot, "CleanMolLayout"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::ClearAllMolCollections(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(41);
  InvokeServerMethod(GetServerDispID(slot, "ClearAllMolCollections"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::ClearAllSkCollections(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(42);
  InvokeServerMethod(GetServerDispID(slot, "ClearAllSkCollections"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::ClearMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(44);
  InvokeServerMethod(GetServerDispID(slot, "ClearMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::ClearPrototypeAtom() {
  int* slot = voka_controls::ServerMethodSlot(45);
  InvokeServerMethod(GetServerDispID(slot, "ClearPrototypeAtom"), 0, nullptr, 0, "");
}

void CVOKADispatch::ClearPrototypeBond() {
  int* slot = voka_controls::ServerMethodSlot(46);
  InvokeServerMethod(GetServerDispID(slot, "ClearPrototypeBond"), 0, nullptr, 0, "");
}

void CVOKADispatch::ClearSkCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(47);
  InvokeServerMethod(GetServerDispID(slot, "ClearSkCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::CollectAllSkObj(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(51);
  InvokeServerMethod(GetServerDispID(slot, "CollectAllSkObj"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::CollectAlpha(int32_t a0, int32_t a1, BOOL a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(52);
  InvokeServerMethod(GetServerDispID(slot, "CollectAlpha"), 0, nullptr, 4, "\x03\x03\x01\x01", a0, a1, a2, a3);
}

void CVOKADispatch::CollectAtomsMatchingPrototype(int32_t a0, int32_t a1, BOOL a2) {
  int* slot = voka_controls::ServerMethodSlot(53);
  InvokeServerMethod(GetServerDispID(slot, "CollectAtomsMatchingPrototype"), 0, nullptr, 3, "\x03\x03\x01", a0, a1, a2);
}

void CVOKADispatch::CollectBondsMatchingPrototype(int32_t a0, int32_t a1, BOOL a2) {
  int* slot = voka_controls::ServerMethodSlot(54);
  InvokeServerMethod(GetServerDispID(slot, "CollectBondsMatchingPrototype"), 0, nullptr, 3, "\x03\x03\x01", a0, a1, a2);
}

BOOL CVOKADispatch::CollectChemGroup(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(55);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CollectChemGroup"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::CollectDataSgroupBasisObjects(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(56);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CollectDataSgroupBasisObjects"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::CollectSgroupBasisObjects(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(57);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "CollectSgroupBasisObjects"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::CollectSgroupImmediateChildren(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(58);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CollectSgroupImmediateChildren"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::CollectSkObj(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(59);
  InvokeServerMethod(GetServerDispID(slot, "CollectSkObj"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::CollectSkObjDataSgroups(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(60);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CollectSkObjDataSgroups"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::ConnectResidues(int32_t a0, int16_t a1, int32_t a2, int32_t a3, int16_t a4, int32_t a5) {
  int* slot = voka_controls::ServerMethodSlot(61);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "ConnectResidues"), 1, &result, 6, "\x03\x02\x03\x03\x02\x03", a0, a1, a2, a3, a4, a5);
  return result;
}

int32_t CVOKADispatch::ContractAbbrev(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(62);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ContractAbbrev"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::CopyAtomsInMolColToCol(int32_t a0, int32_t a1, int32_t a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(63);
  InvokeServerMethod(GetServerDispID(slot, "CopyAtomsInMolColToCol"), 0, nullptr, 4, "\x03\x03\x03\x01", a0, a1, a2, a3);
}

void CVOKADispatch::CopyBondsInMolColToCol(int32_t a0, int32_t a1, int32_t a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(64);
  InvokeServerMethod(GetServerDispID(slot, "CopyBondsInMolColToCol"), 0, nullptr, 4, "\x03\x03\x03\x01", a0, a1, a2, a3);
}

int32_t CVOKADispatch::CopyBufferToFile(const char* a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(65);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CopyBufferToFile"), 3, &result, 3, "\x05\x03\x03", a0, a1, a2);
  return result;
}

void CVOKADispatch::CopyCustomDataToClipboard(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(66);
  InvokeServerMethod(GetServerDispID(slot, "CopyCustomDataToClipboard"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

int32_t CVOKADispatch::CopyFileToBuffer(const char* a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(67);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CopyFileToBuffer"), 3, &result, 2, "\x05\x03", a0, a1);
  return result;
}

void CVOKADispatch::CopyMolCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(68);
  InvokeServerMethod(GetServerDispID(slot, "CopyMolCollection"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

int32_t CVOKADispatch::CopySelectedSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(69);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CopySelectedSkObj"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::CopySelectedToSkCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(70);
  InvokeServerMethod(GetServerDispID(slot, "CopySelectedToSkCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::CopySkCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(71);
  InvokeServerMethod(GetServerDispID(slot, "CopySkCollection"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

void CVOKADispatch::CopySkCollectionToSelected(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(72);
  InvokeServerMethod(GetServerDispID(slot, "CopySkCollectionToSelected"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::CopySketchWithPrivateDataToClip(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(75);
  InvokeServerMethod(GetServerDispID(slot, "CopySketchWithPrivateDataToClip"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

int32_t CVOKADispatch::CreateAbbrev(int32_t a0, const char* a1, int32_t* a2) {
  int* slot = voka_controls::ServerMethodSlot(76);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateAbbrev"), 3, &result, 3, "\x03\x05\x09", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::CreateArc(int32_t a0, double a1, double a2, double a3, double a4, double a5, double a6) {
  int* slot = voka_controls::ServerMethodSlot(77);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateArc"), 3, &result, 7, "\x03\x04\x04\x04\x04\x04\x04", a0, a1, a2, a3, a4, a5, a6);
  return result;
}

int32_t CVOKADispatch::CreateAtom(int32_t a0, double a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(78);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateAtom"), 3, &result, 4, "\x03\x04\x04\x04", a0, a1, a2, a3);
  return result;
}

int32_t CVOKADispatch::CreateBond(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(79);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateBond"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::CreateDataSgroup(int32_t a0, int32_t a1, const char* a2, const char* a3, double a4, double a5) {
  int* slot = voka_controls::ServerMethodSlot(81);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateDataSgroup"), 3, &result, 6, "\x03\x03\x05\x05\x04\x04", a0, a1, a2, a3, a4, a5);
  return result;
}

int32_t CVOKADispatch::CreateEllipse(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(82);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateEllipse"), 3, &result, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::CreateLine(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(83);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateLine"), 3, &result, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::CreateMetafileSkObj(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(84);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateMetafileSkObj"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::CreateMol() {
  int* slot = voka_controls::ServerMethodSlot(85);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateMol"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::CreatePoly(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(87);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreatePoly"), 3, &result, 2, "\x03\x01", a0, a1);
  return result;
}

int32_t CVOKADispatch::CreateRectangle(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(88);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateRectangle"), 3, &result, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::CreateRGroup(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(89);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateRGroup"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::CreateRoundedRect(int32_t a0, double a1, double a2, double a3, double a4, double a5, double a6) {
  int* slot = voka_controls::ServerMethodSlot(90);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateRoundedRect"), 3, &result, 7, "\x03\x04\x04\x04\x04\x04\x04", a0, a1, a2, a3, a4, a5, a6);
  return result;
}

int32_t CVOKADispatch::CreateRxn() {
  int* slot = voka_controls::ServerMethodSlot(91);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateRxn"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::CreateSequence(int32_t a0, const char* a1, const char* a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(92);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateSequence"), 3, &result, 5, "\x03\x05\x05\x04\x04", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::CreateSgroup(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(93);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateSgroup"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::CreateSgroupWithBondCorresponden(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
  int* slot = voka_controls::ServerMethodSlot(94);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateSgroupWithBondCorresponden"), 3, &result, 7, "\x03\x03\x03\x03\x03\x03\x03", a0, a1, a2, a3, a4, a5, a6);
  return result;
}

int32_t CVOKADispatch::CreateText(int32_t a0, double a1, double a2, double a3, double a4, BOOL a5, int32_t a6, const char* a7) {
  int* slot = voka_controls::ServerMethodSlot(96);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CreateText"), 3, &result, 8, "\x03\x04\x04\x04\x04\x01\x03\x05", a0, a1, a2, a3, a4, a5, a6, a7);
  return result;
}

void CVOKADispatch::CropSkObj(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(97);
  InvokeServerMethod(GetServerDispID(slot, "CropSkObj"), 0, nullptr, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
}

int32_t CVOKADispatch::CutSelectedSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(98);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "CutSelectedSkObj"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::DeleteAbbrev(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(106);
  InvokeServerMethod(GetServerDispID(slot, "DeleteAbbrev"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::DeleteAtom(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(107);
  InvokeServerMethod(GetServerDispID(slot, "DeleteAtom"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::DeleteBond(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(108);
  InvokeServerMethod(GetServerDispID(slot, "DeleteBond"), 0, nullptr, 1, "\x03", a0);
}

BOOL CVOKADispatch::DeleteDataSgroup(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(110);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DeleteDataSgroup"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::DeleteFieldData(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(111);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DeleteFieldData"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::DeleteMol(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(113);
  InvokeServerMethod(GetServerDispID(slot, "DeleteMol"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::DeletePLStartupProgram() {
  int* slot = voka_controls::ServerMethodSlot(115);
  InvokeServerMethod(GetServerDispID(slot, "DeletePLStartupProgram"), 0, nullptr, 0, "");
}

void CVOKADispatch::DeletePolyPoint(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(116);
  InvokeServerMethod(GetServerDispID(slot, "DeletePolyPoint"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::DeleteQuery(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(117);
  InvokeServerMethod(GetServerDispID(slot, "DeleteQuery"), 0, nullptr, 1, "\x03", a0);
}

BOOL CVOKADispatch::DeleteRecord() {
  int* slot = voka_controls::ServerMethodSlot(119);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DeleteRecord"), 1, &result, 0, "");
  return result;
}

BOOL CVOKADispatch::DeleteResidueFromSequence(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(120);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DeleteResidueFromSequence"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::DeleteRGroup(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(121);
  InvokeServerMethod(GetServerDispID(slot, "DeleteRGroup"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::DeleteRxn(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(122);
  InvokeServerMethod(GetServerDispID(slot, "DeleteRxn"), 0, nullptr, 1, "\x03", a0);
}

BOOL CVOKADispatch::DeleteSgroup(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(123);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DeleteSgroup"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::DeleteSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(125);
  InvokeServerMethod(GetServerDispID(slot, "DeleteSkObj"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::DeselectSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(129);
  InvokeServerMethod(GetServerDispID(slot, "DeselectSkObj"), 0, nullptr, 1, "\x03", a0);
}

BOOL CVOKADispatch::DoesSketchHaveSSSQueryProperties(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(131);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "DoesSketchHaveSSSQueryProperties"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::EnablePLHook(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(134);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "EnablePLHook"), 1, &result, 2, "\x03\x01", a0, a1);
  return result;
}

BOOL CVOKADispatch::EndDbUpdate() {
  int* slot = voka_controls::ServerMethodSlot(136);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "EndDbUpdate"), 1, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::ExecutePLProgram(const char* a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(141);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ExecutePLProgram"), 3, &result, 2, "\x05\x01", a0, a1);
  return result;
}

BOOL CVOKADispatch::ExecuteQuery(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(142);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "ExecuteQuery"), 1, &result, 1, "\x05", a0);
  return result;
}

int32_t CVOKADispatch::ExpandAtomAbbrev(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(144);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ExpandAtomAbbrev"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::FieldChoiceEventHandler(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(146);
  InvokeServerMethod(GetServerDispID(slot, "FieldChoiceEventHandler"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::FileSize(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(149);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "FileSize"), 3, &result, 1, "\x05", a0);
  return result;
}

void CVOKADispatch::FillBuffer(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(150);
  InvokeServerMethod(GetServerDispID(slot, "FillBuffer"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::FinishFieldChoiceListBoxes(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(152);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "FinishFieldChoiceListBoxes"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::FlipSkObj(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(154);
  InvokeServerMethod(GetServerDispID(slot, "FlipSkObj"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::FormatSequence(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5) {
  int* slot = voka_controls::ServerMethodSlot(156);
  InvokeServerMethod(GetServerDispID(slot, "FormatSequence"), 0, nullptr, 6, "\x03\x03\x03\x03\x03\x03", a0, a1, a2, a3, a4, a5);
}

std::string CVOKADispatch::GetAbbrevLabel(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(157);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetAbbrevLabel"), 5, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetActiveDbName() {
  int* slot = voka_controls::ServerMethodSlot(158);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetActiveDbName"), 5, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetAllocatedBufferTotals(int32_t* a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(159);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAllocatedBufferTotals"), 3, &result, 2, "\x09\x01", a0, a1);
  return result;
}

double CVOKADispatch::GetAngstromConversion() {
  int* slot = voka_controls::ServerMethodSlot(160);
  double result{0.0};
  InvokeServerMethod(GetServerDispID(slot, "GetAngstromConversion"), 4, &result, 0, "");
  return result;
}

void CVOKADispatch::GetArcLimits(int32_t a0, double* a1, double* a2) {
  int* slot = voka_controls::ServerMethodSlot(161);
  InvokeServerMethod(GetServerDispID(slot, "GetArcLimits"), 0, nullptr, 3, "\x03\x0a\x0a", a0, a1, a2);
}

int32_t CVOKADispatch::GetAtomAAMapNumber(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(162);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomAAMapNumber"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomAbbrevIdFromSgroupId(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(163);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomAbbrevIdFromSgroupId"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetAtomAlias(int32_t a0, char* a1) {
  int* slot = voka_controls::ServerMethodSlot(164);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomAlias"), 1, &result, 2, "\x03\x0b", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetAtomAPoint(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(165);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomAPoint"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomBondIds(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(166);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomBondIds"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetAtomCharge(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(167);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomCharge"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetAtomDisplayProperties(int32_t a0, VARIANT_BOOL* a1, VARIANT_BOOL* a2, VARIANT_BOOL* a3, VARIANT_BOOL* a4, VARIANT_BOOL* a5) {
  int* slot = voka_controls::ServerMethodSlot(169);
  InvokeServerMethod(GetServerDispID(slot, "GetAtomDisplayProperties"), 0, nullptr, 6, "\x03\x07\x07\x07\x07\x07", a0, a1, a2, a3, a4, a5);
}

int32_t CVOKADispatch::GetAtomFromList(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(170);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomFromList"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetAtomFromMolCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(171);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomFromMolCollection"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::GetAtomImplicitHydrogen(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(173);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomImplicitHydrogen"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetAtomLinkAtom(int32_t a0, int32_t* a1, int32_t* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(174);
  InvokeServerMethod(GetServerDispID(slot, "GetAtomLinkAtom"), 0, nullptr, 4, "\x03\x09\x09\x09", a0, a1, a2, a3);
}

int32_t CVOKADispatch::GetAtomListTotal(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(175);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomListTotal"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomMass(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(176);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomMass"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomNumber(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(177);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomNumber"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomParentSgroupID(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(178);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomParentSgroupID"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomRadical(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(179);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomRadical"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomRBCount(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(180);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomRBCount"), 3, &result, 1, "\x03", a0);
  return result;
}

double CVOKADispatch::GetAtomRealMass(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(181);
  double result{0.0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomRealMass"), 4, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomSubstCount(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(182);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomSubstCount"), 3, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetAtomSymbolFromType(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(183);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetAtomSymbolFromType"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomTotalBonds(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(184);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomTotalBonds"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomType(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(185);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomType"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomTypeFromSymbol(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(186);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomTypeFromSymbol"), 3, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::GetAtomUnsaturated(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(187);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomUnsaturated"), 1, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomValence(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(188);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomValence"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetAtomValenceFromType(int32_t a0, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4) {
  int* slot = voka_controls::ServerMethodSlot(189);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomValenceFromType"), 3, &result, 5, "\x03\x09\x09\x09\x09", a0, a1, a2, a3, a4);
  return result;
}

BOOL CVOKADispatch::GetAtomValue(int32_t a0, char* a1) {
  int* slot = voka_controls::ServerMethodSlot(190);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetAtomValue"), 1, &result, 2, "\x03\x0b", a0, a1);
  return result;
}

void CVOKADispatch::GetBondAtomIds(int32_t a0, int32_t* a1, int32_t* a2) {
  int* slot = voka_controls::ServerMethodSlot(192);
  InvokeServerMethod(GetServerDispID(slot, "GetBondAtomIds"), 0, nullptr, 3, "\x03\x09\x09", a0, a1, a2);
}

int32_t CVOKADispatch::GetBondFromMolCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(193);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBondFromMolCollection"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::GetBondId(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(194);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBondId"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::GetBondStereoBox(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(195);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBondStereoBox"), 1, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetBondTopology(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(196);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBondTopology"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetBondType(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(197);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBondType"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetBufferTextSize(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(198);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetBufferTextSize"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetByteFromBuffer(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(199);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetByteFromBuffer"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::GetDataSgroupCoordinates(int32_t a0, double* a1, double* a2) {
  int* slot = voka_controls::ServerMethodSlot(205);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupCoordinates"), 1, &result, 3, "\x03\x0a\x0a", a0, a1, a2);
  return result;
}

std::string CVOKADispatch::GetDataSgroupData(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(206);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupData"), 5, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetDataSgroupFieldName(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(207);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupFieldName"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetDataSgroupFieldType(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(208);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupFieldType"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetDataSgroupID(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(209);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupID"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetDataSgroupTagAlignment(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(210);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupTagAlignment"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetDataSgroupTagCharacter(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(211);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetDataSgroupTagCharacter"), 2, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetDefaultTextFont(char* a0, int32_t* a1, int32_t* a2) {
  int* slot = voka_controls::ServerMethodSlot(213);
  InvokeServerMethod(GetServerDispID(slot, "GetDefaultTextFont"), 0, nullptr, 3, "\x0b\x09\x09", a0, a1, a2);
}

BOOL CVOKADispatch::GetFieldInfo(int32_t a0, char* a1, int32_t* a2, int32_t* a3, int32_t* a4) {
  int* slot = voka_controls::ServerMethodSlot(219);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFieldInfo"), 1, &result, 5, "\x03\x0b\x09\x09\x09", a0, a1, a2, a3, a4);
  return result;
}

BOOL CVOKADispatch::GetFieldMol(int32_t a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(223);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFieldMol"), 1, &result, 2, "\x03\x09", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetFieldNumberFromExternalName(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(226);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFieldNumberFromExternalName"), 3, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::GetFieldRxn(int32_t a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(232);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFieldRxn"), 1, &result, 2, "\x03\x09", a0, a1);
  return result;
}

BOOL CVOKADispatch::GetFieldText(int32_t a0, char* a1) {
  int* slot = voka_controls::ServerMethodSlot(235);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFieldText"), 1, &result, 2, "\x03\x0b", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetFirstResidue(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(240);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetFirstResidue"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetHviewNameFromRAF(const char* a0, char* a1) {
  int* slot = voka_controls::ServerMethodSlot(244);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetHviewNameFromRAF"), 1, &result, 2, "\x05\x0b", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetIdFromDbName(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(245);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetIdFromDbName"), 3, &result, 1, "\x05", a0);
  return result;
}

int32_t CVOKADispatch::GetKeyField() {
  int* slot = voka_controls::ServerMethodSlot(246);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetKeyField"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetLastResidue(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(248);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetLastResidue"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetListAtomNot(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(249);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetListAtomNot"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetMolChiral(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(253);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetMolChiral"), 1, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetMolFormulaDotDisconnect(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(256);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetMolFormulaDotDisconnect"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetMolIdOfAtomAbbrev(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(257);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetMolIdOfAtomAbbrev"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetMolIdOfSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(258);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetMolIdOfSkObj"), 3, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetMolWeightDotDisconnect(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(261);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetMolWeightDotDisconnect"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetNextResidue(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(263);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetNextResidue"), 3, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetPLObjDescription(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(266);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetPLObjDescription"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetPLObjIndex(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(267);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetPLObjIndex"), 3, &result, 1, "\x05", a0);
  return result;
}

std::string CVOKADispatch::GetPLObjName(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(268);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetPLObjName"), 5, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetPLStartupLock(VARIANT_BOOL* a0) {
  int* slot = voka_controls::ServerMethodSlot(269);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetPLStartupLock"), 1, &result, 1, "\x07", a0);
  return result;
}

std::string CVOKADispatch::GetPLStartupProgramName() {
  int* slot = voka_controls::ServerMethodSlot(270);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetPLStartupProgramName"), 5, &result, 0, "");
  return result;
}

void CVOKADispatch::GetPolyPoint(int32_t a0, int32_t a1, double* a2, double* a3) {
  int* slot = voka_controls::ServerMethodSlot(271);
  InvokeServerMethod(GetServerDispID(slot, "GetPolyPoint"), 0, nullptr, 4, "\x03\x03\x0a\x0a", a0, a1, a2, a3);
}

BOOL CVOKADispatch::GetPolySmooth(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(272);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetPolySmooth"), 1, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetPreviousResidue(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(273);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetPreviousResidue"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetRDSDFileDateOrder() {
  int* slot = voka_controls::ServerMethodSlot(281);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRDSDFileDateOrder"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetResidueAttachment(int32_t a0, int16_t a1) {
  int* slot = voka_controls::ServerMethodSlot(288);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetResidueAttachment"), 3, &result, 2, "\x03\x02", a0, a1);
  return result;
}

BOOL CVOKADispatch::GetResidueContext(int32_t a0, char* a1) {
  int* slot = voka_controls::ServerMethodSlot(289);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetResidueContext"), 1, &result, 2, "\x03\x0b", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRGroupDependency(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(290);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupDependency"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetRGroupFromLabel(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(291);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupFromLabel"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRGroupIDFromIndex(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(292);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupIDFromIndex"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRGroupIDFromRNumber(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(293);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupIDFromRNumber"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRGroupLabelTotal(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(294);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupLabelTotal"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetRGroupMemberSkObjID(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(295);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupMemberSkObjID"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRGroupMemberTotal(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(296);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupMemberTotal"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetRGroupNumber(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(297);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupNumber"), 3, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetRGroupOccurrence(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(298);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupOccurrence"), 5, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetRGroupRestH(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(299);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRGroupRestH"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetRoundedRectCurvature(int32_t a0, double* a1, double* a2) {
  int* slot = voka_controls::ServerMethodSlot(300);
  InvokeServerMethod(GetServerDispID(slot, "GetRoundedRectCurvature"), 0, nullptr, 3, "\x03\x0a\x0a", a0, a1, a2);
}

int32_t CVOKADispatch::GetRxnComponentSkObjId(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(301);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRxnComponentSkObjId"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetRxnComponentTotal(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(302);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRxnComponentTotal"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetRxnComponentType(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(303);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetRxnComponentType"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

std::string CVOKADispatch::GetSelectedMolFormulaDotDisconne(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(304);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetSelectedMolFormulaDotDisconne"), 5, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetSelectedMolWeightDotDisconnec(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(305);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetSelectedMolWeightDotDisconnec"), 5, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetSgroupBracketCoordinates(int32_t a0, int32_t a1, double* a2, double* a3, double* a4, double* a5) {
  int* slot = voka_controls::ServerMethodSlot(306);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupBracketCoordinates"), 1, &result, 6, "\x03\x03\x0a\x0a\x0a\x0a", a0, a1, a2, a3, a4, a5);
  return result;
}

int32_t CVOKADispatch::GetSgroupBracketStyle(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(307);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupBracketStyle"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupBracketWidth(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(308);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupBracketWidth"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupComponentOrder(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(309);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupComponentOrder"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupConfiguration(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(310);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupConfiguration"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetSgroupCorrespondence(int32_t a0, int32_t* a1, int32_t* a2, int32_t* a3, int32_t* a4) {
  int* slot = voka_controls::ServerMethodSlot(311);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupCorrespondence"), 1, &result, 5, "\x03\x09\x09\x09\x09", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::GetSgroupCrossingBondID(int32_t a0, int32_t a1, int32_t* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(312);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupCrossingBondID"), 3, &result, 4, "\x03\x03\x09\x09", a0, a1, a2, a3);
  return result;
}

int32_t CVOKADispatch::GetSgroupID(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(313);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupID"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetSgroupIdFromAtomAbbrevId(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(314);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupIdFromAtomAbbrevId"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupNestingDepth(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(315);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupNestingDepth"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupParentSgroup(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(316);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupParentSgroup"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupRepeatCount(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(317);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupRepeatCount"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupSRULabel(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(318);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupSRULabel"), 2, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupTotalBrackets(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(319);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupTotalBrackets"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupTotalCrossingBonds(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(320);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupTotalCrossingBonds"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSgroupType(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(321);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSgroupType"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSketchIdOfGroup(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(326);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSketchIdOfGroup"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSketchMode(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(327);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSketchMode"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSketchPtrFromSketch(int32_t a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(328);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSketchPtrFromSketch"), 3, &result, 2, "\x03\x09", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetSkObjArrowEndPoints(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(329);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjArrowEndPoints"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSkObjArrowStyle(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(330);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjArrowStyle"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetSkObjBox(int32_t a0, double* a1, double* a2, double* a3, double* a4) {
  int* slot = voka_controls::ServerMethodSlot(331);
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjBox"), 0, nullptr, 5, "\x03\x0a\x0a\x0a\x0a", a0, a1, a2, a3, a4);
}

void CVOKADispatch::GetSkObjFillColor(int32_t a0, int32_t* a1, int32_t* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(332);
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjFillColor"), 0, nullptr, 4, "\x03\x09\x09\x09", a0, a1, a2, a3);
}

int32_t CVOKADispatch::GetSkObjFillPattern(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(333);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjFillPattern"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSkObjFromSkCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(334);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjFromSkCollection"), 3, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::GetSkObjId(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(335);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjId"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetSkObjLineStyle(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(337);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjLineStyle"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetSkObjLocked(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(338);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjLocked"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::GetSkObjOpaqueStyle(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(339);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjOpaqueStyle"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetSkObjPenColor(int32_t a0, int32_t* a1, int32_t* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(340);
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjPenColor"), 0, nullptr, 4, "\x03\x09\x09\x09", a0, a1, a2, a3);
}

int32_t CVOKADispatch::GetSkObjPenWidth(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(341);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjPenWidth"), 3, &result, 1, "\x03", a0);
  return result;
}

std::string CVOKADispatch::GetSkObjText(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(342);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjText"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetSkObjTextAlign(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(343);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjTextAlign"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::GetSkObjTextFont(int32_t a0, char* a1, int32_t* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(344);
  InvokeServerMethod(GetServerDispID(slot, "GetSkObjTextFont"), 0, nullptr, 4, "\x03\x0b\x09\x09", a0, a1, a2, a3);
}

int32_t CVOKADispatch::GetSystemDateOrder() {
  int* slot = voka_controls::ServerMethodSlot(348);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetSystemDateOrder"), 3, &result, 0, "");
  return result;
}

double CVOKADispatch::GetTableHeaderHeight(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(349);
  double result{0.0};
  InvokeServerMethod(GetServerDispID(slot, "GetTableHeaderHeight"), 4, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalAtoms(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(352);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalAtoms"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalAtomsInMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(353);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalAtomsInMolCollection"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetTotalBonds(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(354);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalBonds"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalBondsInMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(355);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalBondsInMolCollection"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetTotalDataSgroups(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(356);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalDataSgroups"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalPLObjs() {
  int* slot = voka_controls::ServerMethodSlot(359);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalPLObjs"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetTotalPolyPoints(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(360);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalPolyPoints"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalRGroups(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(363);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalRGroups"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalSgroups(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(364);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalSgroups"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetTotalSkObjsInCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(366);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetTotalSkObjsInCollection"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::GetUnits() {
  int* slot = voka_controls::ServerMethodSlot(367);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetUnits"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetVOKAApplication() {
  int* slot = voka_controls::ServerMethodSlot(368);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetVOKAApplication"), 3, &result, 0, "");
  return result;
}

std::string CVOKADispatch::GetVOKADirectoryPath(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(369);
  std::string result;
  InvokeServerMethod(GetServerDispID(slot, "GetVOKADirectoryPath"), 5, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GetVOKASystemType() {
  int* slot = voka_controls::ServerMethodSlot(370);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GetVOKASystemType"), 3, &result, 0, "");
  return result;
}

void CVOKADispatch::GetVOKAVersion(int32_t* a0, int32_t* a1, int32_t* a2, SHORT* a3) {
  int* slot = voka_controls::ServerMethodSlot(371);
  InvokeServerMethod(GetServerDispID(slot, "GetVOKAVersion"), 0, nullptr, 4, "\x09\x09\x09\x08", a0, a1, a2, a3);
}

int32_t CVOKADispatch::GroupSelectedMolObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(372);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GroupSelectedMolObj"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::GroupSelectedSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(373);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "GroupSelectedSkObj"), 3, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::HelpWindow(int32_t a0, int32_t a1, const char* a2) {
  int* slot = voka_controls::ServerMethodSlot(374);
  InvokeServerMethod(GetServerDispID(slot, "HelpWindow"), 0, nullptr, 3, "\x03\x03\x05", a0, a1, a2);
}

void CVOKADispatch::ImportPLObj(const char* a0, const char* a1, const char* a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(376);
  InvokeServerMethod(GetServerDispID(slot, "ImportPLObj"), 0, nullptr, 4, "\x05\x05\x05\x01", a0, a1, a2, a3);
}

void CVOKADispatch::ImportPLStartupProgram(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(377);
  InvokeServerMethod(GetServerDispID(slot, "ImportPLStartupProgram"), 0, nullptr, 1, "\x05", a0);
}

int32_t CVOKADispatch::InitFieldChoiceListBoxes(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6) {
  int* slot = voka_controls::ServerMethodSlot(378);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "InitFieldChoiceListBoxes"), 3, &result, 7, "\x03\x03\x03\x03\x03\x03\x03", a0, a1, a2, a3, a4, a5, a6);
  return result;
}

int32_t CVOKADispatch::InsertResidueInSequence(int32_t a0, const char* a1, const char* a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(379);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "InsertResidueInSequence"), 3, &result, 4, "\x03\x05\x05\x01", a0, a1, a2, a3);
  return result;
}

int32_t CVOKADispatch::InstallPLHook(const char* a0, const char* a1, int32_t a2, int32_t a3, int32_t a4) {
  int* slot = voka_controls::ServerMethodSlot(380);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "InstallPLHook"), 3, &result, 5, "\x05\x05\x03\x03\x03", a0, a1, a2, a3, a4);
  return result;
}

BOOL CVOKADispatch::IsAtomAbbrevAPoint(int32_t a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(381);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "IsAtomAbbrevAPoint"), 1, &result, 2, "\x03\x09", a0, a1);
  return result;
}

BOOL CVOKADispatch::IsPLObjLoaded(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(389);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "IsPLObjLoaded"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::IsPLProgramLoaded(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(390);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "IsPLProgramLoaded"), 1, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::IsSgroupExpanded(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(393);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "IsSgroupExpanded"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::IsSkObjSelected(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(396);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "IsSkObjSelected"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::LayoutSgroupBrackets(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(401);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "LayoutSgroupBrackets"), 1, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::LoadBinaryResource(int32_t a0, const char* a1, int32_t a2, int32_t* a3, int32_t* a4) {
  int* slot = voka_controls::ServerMethodSlot(404);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "LoadBinaryResource"), 1, &result, 5, "\x03\x05\x03\x09\x09", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::LoadExternalResourceModule(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(405);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "LoadExternalResourceModule"), 3, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::LoadStringResource(int32_t a0, int32_t a1, char* a2) {
  int* slot = voka_controls::ServerMethodSlot(406);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "LoadStringResource"), 1, &result, 3, "\x03\x03\x0b", a0, a1, a2);
  return result;
}

void CVOKADispatch::MoveSelectedSkObjs(int32_t a0, double a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(409);
  InvokeServerMethod(GetServerDispID(slot, "MoveSelectedSkObjs"), 0, nullptr, 4, "\x03\x04\x04\x04", a0, a1, a2, a3);
}

void CVOKADispatch::MoveSketch(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(410);
  InvokeServerMethod(GetServerDispID(slot, "MoveSketch"), 0, nullptr, 3, "\x03\x04\x04", a0, a1, a2);
}

void CVOKADispatch::MoveSkObj(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(411);
  InvokeServerMethod(GetServerDispID(slot, "MoveSkObj"), 0, nullptr, 3, "\x03\x04\x04", a0, a1, a2);
}

int32_t CVOKADispatch::NewRecordWithIndex() {
  int* slot = voka_controls::ServerMethodSlot(413);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "NewRecordWithIndex"), 3, &result, 0, "");
  return result;
}

void CVOKADispatch::NotMolCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(414);
  InvokeServerMethod(GetServerDispID(slot, "NotMolCollection"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

void CVOKADispatch::NotSkCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(415);
  InvokeServerMethod(GetServerDispID(slot, "NotSkCollection"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

void CVOKADispatch::OpenVirtualTypedFile(int32_t a0, int32_t a1, const char* a2, int32_t* a3) {
  int* slot = voka_controls::ServerMethodSlot(420);
  InvokeServerMethod(GetServerDispID(slot, "OpenVirtualTypedFile"), 0, nullptr, 4, "\x03\x03\x05\x09", a0, a1, a2, a3);
}

void CVOKADispatch::OrMolCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(421);
  InvokeServerMethod(GetServerDispID(slot, "OrMolCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::OrSkCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(422);
  InvokeServerMethod(GetServerDispID(slot, "OrSkCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

int32_t CVOKADispatch::PasteCustomDataFromClipboard(int32_t a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(423);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "PasteCustomDataFromClipboard"), 3, &result, 2, "\x03\x09", a0, a1);
  return result;
}

int32_t CVOKADispatch::PasteMolInSketch(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(424);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "PasteMolInSketch"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::PasteRxnInSketch(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(425);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "PasteRxnInSketch"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::PasteSelectedSkObj(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(426);
  InvokeServerMethod(GetServerDispID(slot, "PasteSelectedSkObj"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::QueuePLFunctionCallbackWithDelay(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(432);
  InvokeServerMethod(GetServerDispID(slot, "QueuePLFunctionCallbackWithDelay"), 0, nullptr, 1, "\x05", a0);
}

int32_t CVOKADispatch::ReadMolFile(int32_t* a0) {
  int* slot = voka_controls::ServerMethodSlot(435);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadMolFile"), 3, &result, 1, "\x09", a0);
  return result;
}

int32_t CVOKADispatch::ReadRxnFile(int32_t* a0) {
  int* slot = voka_controls::ServerMethodSlot(437);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadRxnFile"), 3, &result, 1, "\x09", a0);
  return result;
}

BOOL CVOKADispatch::ReadSDFile(const char* a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(438);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadSDFile"), 1, &result, 4, "\x05\x03\x03\x03", a0, a1, a2, a3);
  return result;
}

int32_t CVOKADispatch::ReadSequenceFile(const char* a0, const char* a1, int32_t a2, int16_t a3, int32_t* a4) {
  int* slot = voka_controls::ServerMethodSlot(439);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadSequenceFile"), 3, &result, 5, "\x05\x05\x03\x02\x09", a0, a1, a2, a3, a4);
  return result;
}

int32_t CVOKADispatch::ReadSketchFromBuffer(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(443);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadSketchFromBuffer"), 3, &result, 1, "\x03", a0);
  return result;
}

BOOL CVOKADispatch::ReadStrFromFile(int32_t a0, char* a1, BOOL a2) {
  int* slot = voka_controls::ServerMethodSlot(444);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadStrFromFile"), 1, &result, 3, "\x03\x0b\x01", a0, a1, a2);
  return result;
}

int32_t CVOKADispatch::ReadSystemMetafileFromBuffer(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(445);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadSystemMetafileFromBuffer"), 3, &result, 2, "\x03\x03", a0, a1);
  return result;
}

int32_t CVOKADispatch::ReadTGFFile(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(446);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "ReadTGFFile"), 3, &result, 1, "\x05", a0);
  return result;
}

int32_t CVOKADispatch::RegisterClipboardType(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(447);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "RegisterClipboardType"), 3, &result, 1, "\x05", a0);
  return result;
}

void CVOKADispatch::RemoveAlpha(int32_t a0, int32_t a1, BOOL a2, BOOL a3) {
  int* slot = voka_controls::ServerMethodSlot(449);
  InvokeServerMethod(GetServerDispID(slot, "RemoveAlpha"), 0, nullptr, 4, "\x03\x03\x01\x01", a0, a1, a2, a3);
}

void CVOKADispatch::RemoveAtomFromList(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(450);
  InvokeServerMethod(GetServerDispID(slot, "RemoveAtomFromList"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::RemoveAtomFromMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(451);
  InvokeServerMethod(GetServerDispID(slot, "RemoveAtomFromMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::RemoveBondFromMolCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(452);
  InvokeServerMethod(GetServerDispID(slot, "RemoveBondFromMolCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

BOOL CVOKADispatch::RemovePLHook(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(455);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "RemovePLHook"), 1, &result, 1, "\x03", a0);
  return result;
}

void CVOKADispatch::RemoveRGroupFromLabel(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(456);
  InvokeServerMethod(GetServerDispID(slot, "RemoveRGroupFromLabel"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::RemoveSkObjFromCollection(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(457);
  InvokeServerMethod(GetServerDispID(slot, "RemoveSkObjFromCollection"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::RenumberSelectedAtomObj(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(458);
  InvokeServerMethod(GetServerDispID(slot, "RenumberSelectedAtomObj"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::ReplaceMolOfSkObj(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(459);
  InvokeServerMethod(GetServerDispID(slot, "ReplaceMolOfSkObj"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::RestoreQuery(const char* a0, int32_t* a1) {
  int* slot = voka_controls::ServerMethodSlot(460);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "RestoreQuery"), 3, &result, 2, "\x05\x09", a0, a1);
  return result;
}

void CVOKADispatch::RotateSkObj(int32_t a0, double a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(463);
  InvokeServerMethod(GetServerDispID(slot, "RotateSkObj"), 0, nullptr, 4, "\x03\x04\x04\x04", a0, a1, a2, a3);
}

void CVOKADispatch::ScaleSketch(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(469);
  InvokeServerMethod(GetServerDispID(slot, "ScaleSketch"), 0, nullptr, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
}

void CVOKADispatch::ScaleSkObj(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(470);
  InvokeServerMethod(GetServerDispID(slot, "ScaleSkObj"), 0, nullptr, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
}

void CVOKADispatch::SelectChemGroup(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(472);
  InvokeServerMethod(GetServerDispID(slot, "SelectChemGroup"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SelectSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(473);
  InvokeServerMethod(GetServerDispID(slot, "SelectSkObj"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::SendSelectedSkObjToBack(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(475);
  InvokeServerMethod(GetServerDispID(slot, "SendSelectedSkObjToBack"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::SetAbbrevLabel(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(478);
  InvokeServerMethod(GetServerDispID(slot, "SetAbbrevLabel"), 0, nullptr, 2, "\x03\x05", a0, a1);
}

void CVOKADispatch::SetAngstromConversion(double a0) {
  int* slot = voka_controls::ServerMethodSlot(479);
  InvokeServerMethod(GetServerDispID(slot, "SetAngstromConversion"), 0, nullptr, 1, "\x04", a0);
}

void CVOKADispatch::SetArcLimits(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(480);
  InvokeServerMethod(GetServerDispID(slot, "SetArcLimits"), 0, nullptr, 3, "\x03\x04\x04", a0, a1, a2);
}

void CVOKADispatch::SetAtomAAMapNumber(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(481);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomAAMapNumber"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomAlias(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(482);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomAlias"), 0, nullptr, 2, "\x03\x05", a0, a1);
}

void CVOKADispatch::SetAtomAPoint(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(483);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomAPoint"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomCharge(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(484);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomCharge"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomCoords(int32_t a0, double a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(485);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomCoords"), 0, nullptr, 4, "\x03\x04\x04\x04", a0, a1, a2, a3);
}

void CVOKADispatch::SetAtomDisplayProperties(int32_t a0, BOOL a1, BOOL a2, BOOL a3, BOOL a4, BOOL a5) {
  int* slot = voka_controls::ServerMethodSlot(486);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomDisplayProperties"), 0, nullptr, 6, "\x03\x01\x01\x01\x01\x01", a0, a1, a2, a3, a4, a5);
}

void CVOKADispatch::SetAtomImplicitHydrogen(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(487);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomImplicitHydrogen"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetAtomLinkAtom(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(488);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomLinkAtom"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::SetAtomMass(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(489);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomMass"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomNumber(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(490);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomNumber"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomRadical(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(491);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomRadical"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomRBCount(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(492);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomRBCount"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomSubstCount(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(493);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomSubstCount"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomType(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(494);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomType"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomUnsaturated(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(495);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomUnsaturated"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetAtomValence(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(496);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomValence"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetAtomValue(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(497);
  InvokeServerMethod(GetServerDispID(slot, "SetAtomValue"), 0, nullptr, 2, "\x03\x05", a0, a1);
}

void CVOKADispatch::SetBondStereoBox(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(498);
  InvokeServerMethod(GetServerDispID(slot, "SetBondStereoBox"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

BOOL CVOKADispatch::SetBondStereoCenter(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(499);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetBondStereoCenter"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::SetBondTopology(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(500);
  InvokeServerMethod(GetServerDispID(slot, "SetBondTopology"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetBondType(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(501);
  InvokeServerMethod(GetServerDispID(slot, "SetBondType"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

int32_t CVOKADispatch::SetBufferOperation(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int* slot = voka_controls::ServerMethodSlot(502);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetBufferOperation"), 3, &result, 5, "\x03\x03\x03\x03\x03", a0, a1, a2, a3, a4);
  return result;
}

void CVOKADispatch::SetByteInBuffer(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(503);
  InvokeServerMethod(GetServerDispID(slot, "SetByteInBuffer"), 0, nullptr, 3, "\x03\x03\x03", a0, a1, a2);
}

void CVOKADispatch::SetCTFileClipboardData(BOOL a0) {
  int* slot = voka_controls::ServerMethodSlot(504);
  InvokeServerMethod(GetServerDispID(slot, "SetCTFileClipboardData"), 0, nullptr, 1, "\x01", a0);
}

void CVOKADispatch::SetDataFilterPref(BOOL a0) {
  int* slot = voka_controls::ServerMethodSlot(507);
  InvokeServerMethod(GetServerDispID(slot, "SetDataFilterPref"), 0, nullptr, 1, "\x01", a0);
}

BOOL CVOKADispatch::SetDataSgroupCoordinates(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(508);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupCoordinates"), 1, &result, 3, "\x03\x04\x04", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::SetDataSgroupData(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(509);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupData"), 1, &result, 2, "\x03\x05", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetDataSgroupFieldName(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(510);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupFieldName"), 1, &result, 2, "\x03\x05", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetDataSgroupFieldType(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(511);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupFieldType"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetDataSgroupTagAlignment(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(512);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupTagAlignment"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetDataSgroupTagCharacter(int32_t a0, int16_t a1) {
  int* slot = voka_controls::ServerMethodSlot(513);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetDataSgroupTagCharacter"), 1, &result, 2, "\x03\x02", a0, a1);
  return result;
}

void CVOKADispatch::SetDefaultMolFont(const char* a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(518);
  InvokeServerMethod(GetServerDispID(slot, "SetDefaultMolFont"), 0, nullptr, 3, "\x05\x03\x03", a0, a1, a2);
}

void CVOKADispatch::SetDefaultTextFont(const char* a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(519);
  InvokeServerMethod(GetServerDispID(slot, "SetDefaultTextFont"), 0, nullptr, 3, "\x05\x03\x03", a0, a1, a2);
}

BOOL CVOKADispatch::SetFieldHighlightCollection(int32_t a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(522);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldHighlightCollection"), 1, &result, 3, "\x03\x03\x03", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::SetFieldInteger(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(523);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldInteger"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetFieldMark(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(524);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldMark"), 1, &result, 2, "\x03\x01", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetFieldRange(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(526);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldRange"), 1, &result, 3, "\x03\x04\x04", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::SetFieldReal(int32_t a0, double a1) {
  int* slot = voka_controls::ServerMethodSlot(527);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldReal"), 1, &result, 2, "\x03\x04", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetFieldSketch(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(529);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldSketch"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetFieldText(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(530);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetFieldText"), 1, &result, 2, "\x03\x05", a0, a1);
  return result;
}

int32_t CVOKADispatch::SetIntegerOperation(int32_t* a0, int32_t a1, int32_t a2) {
  int* slot = voka_controls::ServerMethodSlot(536);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetIntegerOperation"), 3, &result, 3, "\x09\x03\x03", a0, a1, a2);
  return result;
}

void CVOKADispatch::SetListAtomNot(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(538);
  InvokeServerMethod(GetServerDispID(slot, "SetListAtomNot"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetMolChiral(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(539);
  InvokeServerMethod(GetServerDispID(slot, "SetMolChiral"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetMolComments(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(540);
  InvokeServerMethod(GetServerDispID(slot, "SetMolComments"), 0, nullptr, 1, "\x05", a0);
}

void CVOKADispatch::SetMolName(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(541);
  InvokeServerMethod(GetServerDispID(slot, "SetMolName"), 0, nullptr, 1, "\x05", a0);
}

BOOL CVOKADispatch::SetPLStartupLock(BOOL a0) {
  int* slot = voka_controls::ServerMethodSlot(546);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetPLStartupLock"), 1, &result, 1, "\x01", a0);
  return result;
}

void CVOKADispatch::SetPolyPoint(int32_t a0, int32_t a1, double a2, double a3) {
  int* slot = voka_controls::ServerMethodSlot(547);
  InvokeServerMethod(GetServerDispID(slot, "SetPolyPoint"), 0, nullptr, 4, "\x03\x03\x04\x04", a0, a1, a2, a3);
}

void CVOKADispatch::SetPolySmooth(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(548);
  InvokeServerMethod(GetServerDispID(slot, "SetPolySmooth"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetRDSDFileDateOrder(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(549);
  InvokeServerMethod(GetServerDispID(slot, "SetRDSDFileDateOrder"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::SetRGroupDependency(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(552);
  InvokeServerMethod(GetServerDispID(slot, "SetRGroupDependency"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetRGroupOccurrence(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(553);
  InvokeServerMethod(GetServerDispID(slot, "SetRGroupOccurrence"), 0, nullptr, 2, "\x03\x05", a0, a1);
}

void CVOKADispatch::SetRGroupRestH(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(554);
  InvokeServerMethod(GetServerDispID(slot, "SetRGroupRestH"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetRoundedRectCurvature(int32_t a0, double a1, double a2) {
  int* slot = voka_controls::ServerMethodSlot(555);
  InvokeServerMethod(GetServerDispID(slot, "SetRoundedRectCurvature"), 0, nullptr, 3, "\x03\x04\x04", a0, a1, a2);
}

BOOL CVOKADispatch::SetSgroupBracketCoordinates(int32_t a0, int32_t a1, double a2, double a3, double a4, double a5) {
  int* slot = voka_controls::ServerMethodSlot(556);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupBracketCoordinates"), 1, &result, 6, "\x03\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4, a5);
  return result;
}

BOOL CVOKADispatch::SetSgroupBracketStyle(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(557);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupBracketStyle"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupBracketWidth(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(558);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupBracketWidth"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupComponentOrder(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(559);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupComponentOrder"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupConfiguration(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(560);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupConfiguration"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupCorrespondence(int32_t a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int* slot = voka_controls::ServerMethodSlot(561);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupCorrespondence"), 1, &result, 5, "\x03\x03\x03\x03\x03", a0, a1, a2, a3, a4);
  return result;
}

BOOL CVOKADispatch::SetSgroupRepeatCount(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(562);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupRepeatCount"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupSRULabel(int32_t a0, int16_t a1) {
  int* slot = voka_controls::ServerMethodSlot(563);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupSRULabel"), 1, &result, 2, "\x03\x02", a0, a1);
  return result;
}

BOOL CVOKADispatch::SetSgroupType(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(564);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetSgroupType"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::SetSketchMode(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(569);
  InvokeServerMethod(GetServerDispID(slot, "SetSketchMode"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjArrowEndPoints(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(570);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjArrowEndPoints"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjArrowStyle(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(571);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjArrowStyle"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjBox(int32_t a0, double a1, double a2, double a3, double a4) {
  int* slot = voka_controls::ServerMethodSlot(572);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjBox"), 0, nullptr, 5, "\x03\x04\x04\x04\x04", a0, a1, a2, a3, a4);
}

void CVOKADispatch::SetSkObjFillColor(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(573);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjFillColor"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::SetSkObjFillPattern(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(574);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjFillPattern"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjLineStyle(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(575);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjLineStyle"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjLocked(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(576);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjLocked"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetSkObjOpaqueStyle(int32_t a0, BOOL a1) {
  int* slot = voka_controls::ServerMethodSlot(577);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjOpaqueStyle"), 0, nullptr, 2, "\x03\x01", a0, a1);
}

void CVOKADispatch::SetSkObjPenColor(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(578);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjPenColor"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::SetSkObjPenWidth(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(579);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjPenWidth"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjTextAlign(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(580);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjTextAlign"), 0, nullptr, 2, "\x03\x03", a0, a1);
}

void CVOKADispatch::SetSkObjTextFont(int32_t a0, const char* a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(581);
  InvokeServerMethod(GetServerDispID(slot, "SetSkObjTextFont"), 0, nullptr, 4, "\x03\x05\x03\x03", a0, a1, a2, a3);
}

int32_t CVOKADispatch::SetStringOperation(char* a0, int32_t a1, int32_t a2, int32_t a3, int32_t a4) {
  int* slot = voka_controls::ServerMethodSlot(585);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetStringOperation"), 3, &result, 5, "\x0b\x03\x03\x03\x03", a0, a1, a2, a3, a4);
  return result;
}

BOOL CVOKADispatch::SetVOKADirectoryPath(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(588);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "SetVOKADirectoryPath"), 1, &result, 2, "\x03\x05", a0, a1);
  return result;
}

void CVOKADispatch::UnGroupSelectedMolObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(593);
  InvokeServerMethod(GetServerDispID(slot, "UnGroupSelectedMolObj"), 0, nullptr, 1, "\x03", a0);
}

void CVOKADispatch::UngroupSelectedSkObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(594);
  InvokeServerMethod(GetServerDispID(slot, "UngroupSelectedSkObj"), 0, nullptr, 1, "\x03", a0);
}

int32_t CVOKADispatch::UnloadExternalResourceModule(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(595);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "UnloadExternalResourceModule"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::UnloadPLObj(int32_t a0) {
  int* slot = voka_controls::ServerMethodSlot(596);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "UnloadPLObj"), 3, &result, 1, "\x03", a0);
  return result;
}

int32_t CVOKADispatch::UnloadPLProgram(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(597);
  int32_t result{0};
  InvokeServerMethod(GetServerDispID(slot, "UnloadPLProgram"), 3, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::WriteMolFile(int32_t* a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(602);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteMolFile"), 1, &result, 2, "\x09\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::WriteRTFSketchFile(int32_t* a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(604);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteRTFSketchFile"), 1, &result, 2, "\x09\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::WriteRTFTableFile(int32_t* a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(605);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteRTFTableFile"), 1, &result, 2, "\x09\x03", a0, a1);
  return result;
}

BOOL CVOKADispatch::WriteRxnFile(int32_t* a0, int32_t a1, BOOL a2) {
  int* slot = voka_controls::ServerMethodSlot(606);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteRxnFile"), 1, &result, 3, "\x09\x03\x01", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::WriteSDFile(const char* a0) {
  int* slot = voka_controls::ServerMethodSlot(607);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteSDFile"), 1, &result, 1, "\x05", a0);
  return result;
}

BOOL CVOKADispatch::WriteSequenceFile(int32_t a0, const char* a1, int16_t a2) {
  int* slot = voka_controls::ServerMethodSlot(608);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteSequenceFile"), 1, &result, 3, "\x03\x05\x02", a0, a1, a2);
  return result;
}

BOOL CVOKADispatch::WriteSketchToBuffer(int32_t a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(612);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteSketchToBuffer"), 1, &result, 2, "\x03\x03", a0, a1);
  return result;
}

void CVOKADispatch::WriteSystemMetaFile(int32_t a0, const char* a1) {
  int* slot = voka_controls::ServerMethodSlot(614);
  InvokeServerMethod(GetServerDispID(slot, "WriteSystemMetaFile"), 0, nullptr, 2, "\x03\x05", a0, a1);
}

BOOL CVOKADispatch::WriteTGFFile(const char* a0, int32_t a1) {
  int* slot = voka_controls::ServerMethodSlot(616);
  BOOL result{0};
  InvokeServerMethod(GetServerDispID(slot, "WriteTGFFile"), 1, &result, 2, "\x05\x03", a0, a1);
  return result;
}

void CVOKADispatch::XorMolCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(617);
  InvokeServerMethod(GetServerDispID(slot, "XorMolCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}

void CVOKADispatch::XorSkCollections(int32_t a0, int32_t a1, int32_t a2, int32_t a3) {
  int* slot = voka_controls::ServerMethodSlot(618);
  InvokeServerMethod(GetServerDispID(slot, "XorSkCollections"), 0, nullptr, 4, "\x03\x03\x03\x03", a0, a1, a2, a3);
}
