// A form: one movable block holding a header (identity, state, print
// layout, header and footer texts) and an array of form objects, one more
// than the capacity word says. Every visible thing on a form is one object;
// what an object owns hangs on its data handle, by kind.
#pragma once

#include "base/settings/settings_records.h"
#include "core/memory/global_handle.h"
#include "core/styledtext/edit_text.h"
#include "platform/win_types.h"

#include <cstdint>

struct BoxRecord;
struct TableRecord;

enum FormObjKind : int32_t {
  kObjBox = 1,
  kObjGroup = 2,
  kObjTable = 3,
  kObjLine = 4,
  kObjText = 5,
  kObjMeta = 7,
};

// Object flags.
constexpr uint32_t kObjSelected = 0x1;
constexpr uint32_t kObjRemoved = 0x2;
constexpr uint32_t kObjTablePartSelected = 0x4;
constexpr uint32_t kObjCurrent = 0x40;
constexpr uint32_t kObjShowsData = 0x800;
constexpr uint32_t kObjOverflow = 0x4000;
constexpr uint32_t kObjModified = 0x8000;
constexpr uint32_t kObjLabelSelected = 0x20000;
constexpr uint32_t kObjDataSelected = 0x40000;
constexpr uint32_t kObjFrameSelected = 0x80000;
constexpr uint32_t kObjUncoupled = 0x100000;

// Form flags.
constexpr uint32_t kFormDataMode = 0x100;
constexpr uint32_t kFormModified = 0x8000;

constexpr int32_t kFormVersion = 3;

// Form modes.
enum FormMode : int32_t { kModeForms = 0, kModeQuery = 1, kModeBrowse = 2, kModeUpdate = 3 };

struct FormObject {
  uint32_t flags;
  int32_t id;  // negated while the object's own trigger runs
  int32_t penWidth;
  int32_t penStyle;  // 0 solid, 1 dash, 2 dot, 3 dash-dot
  COLORREF penColor;
  int32_t hidden;
  int32_t kind;
  int32_t sequence;
  RECT coords;
  RECT outer;
  BoxRecord* box;  // while a box is locked
  TableRecord* table;  // while a table box is locked
  int32_t lockCount;
  QELGlobalHandle data;
};


struct FormRecord {
  int32_t version;
  uint32_t flags;
  int32_t number;
  int32_t lastId;
  int32_t count;
  int32_t capacity;
  int32_t lastTouched;
  int32_t current;  // -1 none
  QELGlobalHandle path;  // record path, owned
  QELGlobalHandle queryText;  // owned
  char trigger[33];
  int32_t marginUnits;  // 1 cm, 2 inches
  double leftMargin, rightMargin, topMargin, bottomMargin;
  double headerMargin, footerMargin;
  double vertSpacing, horzSpacing;
  int32_t legacyLayout;
  int32_t formsAcross, formsDown;
  int32_t enlargeToFit;
  uint8_t printSettings[4];
  int32_t useSysDefault;
  int32_t mode;
  HeaderFooterEntry headerFooter[kHeaderFooterCount];  // left, centre, right header; then footers
  // FormObject x (capacity + 1) follow.
};

inline FormObject* FormObjects(FormRecord* form) {
  return reinterpret_cast<FormObject*>(reinterpret_cast<char*>(form) + sizeof(FormRecord));
}
inline FormObject* FormObjAt(FormRecord* form, int32_t i) { return FormObjects(form) + i; }
// Byte size of a form block with room for `objects` objects.
inline int32_t FormBlockSize(int32_t objects) {
  return static_cast<int32_t>(sizeof(FormRecord) + sizeof(FormObject) * static_cast<size_t>(objects));
}

// The print layout of the printing services.
struct PrintLayoutState {
  double leftMargin, rightMargin, topMargin, bottomMargin;
  double horzSpacing, vertSpacing;
  int32_t marginUnits;
  int32_t formsAcross, formsDown;
  int32_t layoutCode;  // 20 one per page, 21 as many as fit, 22 fixed grid
  double headerMargin, footerMargin;
  int32_t enlargeToFit;
  int32_t printScope;  // 36 current record, 37 current list
  int32_t scopeContext;
};

// Forms.
QELGlobalHandle NewEmptyForm(int32_t capacity);
QELGlobalHandle GrowForm(QELGlobalHandle form, int32_t extra);
QELGlobalHandle DuplicateForm(QELGlobalHandle form);
void CompactForm(FormRecord* form);
int FreeForm(QELGlobalHandle form);
void CloseSequenceGap(FormRecord* form, int32_t sequence);

// Objects.
FormObject* AddFormObj(FormRecord* form, int32_t kind, const RECT* coords, int32_t* index, QELGlobalHandle data);
int CopyFormObj(FormObject* to, const FormObject* from);
void FreeFormObjData(FormObject* object);
int LockFormObj(FormObject* object);
int UnlockFormObj(FormObject* object);
int LockFormObjRows(FormObject* object, int32_t set);
int UnlockFormObjRows(FormObject* object, int32_t set);
FormObject* GetCurFormObj(FormRecord* form);
int IsQueryMode(int32_t mode);
int IsFormEmpty(QELGlobalHandle form);
int32_t GetFormVersion(QELGlobalHandle form);
int32_t GetFormModeField(QELGlobalHandle form);
void SetFormMode(QELGlobalHandle form, int32_t mode);

// Printing.
int LoadFormPrintSettings(QELGlobalHandle form);
void StoreFormPrinterSettings(QELGlobalHandle form);
PrintLayoutState* GetPrintLayoutState();
void SetPrintMargins(double left, double right, double top, double bottom, double horz, double vert, int32_t units);
void SetPrintFormsPerPage(int32_t legacy, int32_t across, int32_t down);
void SetPrintHeaderFooterMargins(double header, double footer, int32_t enlarge);
void SetPrintScope(int32_t listFlag, int32_t context);

// Object fields.
int32_t GetObjKind(const FormObject* object);
void SetObjHidden(FormObject* object, int32_t hidden);
int32_t GetObjHidden(const FormObject* object);
void SetObjPenWidth(FormObject* object, int32_t width);
int32_t GetObjPenWidth(const FormObject* object);
void SetObjPenStyle(FormObject* object, int32_t style);
int32_t GetObjPenStyle(const FormObject* object);
void SetObjPenColor(FormObject* object, const COLORREF* color);
COLORREF GetObjPenColor(const FormObject* object);
void SetObjCoords(FormObject* object, const RECT* coords);
void GetObjCoords(const FormObject* object, RECT* out);
void MarkFormObjRemoved(FormObject* object);
void SetObjSides(FormObject* object, int32_t sides);
int32_t GetObjSides(const FormObject* object);
void GetObjName(FormObject* object, int32_t column, char* out);  // 11 bytes
void GetObjTriggerName(FormObject* object, int32_t column, char* out);  // 33 bytes
int32_t CountGroupObjs(const FormObject* object);
int IsFormObjFieldValid(FormObject* object, int32_t column);
int32_t CalcObjParentField(FormObject* object);
int32_t GetObjParentField(FormObject* object);

// Geometry.
void CalcObjOuterRect(RECT* out, const RECT* coords, int32_t penWidth);
void GetObjInnerRect(const FormObject* object, RECT* out);

// Operations over the objects of a form.
int32_t DoFormObjs(FormRecord* form, int32_t operation, uint32_t mask, void* argument);
int32_t DoFormObjsByHandle(QELGlobalHandle form, int32_t operation, uint32_t mask, void* argument);
int FindFormObjByKind(FormRecord* form, int32_t kind, uint32_t mask, int32_t* index);
int FindFormObjByKindByHandle(QELGlobalHandle form, int32_t kind, uint32_t mask, int32_t* index);
int IsFormModified(QELGlobalHandle form);
int32_t ClearFormModified(QELGlobalHandle form);
void MoveAllFormObjs(QELGlobalHandle form, int32_t dx, int32_t dy);
void InvalidateFormArea(QELGlobalHandle form);
void TransferFormObjs(FormRecord* source, int32_t operation, QELGlobalHandle destination, RECT* rect);
void ClearObjDataSets(FormObject* object);
// Appends deep copies of every object of the source to the form (grown as
// needed); the copies are marked modified. The possibly moved handle, 0 on failure.
QELGlobalHandle AppendFormObjs(QELGlobalHandle form, FormRecord* source);
