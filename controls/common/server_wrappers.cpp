// The wrappers of the core's methods that the controls call: each looks its
// method up once per module and calls it with its argument type codes. The
// wrappers with steps of their own are in server_wrappers_special.cpp.
#include "controls/common/vokadispatch.h"

// Gives the core's methods typed C++ signatures, so that controls need not build dispatch calls
// themselves. Each wrapper takes the same path: GetServerDispID turns the method name and a static
// slot into a dispatch id, and InvokeServerMethod sends the arguments with a result code, a count
// and a string of type codes. Results land in a local that starts at zero, null or empty and is
// then returned. The wrappers share no state with one another and check neither arguments nor
// success, so a method's signature, count and codes must be changed together.
void CVOKADispatch::AddMolMultipleQueryInfo(int32_t targetMolId, int32_t queryMolId, BOOL filterSymmetry) {
  // The slot belongs to this one method and is shared by every CVOKADispatch object in the module.
  // Two methods must not use the same slot, or one could be called with the other's id.
  static int slot = 0;
  // One code per argument, in parameter order: \x03 for each int32_t and \x01 for the BOOL. The 0
  // and nullptr before the count say that no result is expected.
  InvokeServerMethod(GetServerDispID(&slot, "AddMolMultipleQueryInfo"), 0, nullptr, 3, "\x03\x03\x01", targetMolId, queryMolId, filterSymmetry);
}

void CVOKADispatch::AllowCursorChanges(BOOL allowChanges) {
  static int slot = 0;
  // BOOL and int32_t are both plain integers to the compiler, so writing \x03 here in place of
  // \x01 would build without complaint and send the argument under a different type code.
  InvokeServerMethod(GetServerDispID(&slot, "AllowCursorChanges"), 0, nullptr, 1, "\x01", allowChanges);
}

void* CVOKADispatch::BufIDToVoidPtr(int32_t buffID, int32_t* bufflen) {
  static int slot = 0;
  // Starts as null, which is what the caller gets if the call writes no result.
  void* result = nullptr;
  // Result code 103 marks a raw pointer and is the same number as the argument code \x67 used
  // further down. The memory is neither copied nor freed here, and bufflen goes by reference, so
  // it must point to a live int32_t.
  InvokeServerMethod(GetServerDispID(&slot, "BufIDToVoidPtr"), 103, &result, 2, "\x03\x09", buffID, bufflen);
  return result;
}

void CVOKADispatch::CloseDb(int32_t dbId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "CloseDb"), 0, nullptr, 1, "\x03", dbId);
}

void CVOKADispatch::CloseVirtualFile(int32_t* f) {
  static int slot = 0;
  // The argument goes by reference (\x09), as the last one of OpenVirtualTextFile does, whereas
  // WriteStrToFile takes its fileId by value.
  InvokeServerMethod(GetServerDispID(&slot, "CloseVirtualFile"), 0, nullptr, 1, "\x09", f);
}

int32_t CVOKADispatch::CopySketch(int32_t skId) {
  static int slot = 0;
  int32_t result = 0;
  // The result code has to agree with the type of the local: 3 with int32_t, 1 with BOOL, 4 with
  // double, 5 with std::string. The local is handed over by address, so the code is what tells the
  // callee what lies there.
  InvokeServerMethod(GetServerDispID(&slot, "CopySketch"), 3, &result, 1, "\x03", skId);
  return result;
}

void CVOKADispatch::CopySketchToClipboard(int32_t skId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "CopySketchToClipboard"), 0, nullptr, 1, "\x03", skId);
}

int32_t CVOKADispatch::CreateBuffer(int32_t bufSize) {
  static int slot = 0;
  int32_t result = 0;
  // The returned value is not remembered here. A caller that wants to pass it to DeleteBuffer
  // later has to keep it.
  InvokeServerMethod(GetServerDispID(&slot, "CreateBuffer"), 3, &result, 1, "\x03", bufSize);
  return result;
}

int32_t CVOKADispatch::CreateSketch() {
  static int slot = 0;
  int32_t result = 0;
  // A method without arguments has count 0 and an empty code string, and nothing follows them.
  InvokeServerMethod(GetServerDispID(&slot, "CreateSketch"), 3, &result, 0, "");
  return result;
}

// Both parameters are const char*, so a call with the two swapped still compiles; the order is the
// caller's to get right.
int32_t CVOKADispatch::DbCreateBegin(const char* fileName, const char* password) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DbCreateBegin"), 3, &result, 2, "\x05\x05", fileName, password);
  return result;
}

void CVOKADispatch::DbCreateEnd(int32_t dbCreateId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DbCreateEnd"), 0, nullptr, 1, "\x03", dbCreateId);
}

void CVOKADispatch::DbCreateRemoteHView(int32_t dbCreateId, const char* Hview) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DbCreateRemoteHView"), 0, nullptr, 2, "\x03\x05", dbCreateId, Hview);
}

void CVOKADispatch::DeleteBuffer(int32_t bufId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DeleteBuffer"), 0, nullptr, 1, "\x03", bufId);
}

// Despite the name, the argument is text (\x05), not an address; a caller holding a pointer has to
// put it into text form first.
void CVOKADispatch::DeleteOCXPointer(const char* ocx) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DeleteOCXPointer"), 0, nullptr, 1, "\x05", ocx);
}

void CVOKADispatch::DeleteSketch(int32_t skId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DeleteSketch"), 0, nullptr, 1, "\x03", skId);
}

void CVOKADispatch::DeselectAllSkObj(int32_t skId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "DeselectAllSkObj"), 0, nullptr, 1, "\x03", skId);
}

void CVOKADispatch::EnableServerEvents(BOOL enable) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "EnableServerEvents"), 0, nullptr, 1, "\x01", enable);
}

BOOL CVOKADispatch::ExecuteIDQuery(const char* idList) {
  static int slot = 0;
  // FALSE can mean that the core answered so or that the call wrote nothing; the return value
  // alone does not tell the two apart.
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ExecuteIDQuery"), 1, &result, 1, "\x05", idList);
  return result;
}

BOOL CVOKADispatch::ExecuteMolSearch(int32_t queryStruct, int32_t fieldNum, int32_t searchType) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ExecuteMolSearch"), 1, &result, 3, "\x03\x03\x03", queryStruct, fieldNum, searchType);
  return result;
}

BOOL CVOKADispatch::ExecuteQueryFromBuffer(int32_t bufId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ExecuteQueryFromBuffer"), 1, &result, 1, "\x03", bufId);
  return result;
}

void CVOKADispatch::FlipSketch(int32_t hSketch, double xCenter, double yCenter, int32_t horV) {
  static int slot = 0;
  // The codes follow the parameters one by one: int32_t, double, double, int32_t. Moving horV
  // ahead of the centre in the signature would mean moving its \x03 in the string as well.
  InvokeServerMethod(GetServerDispID(&slot, "FlipSketch"), 0, nullptr, 4, "\x03\x04\x04\x03", hSketch, xCenter, yCenter, horV);
}

// Nothing is returned and x, y and z are not initialised here. A caller that must have defined
// values after a failed call should set them beforehand.
void CVOKADispatch::GetAtomCoords(int32_t atomId, double* x, double* y, double* z) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetAtomCoords"), 0, nullptr, 4, "\x03\x0a\x0a\x0a", atomId, x, y, z);
}

int32_t CVOKADispatch::GetAtomId(int32_t molId, int32_t atomIndex) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetAtomId"), 3, &result, 2, "\x03\x03", molId, atomIndex);
  return result;
}

int32_t CVOKADispatch::GetCorrespondingAtomId(int32_t targetMolId, int32_t queryMolId, int32_t atomId) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetCorrespondingAtomId"), 3, &result, 3, "\x03\x03\x03", targetMolId, queryMolId, atomId);
  return result;
}

BOOL CVOKADispatch::GetCTFromSketch(int32_t hSketch, int32_t* ctBuff, int32_t* keysBuff, int32_t* fmlaBuff, double* molWT, int32_t* exactKey) {
  static int slot = 0;
  BOOL result = 0;
  // The fifth code is \x0a because molWT is a double*, while the pointers around it are int32_t*
  // and take \x09. Counting from the left: hSketch \x03, three \x09, molWT \x0a, exactKey \x09.
  InvokeServerMethod(GetServerDispID(&slot, "GetCTFromSketch"), 1, &result, 6, "\x03\x09\x09\x09\x0a\x09", hSketch, ctBuff, keysBuff, fmlaBuff, molWT, exactKey);
  return result;
}

int32_t CVOKADispatch::GetCursorContext() {
  static int slot = 0;
  int32_t result = 0;
  // The position is asked from the core on each call; what is kept on this side is the slot, not
  // the value.
  InvokeServerMethod(GetServerDispID(&slot, "GetCursorContext"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetCursorIndex() {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetCursorIndex"), 3, &result, 0, "");
  return result;
}

BOOL CVOKADispatch::GetFieldBuffer(int32_t fieldNum, int32_t* bufId, int32_t* bufSize) {
  static int slot = 0;
  BOOL result = 0;
  // The BOOL reports on the call while the two numbers come back through the pointers, so look at
  // the BOOL before using bufId or bufSize.
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldBuffer"), 1, &result, 3, "\x03\x09\x09", fieldNum, bufId, bufSize);
  return result;
}

int32_t CVOKADispatch::GetFieldFromPathName(const char* pathName) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldFromPathName"), 3, &result, 1, "\x05", pathName);
  return result;
}

BOOL CVOKADispatch::GetFieldInteger(int32_t fieldNum, int32_t* value) {
  static int slot = 0;
  BOOL result = 0;
  // Same shape as GetFieldReal except for the last code: \x09 for an int32_t* here, \x0a for a
  // double* there. The code must change if the pointer type does.
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldInteger"), 1, &result, 2, "\x03\x09", fieldNum, value);
  return result;
}

int32_t CVOKADispatch::GetFieldLevel(int32_t fieldNum) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldLevel"), 3, &result, 1, "\x03", fieldNum);
  return result;
}

std::string CVOKADispatch::GetFieldName(int32_t fieldNum) {
  static int slot = 0;
  // The text is returned by value, so the caller owns its copy. It is empty when the call wrote
  // nothing, which looks the same as an empty text from the core.
  std::string result;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldName"), 5, &result, 1, "\x03", fieldNum);
  return result;
}

int32_t CVOKADispatch::GetFieldParent(int32_t fieldNum) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldParent"), 3, &result, 1, "\x03", fieldNum);
  return result;
}

std::string CVOKADispatch::GetFieldPathName(int32_t fieldNum) {
  static int slot = 0;
  std::string result;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldPathName"), 5, &result, 1, "\x03", fieldNum);
  return result;
}

// Two references of the same type, low value first; the wrapper does not compare or reorder them.
BOOL CVOKADispatch::GetFieldRange(int32_t fieldNum, double* loVal, double* hiVal) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldRange"), 1, &result, 3, "\x03\x0a\x0a", fieldNum, loVal, hiVal);
  return result;
}

BOOL CVOKADispatch::GetFieldReal(int32_t fieldNum, double* value) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldReal"), 1, &result, 2, "\x03\x0a", fieldNum, value);
  return result;
}

int32_t CVOKADispatch::GetFieldSibling(int32_t fieldNum) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldSibling"), 3, &result, 1, "\x03", fieldNum);
  return result;
}

BOOL CVOKADispatch::GetFieldSketch(int32_t fieldNum, int32_t* skId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldSketch"), 1, &result, 2, "\x03\x09", fieldNum, skId);
  return result;
}

int32_t CVOKADispatch::GetFieldType(int32_t fieldNum) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFieldType"), 3, &result, 1, "\x03", fieldNum);
  return result;
}

int32_t CVOKADispatch::GetFirstChild(int32_t fieldNum) {
  static int slot = 0;
  // Starting at 0 means that a walk over GetFirstChild and GetFieldSibling that stops on 0 also
  // stops when a call writes no result.
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetFirstChild"), 3, &result, 1, "\x03", fieldNum);
  return result;
}

std::string CVOKADispatch::GetMolComments() {
  static int slot = 0;
  std::string result;
  InvokeServerMethod(GetServerDispID(&slot, "GetMolComments"), 5, &result, 0, "");
  return result;
}

std::string CVOKADispatch::GetMolFormula(int32_t molId) {
  static int slot = 0;
  std::string result;
  InvokeServerMethod(GetServerDispID(&slot, "GetMolFormula"), 5, &result, 1, "\x03", molId);
  return result;
}

std::string CVOKADispatch::GetMolName() {
  static int slot = 0;
  std::string result;
  InvokeServerMethod(GetServerDispID(&slot, "GetMolName"), 5, &result, 0, "");
  return result;
}

double CVOKADispatch::GetMolWeight(int32_t molId) {
  static int slot = 0;
  // 0.0 is also what a call without a result gives, so a caller that divides by the weight has to
  // test for it.
  double result = 0.0;
  InvokeServerMethod(GetServerDispID(&slot, "GetMolWeight"), 4, &result, 1, "\x03", molId);
  return result;
}

int32_t CVOKADispatch::GetQueryError() {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetQueryError"), 3, &result, 0, "");
  return result;
}

// extra1 and extra2 are writable character buffers (\x0b), unlike the const text parameters
// (\x05). No length goes with them, so the caller must provide room for the longest text it
// expects.
BOOL CVOKADispatch::GetRemoteDBExtraInfo(const char* rafName, int32_t* protocol, char* extra1, char* extra2) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetRemoteDBExtraInfo"), 1, &result, 4, "\x05\x09\x0b\x0b", rafName, protocol, extra1, extra2);
  return result;
}

BOOL CVOKADispatch::GetRemoteDBServiceInfo(const char* rafName, char* Hview, char* service, char* host) {
  static int slot = 0;
  BOOL result = 0;
  // The three buffers have the same type and are filled by position: Hview, service, host. They
  // need to be separate buffers, since each is handed over as an output of its own.
  InvokeServerMethod(GetServerDispID(&slot, "GetRemoteDBServiceInfo"), 1, &result, 4, "\x05\x0b\x0b\x0b", rafName, Hview, service, host);
  return result;
}

BOOL CVOKADispatch::GetRemoteDBUserInfo(const char* rafName, char* userName) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetRemoteDBUserInfo"), 1, &result, 2, "\x05\x0b", rafName, userName);
  return result;
}

void CVOKADispatch::GetSketchBoundingBox(int32_t skId, double* lleft, double* ttop, double* rright, double* bbottom) {
  static int slot = 0;
  // The four references keep the order of the signature: left, top, right, bottom. The values are
  // passed on as they are, with no swapping to make one edge smaller than the other.
  InvokeServerMethod(GetServerDispID(&slot, "GetSketchBoundingBox"), 0, nullptr, 5, "\x03\x0a\x0a\x0a\x0a", skId, lleft, ttop, rright, bbottom);
}

int32_t CVOKADispatch::GetSketchFromCT(void* pCTAB, int32_t llen) {
  static int slot = 0;
  int32_t result = 0;
  // \x67 is 103, the raw pointer code, here for an argument. The pointer carries no size of its
  // own, so llen must describe the same memory and the memory must stay valid until the call
  // returns.
  InvokeServerMethod(GetServerDispID(&slot, "GetSketchFromCT"), 3, &result, 2, "\x67\x03", pCTAB, llen);
  return result;
}

// Takes the same argument types as GetSketchFromCT. Because both accept a void*, the compiler
// cannot notice data meant for the other method.
int32_t CVOKADispatch::GetSketchFromSketchPtr(void* skPtr, int32_t llen) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetSketchFromSketchPtr"), 3, &result, 2, "\x67\x03", skPtr, llen);
  return result;
}

int32_t CVOKADispatch::GetSkObjIDOfTouchedObject(int32_t skId, double x, double y) {
  static int slot = 0;
  int32_t result = 0;
  // The coordinates go by value (\x04); in GetAtomCoords they come back by reference (\x0a).
  InvokeServerMethod(GetServerDispID(&slot, "GetSkObjIDOfTouchedObject"), 3, &result, 3, "\x03\x04\x04", skId, x, y);
  return result;
}

int32_t CVOKADispatch::GetSkObjType(int32_t skObjId) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetSkObjType"), 3, &result, 1, "\x03", skObjId);
  return result;
}

int32_t CVOKADispatch::GetTotalFields() {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetTotalFields"), 3, &result, 0, "");
  return result;
}

int32_t CVOKADispatch::GetTotalSkObjs(int32_t skId) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "GetTotalSkObjs"), 3, &result, 1, "\x03", skId);
  return result;
}

int32_t CVOKADispatch::HighlightAndOrientMolecule(int32_t field, int32_t targetSketch, int32_t querySketch) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "HighlightAndOrientMolecule"), 3, &result, 3, "\x03\x03\x03", field, targetSketch, querySketch);
  return result;
}

BOOL CVOKADispatch::IsClipboardTypeAvailable(int32_t clipboardType) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsClipboardTypeAvailable"), 1, &result, 1, "\x03", clipboardType);
  return result;
}

BOOL CVOKADispatch::IsDbLocal() {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsDbLocal"), 1, &result, 0, "");
  return result;
}

BOOL CVOKADispatch::IsFieldValid(int32_t fieldNum) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsFieldValid"), 1, &result, 1, "\x03", fieldNum);
  return result;
}

BOOL CVOKADispatch::IsQueryValid(const char* query) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsQueryValid"), 1, &result, 1, "\x05", query);
  return result;
}

BOOL CVOKADispatch::IsSketchMolecule(int32_t skId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsSketchMolecule"), 1, &result, 1, "\x03", skId);
  return result;
}

// Asked separately from IsSketchMolecule. Since either one yields FALSE when its call writes
// nothing, a FALSE from one does not prove the other.
BOOL CVOKADispatch::IsSketchReaction(int32_t skId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "IsSketchReaction"), 1, &result, 1, "\x03", skId);
  return result;
}

void CVOKADispatch::LayoutChiralFlag(int32_t skId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "LayoutChiralFlag"), 0, nullptr, 1, "\x03", skId);
}

void CVOKADispatch::LayoutMol(int32_t molId, double stdBondLength) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "LayoutMol"), 0, nullptr, 2, "\x03\x04", molId, stdBondLength);
}

void CVOKADispatch::LayoutRxn(int32_t rxnId, BOOL stdBonds, double stdBondLength, double lleft, double ttop, double rright, double bbottom) {
  static int slot = 0;
  // Seven codes: \x03 for rxnId, \x01 for stdBonds, then \x04 five times for the bond length and
  // the four edges. The count before the string has to stay at 7 with them.
  InvokeServerMethod(GetServerDispID(&slot, "LayoutRxn"), 0, nullptr, 7, "\x03\x01\x04\x04\x04\x04\x04", rxnId, stdBonds, stdBondLength, lleft, ttop, rright, bbottom);
}

BOOL CVOKADispatch::MapMolToMol(int32_t fieldNum, int32_t targetMolId, int32_t substructMolId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "MapMolToMol"), 1, &result, 3, "\x03\x03\x03", fieldNum, targetMolId, substructMolId);
  return result;
}

void CVOKADispatch::OLSetDefaultMolFont(const char* fname, int32_t size, int32_t emphasis) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "OLSetDefaultMolFont"), 0, nullptr, 3, "\x05\x03\x03", fname, size, emphasis);
}

int32_t CVOKADispatch::OpenDb(const char* fileName) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "OpenDb"), 3, &result, 1, "\x05", fileName);
  return result;
}

// The text order here is node, user, password, service, while SetRemoteDbConnection takes node,
// service, userName, password. All of them are const char*, so arguments copied from one call to
// the other compile but land in the wrong places.
int32_t CVOKADispatch::OpenDbWithFullInfo(const char* dbNameAndPass, int32_t protocol, const char* node, const char* user, const char* password, const char* service, const char* extra1, const char* extra2) {
  static int slot = 0;
  int32_t result = 0;
  // Eight arguments, all text except protocol in second place, hence the single \x03 after the
  // first \x05.
  InvokeServerMethod(GetServerDispID(&slot, "OpenDbWithFullInfo"), 3, &result, 8, "\x05\x03\x05\x05\x05\x05\x05\x05", dbNameAndPass, protocol, node, user, password, service, extra1, extra2);
  return result;
}

void CVOKADispatch::OpenVirtualTextFile(int32_t bufId, int32_t llen, const char* mode, int32_t* f) {
  static int slot = 0;
  // f is passed by reference as the last argument, and this wrapper returns no status; set *f to a
  // known value first to be able to see whether it was written.
  InvokeServerMethod(GetServerDispID(&slot, "OpenVirtualTextFile"), 0, nullptr, 4, "\x03\x03\x05\x09", bufId, llen, mode, f);
}

void CVOKADispatch::PasteSketchFromClipboard(int32_t destSkId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "PasteSketchFromClipboard"), 0, nullptr, 1, "\x03", destSkId);
}

// Takes no id and reports nothing, so it cannot tell which PushDb it belongs to. Keeping the two
// calls paired is up to the caller.
void CVOKADispatch::PopDb() {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "PopDb"), 0, nullptr, 0, "");
}

BOOL CVOKADispatch::PushDb(int32_t dbId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "PushDb"), 1, &result, 1, "\x03", dbId);
  return result;
}

BOOL CVOKADispatch::ReadBinaryListFile(const char* listFileName) {
  static int slot = 0;
  BOOL result = 0;
  // Only the name is sent; no file is opened on this side, so a FALSE result carries no file error
  // with it.
  InvokeServerMethod(GetServerDispID(&slot, "ReadBinaryListFile"), 1, &result, 1, "\x05", listFileName);
  return result;
}

BOOL CVOKADispatch::ReadListFile(const char* fileName) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ReadListFile"), 1, &result, 1, "\x05", fileName);
  return result;
}

int32_t CVOKADispatch::ReadSingleMolFile(const char* fileName) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ReadSingleMolFile"), 3, &result, 1, "\x05", fileName);
  return result;
}

int32_t CVOKADispatch::ReadSingleRxnFile(const char* fileName) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ReadSingleRxnFile"), 3, &result, 1, "\x05", fileName);
  return result;
}

int32_t CVOKADispatch::ReadSketchFile(const char* fileName) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "ReadSketchFile"), 3, &result, 1, "\x05", fileName);
  return result;
}

void CVOKADispatch::RemoveMolMultipleQueryInfo(int32_t queryMolId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "RemoveMolMultipleQueryInfo"), 0, nullptr, 1, "\x03", queryMolId);
}

int32_t CVOKADispatch::RestoreQueryStructure(const char* nname) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "RestoreQueryStructure"), 3, &result, 1, "\x05", nname);
  return result;
}

void CVOKADispatch::RotateSketch(int32_t hSketch, double xCenter, double yCenter, double angle) {
  static int slot = 0;
  // The angle is passed on unchanged, without conversion or a range check, so the caller must
  // supply it in the unit the core expects.
  InvokeServerMethod(GetServerDispID(&slot, "RotateSketch"), 0, nullptr, 4, "\x03\x04\x04\x04", hSketch, xCenter, yCenter, angle);
}

BOOL CVOKADispatch::RunningAsOLServer() {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "RunningAsOLServer"), 1, &result, 0, "");
  return result;
}

void CVOKADispatch::SaveTmpQueryStructure(int32_t molId, const char* tmpName) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SaveTmpQueryStructure"), 0, nullptr, 2, "\x03\x05", molId, tmpName);
}

void CVOKADispatch::SelectAllSkObj(int32_t skId) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SelectAllSkObj"), 0, nullptr, 1, "\x03", skId);
}

BOOL CVOKADispatch::SetCursorContext(int32_t fieldNum) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetCursorContext"), 1, &result, 1, "\x03", fieldNum);
  return result;
}

BOOL CVOKADispatch::SetCursorIndex(int32_t index) {
  static int slot = 0;
  BOOL result = 0;
  // The index is not compared with any limit here; the BOOL is how a refused position shows.
  InvokeServerMethod(GetServerDispID(&slot, "SetCursorIndex"), 1, &result, 1, "\x03", index);
  return result;
}

void CVOKADispatch::SetFilter(BOOL filterState, BOOL refreshCursor) {
  static int slot = 0;
  // Both flags have the same type and code, so swapping them compiles and changes the meaning;
  // filterState goes first.
  InvokeServerMethod(GetServerDispID(&slot, "SetFilter"), 0, nullptr, 2, "\x01\x01", filterState, refreshCursor);
}

void CVOKADispatch::SetFontOverride(BOOL overrideOn) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetFontOverride"), 0, nullptr, 1, "\x01", overrideOn);
}

void CVOKADispatch::SetHostErrorDialogsPref(BOOL value) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetHostErrorDialogsPref"), 0, nullptr, 1, "\x01", value);
}

BOOL CVOKADispatch::SetHviewNameInRAF(const char* rafName, const char* hviewName) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetHviewNameInRAF"), 1, &result, 2, "\x05\x05", rafName, hviewName);
  return result;
}

void CVOKADispatch::SetInterruptedFlag() {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetInterruptedFlag"), 0, nullptr, 0, "");
}

// onOff is an int32_t with code \x03, not a BOOL, and the method also returns an int32_t, so
// values other than 0 and 1 reach the core as they are.
int32_t CVOKADispatch::SetOLDebugAudit(int32_t onOff) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetOLDebugAudit"), 3, &result, 1, "\x03", onOff);
  return result;
}

void CVOKADispatch::SetRemoteDbConnection(const char* rafName, const char* node, const char* service, const char* userName, const char* password, const char* extra1, const char* extra2) {
  static int slot = 0;
  // Seven texts, seven \x05 codes. Adding or removing a parameter means changing the count, the
  // string and the argument list in step.
  InvokeServerMethod(GetServerDispID(&slot, "SetRemoteDbConnection"), 0, nullptr, 7, "\x05\x05\x05\x05\x05\x05\x05", rafName, node, service, userName, password, extra1, extra2);
}

// The name override is legal for a parameter: the word is special only after a member function's
// declarator.
void CVOKADispatch::SetSketchAtomMapDisplay(int32_t skId, int32_t override) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetSketchAtomMapDisplay"), 0, nullptr, 2, "\x03\x03", skId, override);
}

void CVOKADispatch::SetSketchDisplayAtomNumbers(int32_t skId, int32_t atomsOn) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetSketchDisplayAtomNumbers"), 0, nullptr, 2, "\x03\x03", skId, atomsOn);
}

void CVOKADispatch::SetSketchDisplayHydrogens(int32_t skId, int32_t hydrogenMode) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetSketchDisplayHydrogens"), 0, nullptr, 2, "\x03\x03", skId, hydrogenMode);
}

void CVOKADispatch::SetSketchDisplayRxnCenters(int32_t skId, int32_t rxnCenter) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetSketchDisplayRxnCenters"), 0, nullptr, 2, "\x03\x03", skId, rxnCenter);
}

void CVOKADispatch::SetSSSMarkCollection(int32_t col) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetSSSMarkCollection"), 0, nullptr, 1, "\x03", col);
}

void CVOKADispatch::SetSSSMarkColor(int32_t red, int32_t green, int32_t blue) {
  static int slot = 0;
  // The three components travel as separate int32_t values in the order red, green, blue and are
  // not limited to a range here.
  InvokeServerMethod(GetServerDispID(&slot, "SetSSSMarkColor"), 0, nullptr, 3, "\x03\x03\x03", red, green, blue);
}

void CVOKADispatch::SetUnits(int32_t units) {
  static int slot = 0;
  InvokeServerMethod(GetServerDispID(&slot, "SetUnits"), 0, nullptr, 1, "\x03", units);
}

BOOL CVOKADispatch::WriteBinaryListFile(const char* listFileName) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "WriteBinaryListFile"), 1, &result, 1, "\x05", listFileName);
  return result;
}

BOOL CVOKADispatch::WriteListFile(const char* fileName) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "WriteListFile"), 1, &result, 1, "\x05", fileName);
  return result;
}

// The file name comes first and the id second, the reverse of SaveTmpQueryStructure; the codes
// \x05\x03 follow that order.
BOOL CVOKADispatch::WriteSketchFile(const char* fileName, int32_t skId) {
  static int slot = 0;
  BOOL result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "WriteSketchFile"), 1, &result, 2, "\x05\x03", fileName, skId);
  return result;
}

BOOL CVOKADispatch::WriteStrToFile(int32_t fileId, const char* writeStr, BOOL writeEoln) {
  static int slot = 0;
  BOOL result = 0;
  // Traced by position: fileId \x03, writeStr \x05, writeEoln \x01. The line end is requested
  // through the flag; the wrapper adds nothing to the text itself.
  InvokeServerMethod(GetServerDispID(&slot, "WriteStrToFile"), 1, &result, 3, "\x03\x05\x01", fileId, writeStr, writeEoln);
  return result;
}

// The int32_t is the direct result and the size comes back through bufSize. GetFieldBuffer is laid
// out differently: there both numbers come through pointers and the result is a BOOL, so here 0 is
// the value to test for a call that wrote no result.
int32_t CVOKADispatch::WriteSystemMetafileToBuffer(int32_t skId, int32_t* bufSize) {
  static int slot = 0;
  int32_t result = 0;
  InvokeServerMethod(GetServerDispID(&slot, "WriteSystemMetafileToBuffer"), 3, &result, 2, "\x03\x09", skId, bufSize);
  return result;
}
