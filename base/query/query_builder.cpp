// The Query Builder. A form query text longer than the edit's usual 1000
// characters is taken whole.
#include "base/query/query_builder.h"

#include "base/definition/field_trees.h"
#include "base/database/structure_object_data.h"
#include "base/query/query_text.h"
#include "base/query/sketch_in_rect.h"
#include "core/framework/window_table.h"
#include "core/memory/global_handle.h"
#include "base/browse/browse_mouse.h"
#include "base/browse/cell_entry.h"
#include "base/browse/expression_functions.h"
#include "base/browse/new_records.h"
#include "base/browse/record_navigation.h"
#include "base/browse/table_browse_rows.h"
#include "base/browse/record_display.h"
#include "base/browse/selection_handles.h"
#include "base/browse/selection_pen.h"
#include "base/browse/status_line.h"
#include "base/database/open_database.h"
#include "base/database/status_callback.h"
#include "base/link/form_topics.h"
#include "base/link/transfer_link.h"
#include "base/link/transfer_ui.h"
#include "base/search/list_commands.h"
#include "core/controls/dialog_controls.h"
#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/memory/small_alloc.h"
#include "platform/platform.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/query/q_language.h"
#include "vokalib/sort/srt_layer.h"

#include <cstdint>

#include "base/forms/form_record.h"

#include <strings.h>
#include <cstring>
#include <string>
#include <vector>

// Lets the user type a form's query or assemble it from lists in a modal dialog, then runs it as
// the form's search. RunQueryBuilder copies the form's text into the shared g_builder, the dialog
// procedure works on that state, and OK leaves the accepted text there for RunQueryBuilder to
// store and search with. Double-clicked list entries become pieces of text that
// InsertIntoQueryText places at the selection. The structure picture is drawn straight onto the
// dialog, so WM_PAINT has to draw it again.
int ReadStructureFileAsObject(const char* path, int32_t reaction, std::string* name, int* lostFeatures);

namespace {

enum : int32_t {
  kBuilderDialog = 4527,
  kFieldList = 5,
  kFieldTypeText = 603,
  kOperatorList = 7,
  kQueryEdit = 9,
  kStructureList = 11,
  kReadStructure = 12,
  kReadReaction = 16,
  kClearButton = 3,
  kPreviewFrame = 15,
  kTextMax = 1000,
};

// State of the one open dialog, kept at file level because the dialog procedure receives just an
// event. RunQueryBuilder resets it before and after the dialog, so builders must not be nested.
struct BuilderRun {
  // The form's text on entry; after OK the accepted text with one blank appended.
  std::string text;
  int32_t limit = kTextMax;
  // Turns a row of the field list into a field number. BuildFieldTree allocates it and
  // RunQueryBuilder releases it with qelfree.
  int32_t* map = nullptr;
  int32_t mapCount = 0;
  // Kept in the same order as the rows of the operator list, as structures is for its list, so a
  // row index picks the text.
  std::vector<std::string> operators;
  std::vector<std::string> structures;
  int32_t previewed = -1;  // structure object shown, -1 none
};
BuilderRun g_builder;

std::string EditText(QELWindowRecord* d) {
  HWND edit = GetDlgItem(d->window, kQueryEdit);
  int length = GetWindowTextLengthA(edit);
  // One byte more than the text, for the terminator GetWindowTextA writes; the resize below drops
  // it again.
  std::string text(static_cast<size_t>(length) + 1, '\0');
  GetWindowTextA(edit, text.data(), length + 1);
  text.resize(static_cast<size_t>(length));
  return text;
}

// Replaces the edit's selection with piece. Setting the whole text anew loses the caret, so it is
// put back behind the piece.
void Insert(QELWindowRecord* d, const std::string& piece) {
  std::string text = EditText(d);
  DWORD start = 0, end = 0;
  SendDlgItemMessageA(d->window, kQueryEdit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  int32_t caret = 0;
  std::string next = InsertIntoQueryText(text, static_cast<int32_t>(start), static_cast<int32_t>(end), piece, &caret);
  // SetDlgItemTextA is not held back by an edit's typing limit, so the cut is made here. It takes
  // the end of the whole text: 995 characters plus 10 inserted, at a limit of 1000, lose the last
  // 5, wherever the piece went.
  if (static_cast<int32_t>(next.size()) > g_builder.limit) next.resize(static_cast<size_t>(g_builder.limit));
  SetDlgItemTextA(d->window, kQueryEdit, next.c_str());
  SendDlgItemMessageA(d->window, kQueryEdit, EM_SETSEL, static_cast<WPARAM>(caret), caret);
}

void ShowFieldType(QELWindowRecord* d, int32_t field) {
  QELSetDlgItemText2(d, kFieldTypeText, DSGetTypeName(DSGetFieldType(field)));
}

// Gives -1 when no row is current or the map is missing, so callers test for field >= 0.
int32_t SelectedField(QELWindowRecord* d) {
  LPARAM index = QELTreeViewGetCurrent(d, kFieldList);
  if (index < 0 || index >= g_builder.mapCount || !g_builder.map) return -1;
  return g_builder.map[index];
}

// Refills the list box and the vector in one pass so that their indexes agree, from the highest
// object number down.
void FillStructures(QELWindowRecord* d) {
  g_builder.structures.clear();
  QELLBoxClearList(d, kStructureList);
  for (int32_t n = DSGetMaxObjs() - 1; n >= 0; --n) {
    int32_t type = 0;
    char name[16] = "";
    // Type -1 is the one the file reader stores under and the preview looks names up with.
    if (!DSGetObjInfo(n, nullptr, &type, name, 13) || type != -1) continue;
    g_builder.structures.push_back(name);
    QELLBoxAddString(d, kStructureList, name);
  }
  QELLBoxSetCurrent(d, kStructureList, 0);
}

// Control 15's rectangle in the dialog, inset by 2; false without it.
bool PreviewRect(QELWindowRecord* d, RECT* rect) {
  HWND frame = GetDlgItem(d->window, kPreviewFrame);
  if (!frame) return false;
  GetWindowRect(frame, rect);
  // Screen to client coordinates; the rectangle is passed as its two corner points, hence the 2.
  MapWindowPoints(0, d->window, reinterpret_cast<POINT*>(rect), 2);
  InflateRect(rect, -2, -2);
  return true;
}

// A sunken frame just outside the preview rectangle.
void DrawPreviewFrame(QELWindowRecord* d) {
  RECT r{};
  if (!PreviewRect(d, &r)) return;
  // Takes back the inset of PreviewRect: a control spanning 10 to 110 gives a drawing area of 12
  // to 108 and a frame around it at 10 to 110.
  InflateRect(&r, 2, 2);
  HDC dc = GetDC(d->window);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  // The fill wipes out the picture as well, so the structure has to be drawn after this method.
  FillRect(dc, &r, white);
  DeleteObject(white);
  HPEN shadow = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(dc, shadow);
  // Dark left and top edges with light right and bottom ones give the sunken look. LineTo goes on
  // from where the last line ended, so the order of the calls matters.
  MoveToEx(dc, r.left, r.bottom - 1, nullptr);
  LineTo(dc, r.left, r.top);
  LineTo(dc, r.right - 1, r.top);
  SelectObject(dc, light);
  LineTo(dc, r.right - 1, r.bottom - 1);
  LineTo(dc, r.left, r.bottom - 1);
  // The pens must be out of the device context before they are deleted.
  SelectObject(dc, old);
  DeleteObject(shadow);
  DeleteObject(light);
  ReleaseDC(d->window, dc);
}

// The pointer belongs to g_builder.structures and is dead once FillStructures runs again.
const char* SelectedStructure(QELWindowRecord* d) {
  int32_t index = QELLBoxGetCurrent(d, kStructureList);
  if (index < 0 || index >= static_cast<int32_t>(g_builder.structures.size())) return nullptr;
  return g_builder.structures[static_cast<size_t>(index)].c_str();
}

// The selected structure is shown unless it is already.
void PreviewSelection(QELWindowRecord* d, bool always) {
  const char* name = SelectedStructure(d);
  RECT rect{};
  if (!name || !PreviewRect(d, &rect)) return;
  // Selecting the structure already shown costs no redraw. Painting and a file just read pass
  // always, since the number alone does not tell whether the picture is still right.
  if (!always && DSGetObjNumberFromName(-1, name) == g_builder.previewed) return;
  g_builder.previewed = PreviewStructureObject(d, &rect, name);
}

// Cancel or a failed read leaves the list as it was. Otherwise the list is rebuilt with the new
// object, and its row is found by name because the row numbers may have shifted.
void ReadFile(QELWindowRecord* d, int32_t reaction) {
  char filter[256] = "", extension[8] = "", path[260] = "";
  qelBuildFileFilter(reaction ? 34 : 33, filter, sizeof filter, extension, sizeof extension);
  OPENFILENAMEA o{};
  qelFillFileDialog(&o, d, filter, path, nullptr, extension);
  if (!GetOpenFileNameA(&o)) return;
  std::string name = ReadQueryStructureFile(d, path, reaction);
  if (name.empty()) return;
  FillStructures(d);
  for (size_t i = 0; i < g_builder.structures.size(); ++i)
    if (g_builder.structures[i] == name) QELLBoxSetCurrent(d, kStructureList, static_cast<int32_t>(i));
  PreviewSelection(d, true);
}

int32_t QueryBuilderDlgProc(QELEvent* e) {
  QELWindowRecord* d = e->record;
  if (e->message == WM_INITDIALOG) {
    g_builder.map = BuildFieldTree(d, kFieldList, 0, kSubtreeAll, 1);
    g_builder.mapCount = FieldMapCount();
    if (g_builder.mapCount > 1) ShowFieldType(d, g_builder.map[1]);
    g_builder.operators.clear();
    // A null ends the operators and an empty string is passed over; the parentheses are added by
    // hand after them.
    for (int32_t n = 1; const char* op = QQueryOpStr(n); ++n)
      if (op[0]) g_builder.operators.push_back(op);
    g_builder.operators.push_back("(");
    g_builder.operators.push_back(")");
    for (const std::string& op : g_builder.operators) QELLBoxAddString(d, kOperatorList, op.c_str());
    // The frame control only marks the place: the dialog draws the frame and
    // the structure itself, which the control would paint over.
    ShowWindow(GetDlgItem(d->window, kPreviewFrame), SW_HIDE);
    FillStructures(d);
    if (!g_builder.text.empty()) {
      SetDlgItemTextA(d->window, kQueryEdit, g_builder.text.c_str());
      // Selects the whole text, so typing or inserting a piece right away replaces it.
      SendDlgItemMessageA(d->window, kQueryEdit, EM_SETSEL, 0, -1);
    }
    return 1;
  }
  if (e->message == WM_PAINT) {
    // The background is painted first, so the picture drawn after it stays.
    PAINTSTRUCT paint{};
    BeginPaint(d->window, &paint);
    EndPaint(d->window, &paint);
    DrawPreviewFrame(d);
    PreviewSelection(d, true);
    return 0;
  }
  if (e->message != WM_COMMAND) return 0;
  int32_t id = LOWORD(e->wparam);
  int32_t code = HIWORD(e->wparam);
  switch (id) {
    case kFieldList: {
      int32_t field = SelectedField(d);
      if (field >= 0) ShowFieldType(d, field);
      if (code == LBN_DBLCLK && field >= 0) Insert(d, QueryFieldPathPiece(field));
      return 1;
    }
    case kOperatorList: {
      int32_t index = QELLBoxGetCurrent(d, kOperatorList);
      if (code == LBN_DBLCLK && index >= 0 && index < static_cast<int32_t>(g_builder.operators.size()))
        Insert(d, g_builder.operators[static_cast<size_t>(index)]);
      return 1;
    }
    case kStructureList: {
      int32_t index = QELLBoxGetCurrent(d, kStructureList);
      // A double-click inserts the name, while a change of selection just refreshes the picture.
      if (code == LBN_DBLCLK && index >= 0 && index < static_cast<int32_t>(g_builder.structures.size()))
        Insert(d, QueryStructureNamePiece(g_builder.structures[static_cast<size_t>(index)].c_str()));
      else if (code == LBN_SELCHANGE)
        PreviewSelection(d, false);
      return 1;
    }
    case kQueryEdit:
      return code == EN_CHANGE ? QELCheckItemLength(d, kQueryEdit, g_builder.limit) : 0;
    case kClearButton:
      SetDlgItemTextA(d->window, kQueryEdit, "");
      SetFocus(GetDlgItem(d->window, kQueryEdit));
      return 1;
    case kReadStructure:
    case kReadReaction:
      ReadFile(d, id == kReadReaction);
      return 1;
    case IDOK: {
      // QValid and the stored text get the added blank; the trimmed copy serves just to recognise
      // an empty text or "all".
      std::string text = EditText(d) + " ";
      std::string trimmed = text;
      while (!trimmed.empty() && std::strchr(" \r\n\t", trimmed.back())) trimmed.pop_back();
      // Returning without QELEndDialog keeps the dialog open for correction. An empty text and
      // "all" skip the check: "ALL" followed by a line break is trimmed to "ALL" and accepted.
      if (!trimmed.empty() && strcasecmp(trimmed.c_str(), "all") != 0 && !QValid(text.c_str(), 0)) return 1;
      g_builder.text = text;
      QELEndDialog(d, 1);
      return 1;
    }
    case IDCANCEL:
      QELEndDialog(d, 0);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

// Spacing follows from the characters next to the selection. With MW>5, the caret at 4 and the
// piece AND, the text becomes "MW>5 AND " and the caret 9.
std::string InsertIntoQueryText(const std::string& text, int32_t start, int32_t end, const std::string& piece,
                                int32_t* caret) {
  int32_t length = static_cast<int32_t>(text.size());
  if (start < 0) start = 0;
  if (end > length) end = length;
  if (end < start) end = start;
  auto isQuote = [](char c) { return c == '"' || c == '\''; };
  char before = start > 0 ? text[static_cast<size_t>(start - 1)] : 0;
  char after = end < length ? text[static_cast<size_t>(end)] : 0;
  // A quote next to the selection is swallowed when the piece brings its own, so it is not
  // doubled: X=" with the caret at 3 and the piece "2A" gives X="2A" and a blank, caret 7.
  if (before && isQuote(before) && !piece.empty() && isQuote(piece.front())) --start;
  if (after && isQuote(after) && !piece.empty() && isQuote(piece.back())) ++end;
  // before and after still hold a swallowed quote, which keeps the blank away. At the start of the
  // text no blank is added, but at its end one is, ready for the next piece.
  bool blankBefore = !(before == 0 || before == ' ' || isQuote(before));
  bool blankAfter = !(after == ' ' || isQuote(after));
  std::string inserted = (blankBefore ? " " : "") + piece + (blankAfter ? " " : "");
  std::string out = text.substr(0, static_cast<size_t>(start)) + inserted + text.substr(static_cast<size_t>(end));
  if (caret) *caret = start + static_cast<int32_t>(inserted.size());
  return out;
}

// Tests the digit first, so 2-PROP is quoted without a field lookup. The name must not be null.
std::string QueryStructureNamePiece(const char* name) {
  bool quote = (name[0] >= '0' && name[0] <= '9') || DSGetFieldNumber(name) >= 0;
  return quote ? std::string("\"") + name + "\"" : std::string(name);
}

// Type 8 is the parent case; the closing parenthesis is not added here.
std::string QueryFieldPathPiece(int32_t field) {
  char path[120] = "";
  DSGetPathName(path, sizeof path, field);
  return DSGetFieldType(field) == 8 ? std::string(path) + " (" : std::string(path);
}

// Looks the number up first, so an unknown name loads nothing. The loaded sketch serves this one
// drawing and is disposed of here.
int32_t PreviewStructureObject(QELWindowRecord* dialog, const RECT* rect, const char* name) {
  int32_t number = name ? DSGetObjNumberFromName(-1, name) : -1;
  if (number < 0) return -1;
  QELGlobalHandle sketch = LoadStructureObject(name);
  if (!sketch) return -1;
  DrawSketchInRect(dialog, rect, sketch);
  DisposeStructureHandle(sketch);
  return number;
}

int32_t PreviewedStructureObjectForTest() { return g_builder.previewed; }

std::string ReadQueryStructureFile(QELWindowRecord* dialog, const char* path, int32_t reaction) {
  std::string name;
  int lost = 0;
  if (!ReadStructureFileAsObject(path, reaction, &name, &lost)) {
    QELErrorWindow(dialog, 5151, path, nullptr);
    return "";
  }
  // Lost features bring a notice but no failure, as the name is still returned. Reaction files get
  // no such notice.
  if (lost && !reaction) QELErrorWindow(dialog, 5224, nullptr, nullptr);
  return name;
}

// Cancel leaves the form's text untouched; OK replaces it even when the new text is empty.
int32_t RunQueryBuilder(QELWindowRecord* window, QELGlobalHandle formHandle) {
  if (!formHandle) return 0;
  g_builder = BuilderRun{};
  FormRecord* form = static_cast<FormRecord*>(QELGlobalLock(formHandle));
  if (form && form->queryText) {
    // The text is copied out so that the form need not stay locked while the dialog is open.
    g_builder.text = static_cast<const char*>(QELGlobalLock(form->queryText));
    QELGlobalUnlock(form->queryText);
  }
  if (form) QELGlobalUnlock(formHandle);
  // A stored text of 1500 characters raises the limit to 1500; a shorter one than the default
  // leaves it at 1000.
  if (static_cast<int32_t>(g_builder.text.size()) > g_builder.limit) g_builder.limit = static_cast<int32_t>(g_builder.text.size());
  int32_t answer = QELDialogBox(window, kBuilderDialog, QueryBuilderDlgProc);
  // Freed before the reset at the end, which would lose the pointer.
  if (g_builder.map) qelfree(g_builder.map);
  int32_t found = 0;
  if (answer == 1) {
    std::string text = g_builder.text;
    while (!text.empty() && std::strchr(" \r\n\t", text.back())) text.pop_back();
    QELGlobalHandle handle = 0;
    if (!text.empty()) {
      handle = qelGlobalAlloc(static_cast<int32_t>(text.size()));
      if (handle) std::memcpy(QELGlobalLock(handle), text.c_str(), text.size() + 1), QELGlobalUnlock(handle);
    }
    // A zero handle goes in for an empty text; then no search is run and the result stays 0.
    SetFormQueryText(formHandle, handle);
    if (handle) {
      PrepareSearchSort();
      found = RunFormSearch(formHandle, 0);
    }
  }
  g_builder = BuilderRun{};
  return found;
}
