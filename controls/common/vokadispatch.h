// The client of the database core's automation object ("vokabase32"), which
// both controls build in: it creates the object in-process, finds out the
// server's level, looks method names up once per module, and calls methods
// late-bound through one invocation routine that builds the arguments from a
// string of type codes. Calls into the core are serialised by the process's
// call lock; the core may call back into an event sink during a call.
//
// A call that cannot be made gives 0, 0.0, null or an empty string; the last
// HRESULT stays in the client. A boolean of the core arrives as -1 for true.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <string>

class CServerEventSink;
class CServerEventHandler;

namespace voka_controls {

// Argument type codes of InvokeServerMethod.
enum : uint8_t {
  kArgBool = 1,
  kArgShort = 2,
  kArgLong = 3,
  kArgDouble = 4,
  kArgString = 5,
  kArgBoolRef = 7,
  kArgShortRef = 8,
  kArgLongRef = 9,
  kArgDoubleRef = 10,
  kArgStringRef = 11,
  kArgDispatch = 102,
  kArgPointer = 103,
};
// Result type codes (the argument codes of the same types, 0 for none).
enum : int { kResNone = 0, kResBool = 1, kResShort = 2, kResLong = 3, kResDouble = 4, kResString = 5,
             kResDispatch = 102, kResPointer = 103 };

constexpr int kMaxCallArguments = 8;
// A by-reference text buffer is at least this large.
constexpr int kTextBufferSize = 256;
constexpr int kDispIdCacheSize = 700;
constexpr LCID kSystemDefaultLcid = 0x0800;

// Module-wide settings of the client: the trace flag (the owning control's
// Debug property) and the prefix of trace lines that name the module
// ("BOX", "DBCTL32").
void SetClientTrace(int32_t flag);
int32_t ClientTraceForTest();
void SetClientTracePrefix(const char* prefix);
const char* ClientTracePrefix();
// Writes a trace line while the trace flag is set.
void ClientTraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A member name as GetIDsOfNames receives it (a plain wide string, not a
// BSTR); characters beyond ASCII, which no member name has, become '?'.
std::string OleNameToAnsi(LPCOLESTR name);
// Forgets the module's DISPID cache and flags (tests).
void ResetClientModuleForTest();
int ClientCachedDispIdCountForTest();

}  // namespace voka_controls

class CVOKADispatch {
 public:
  CVOKADispatch();
  ~CVOKADispatch();
  CVOKADispatch(const CVOKADispatch&) = delete;
  CVOKADispatch& operator=(const CVOKADispatch&) = delete;

  void SetServer(const char* progId, int32_t context);
  std::string GetServer() const { return m_progID; }
  // 1 connected; -1 no class id for the ProgID; -2 the object was not made.
  int32_t ConnectToServer();
  void SetEventHandler(CServerEventHandler* handler);
  int32_t ReleaseServer();
  bool IsConnected() const { return m_pDispatch != nullptr; }
  bool IsServerLevel2() const { return m_serverLevel > 0; }
  int32_t ServerLevelForTest() const { return m_serverLevel; }
  void SetLastResult(HRESULT hr) { m_hResult = hr; }
  HRESULT GetLastResult() const { return m_hResult; }
  bool InCall() const { return m_inCall != 0; }
  IDispatch* Server() const { return m_pDispatch; }
  CServerEventSink* EventSink() const { return m_pEventSink; }
  void ReleaseEventSink();

  // The DISPID of a method, looked up once per module through the
  // wrapper's own slot; 0 when unknown.
  DISPID GetServerDispID(int* slot, const char* name);
  // 1 when the server's Invoke succeeded, else 0. The arguments follow the
  // type string, one code byte per argument.
  int32_t InvokeServerMethod(DISPID id, int resultCode, void* result, int count, const char* types, ...);

  static BSTR ToWideString(const char* text, int length);
  static char* ToNarrowString(BSTR text, char* buffer, int size);
  // The whole text of a string, however long.
  static std::string ToNarrowText(BSTR text);
  static int32_t VariantToLong(const VARIANT* v, int32_t* out, bool allowReals);
  static int32_t VariantToDouble(const VARIANT* v, double* out, bool allowIntegers);

  std::string GetShortFieldPathName(int32_t field);
  int32_t ClipboardHasSketchKind(int32_t fieldType);
  int32_t IsFieldAncestor(int32_t dbId, int32_t ancestor, int32_t field);

  // The wrappers of the methods the controls call, named like the methods.
  void AddMolMultipleQueryInfo(int32_t targetMolId, int32_t queryMolId, BOOL filterSymmetry);
  void AllowCursorChanges(BOOL allowChanges);
  void* BufIDToVoidPtr(int32_t buffID, int32_t* bufflen);
  void CloseDb(int32_t dbId);
  void CloseVirtualFile(int32_t* f);
  int32_t CopySketch(int32_t skId);
  void CopySketchToClipboard(int32_t skId);
  int32_t CreateBuffer(int32_t bufSize);
  int32_t CreateSketch();
  int32_t DbCreateBegin(const char* fileName, const char* password);
  void DbCreateEnd(int32_t dbCreateId);
  void DbCreateRemoteHView(int32_t dbCreateId, const char* Hview);
  void DeleteBuffer(int32_t bufId);
  void DeleteOCXPointer(const char* ocx);
  void DeleteSketch(int32_t skId);
  void DeselectAllSkObj(int32_t skId);
  void EnableServerEvents(BOOL enable);
  BOOL ExecuteIDQuery(const char* idList);
  BOOL ExecuteMolSearch(int32_t queryStruct, int32_t fieldNum, int32_t searchType);
  BOOL ExecuteQueryFromBuffer(int32_t bufId);
  void FlipSketch(int32_t hSketch, double xCenter, double yCenter, int32_t horV);
  void GetAtomCoords(int32_t atomId, double* x, double* y, double* z);
  int32_t GetAtomId(int32_t molId, int32_t atomIndex);
  int32_t GetCorrespondingAtomId(int32_t targetMolId, int32_t queryMolId, int32_t atomId);
  BOOL GetCTFromSketch(int32_t hSketch, int32_t* ctBuff, int32_t* keysBuff, int32_t* fmlaBuff, double* molWT, int32_t* exactKey);
  int32_t GetCursorContext();
  int32_t GetCursorIndex();
  int32_t GetCursorMaxIndex();
  BOOL GetFieldBuffer(int32_t fieldNum, int32_t* bufId, int32_t* bufSize);
  int32_t GetFieldFromPathName(const char* pathName);
  BOOL GetFieldInteger(int32_t fieldNum, int32_t* value);
  int32_t GetFieldLevel(int32_t fieldNum);
  std::string GetFieldName(int32_t fieldNum);
  int32_t GetFieldParent(int32_t fieldNum);
  std::string GetFieldPathName(int32_t fieldNum);
  BOOL GetFieldRange(int32_t fieldNum, double* loVal, double* hiVal);
  BOOL GetFieldReal(int32_t fieldNum, double* value);
  int32_t GetFieldSibling(int32_t fieldNum);
  BOOL GetFieldSketch(int32_t fieldNum, int32_t* skId);
  int32_t GetFieldType(int32_t fieldNum);
  int32_t GetFirstChild(int32_t fieldNum);
  std::string GetMolComments();
  std::string GetMolFormula(int32_t molId);
  std::string GetMolName();
  double GetMolWeight(int32_t molId);
  IDispatch* GetOCXPointerFromName(const char* ocxName);
  int32_t GetQueryError();
  BOOL GetRemoteDBExtraInfo(const char* rafName, int32_t* protocol, char* extra1, char* extra2);
  BOOL GetRemoteDBServiceInfo(const char* rafName, char* Hview, char* service, char* host);
  BOOL GetRemoteDBUserInfo(const char* rafName, char* userName);
  void GetSketchBoundingBox(int32_t skId, double* lleft, double* ttop, double* rright, double* bbottom);
  int32_t GetSketchFromCT(void* pCTAB, int32_t llen);
  int32_t GetSketchFromSketchPtr(void* skPtr, int32_t llen);
  int32_t GetSkObjIDOfTouchedObject(int32_t skId, double x, double y);
  int32_t GetSkObjType(int32_t skObjId);
  int32_t GetTotalFields();
  int32_t GetTotalSkObjs(int32_t skId);
  int32_t HighlightAndOrientMolecule(int32_t field, int32_t targetSketch, int32_t querySketch);
  BOOL IsClipboardTypeAvailable(int32_t clipboardType);
  BOOL IsDbLocal();
  BOOL IsFieldValid(int32_t fieldNum);
  BOOL IsQueryValid(const char* query);
  BOOL IsSketchMolecule(int32_t skId);
  BOOL IsSketchReaction(int32_t skId);
  void LayoutChiralFlag(int32_t skId);
  void LayoutMol(int32_t molId, double stdBondLength);
  void LayoutRxn(int32_t rxnId, BOOL stdBonds, double stdBondLength, double lleft, double ttop, double rright, double bbottom);
  BOOL MapMolToMol(int32_t fieldNum, int32_t targetMolId, int32_t substructMolId);
  void OLSetDefaultMolFont(const char* fname, int32_t size, int32_t emphasis);
  int32_t OpenDb(const char* fileName);
  int32_t OpenDbWithFullInfo(const char* dbNameAndPass, int32_t protocol, const char* node, const char* user, const char* password, const char* service, const char* extra1, const char* extra2);
  void OpenVirtualTextFile(int32_t bufId, int32_t llen, const char* mode, int32_t* f);
  void PasteSketchFromClipboard(int32_t destSkId);
  HGLOBAL PLBuffIDToHandle(int32_t buffID, int32_t* bufflen, const char* mmappedName);
  // A metafile picture (a global block holding its METAFILEPICT) handed to
  // the core through the shared block "QELMeta"; the core's sketch id.
  int32_t GetSketchFromMSMetaFileHandle(HGLOBAL metafilePicture);
  void PopDb();
  BOOL PushDb(int32_t dbId);
  BOOL ReadBinaryListFile(const char* listFileName);
  BOOL ReadListFile(const char* fileName);
  int32_t ReadSingleMolFile(const char* fileName);
  int32_t ReadSingleRxnFile(const char* fileName);
  int32_t ReadSketchFile(const char* fileName);
  void RemoveMolMultipleQueryInfo(int32_t queryMolId);
  int32_t RestoreQueryStructure(const char* nname);
  void RotateSketch(int32_t hSketch, double xCenter, double yCenter, double angle);
  BOOL RunningAsOLServer();
  void SaveTmpQueryStructure(int32_t molId, const char* tmpName);
  void SelectAllSkObj(int32_t skId);
  BOOL SetCursorContext(int32_t fieldNum);
  BOOL SetCursorIndex(int32_t index);
  void SetFilter(BOOL filterState, BOOL refreshCursor);
  void SetFontOverride(BOOL overrideOn);
  void SetHostErrorDialogsPref(BOOL value);
  BOOL SetHviewNameInRAF(const char* rafName, const char* hviewName);
  void SetIDispatchCallback(IDispatch* pcallbackFxn);
  void SetInterruptedFlag();
  void SetOCXNameAndPointer(const char* ocxName, IDispatch* ocx);
  int32_t SetOLDebugAudit(int32_t onOff);
  void SetRemoteDbConnection(const char* rafName, const char* node, const char* service, const char* userName, const char* password, const char* extra1, const char* extra2);
  void SetSketchAtomMapDisplay(int32_t skId, int32_t override);
  void SetSketchDisplayAtomNumbers(int32_t skId, int32_t atomsOn);
  void SetSketchDisplayHydrogens(int32_t skId, int32_t hydrogenMode);
  void SetSketchDisplayRxnCenters(int32_t skId, int32_t rxnCenter);
  void SetSSSMarkCollection(int32_t col);
  void SetSSSMarkColor(int32_t red, int32_t green, int32_t blue);
  void SetUnits(int32_t units);
  BOOL WriteBinaryListFile(const char* listFileName);
  BOOL WriteListFile(const char* fileName);
  BOOL WriteSketchFile(const char* fileName, int32_t skId);
  BOOL WriteStrToFile(int32_t fileId, const char* writeStr, BOOL writeEoln);
  int32_t WriteSystemMetafileToBuffer(int32_t skId, int32_t* bufSize);

  // Any method of the client's table by name (case ignored), arguments in
  // declaration order. A method the core's type library types gets exactly
  // its arguments, values converted to its types and references of its
  // types (else nothing is sent: DISP_E_BADPARAMCOUNT or a conversion's
  // error in GetLastResult); an untyped one gets them as given. 1 when the
  // server's Invoke succeeded; the result VARIANT (the caller clears it)
  // stays empty otherwise. The controls call the typed wrappers; tests
  // reach every method of the table through this.
  int32_t CallServerMethodForTest(const char* name, VARIANT* result, const VARIANT* args, int count);

  // The wrappers no control calls, written by tools/make_server_wrappers.py.
#include "controls/common/server_wrappers_generated.h"

 private:
  HRESULT m_hResult = S_OK;
  IDispatch* m_pDispatch = nullptr;
  int32_t m_serverLevel = 0;
  CServerEventSink* m_pEventSink = nullptr;
  int32_t m_inCall = 0;
  std::string m_progID;
  uint32_t m_clsCtx;
};
