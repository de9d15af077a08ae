// The No-Structure page and the no-structure's links.
#include "sketch/tools/nostruct_page.h"

#include "core/dialogs/dialog_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/framework_messages.h"
#include "platform/platform.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/geometry/transforms.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_records.h"
#include "sketch/model/sketch.h"
#include "sketch/model/sketch_iter.h"
#include "sketch/model/no_structure_items.h"
#include "sketch/model/item_texts.h"
#include "sketch/tools/font_attributes.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/window_stack.h"

#include <cstring>
#include <string>

namespace {

constexpr int32_t kBadRegnoMessage = 1172;
constexpr int32_t kNoStructureString = 1019;
constexpr int32_t kTextMax = 80;

// One dialog run's state.
struct PageState {
  // The sketch that directly holds the item, which can be a nested one rather than the window's;
  // item is an index into this sketch and -1 when nothing is edited.
  Sketch* target = nullptr;
  int32_t item = -1;
  std::string label;
  std::string number;
};
// The texts live here between messages: QELM_INITDIALOG loads them, QELM_TABSELECT puts them into
// the fields, QELM_TABCHANGE reads the fields back and IDOK commits. Commit never looks at the
// fields, so typed text counts only once QELM_TABCHANGE has stored it.
PageState g_page;

// The current sketch window's sketch, which the dialog edits.
Sketch* EditObjectsSketch() { return GetWindowSketch(GetSketchWindow()); }

bool IsNoStruct(Sketch* s, int32_t i) {
  return SkValidItem(s, i) && s->items[i].rec && s->items[i].type == kObjNoStruct;
}

std::string DefaultLabel() {
  char buf[kTextMax + 1] = "No-Structure";
  // LoadStringA answers 0 when it loads nothing; the literal is then copied in again, so the label
  // is never left to what the failed call put in the buffer.
  if (LoadStringA(0, kNoStructureString, buf, sizeof buf) <= 0) std::strcpy(buf, "No-Structure");
  return buf;
}

std::string Clip(const std::string& s) { return s.size() > kTextMax ? s.substr(0, kTextMax) : s; }

std::string ReadField(HWND dialog, int32_t id) {
  char buf[kTextMax + 1] = {0};
  GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}

std::string TrimLabel(const std::string& s) {
  size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return "";
  // The two ends strip different sets: blanks and tabs in front, blanks and line ends behind. For
  // a blank, a tab and a line feed, a is 2 and b is 1, which the test below turns into an empty
  // label. For a lone line feed b is npos, and b - a + 1 wraps to a length of 0.
  size_t b = s.find_last_not_of(" \r\n");
  return b < a ? "" : s.substr(a, b - a + 1);
}

std::string ObjLabel(Sketch* s, int32_t i) {
  // The record is read as a graphic record without a check, so the caller must have established
  // that the item is a no-structure.
  QELGlobalHandle h = SkRec<SkGraphicRec>(s, i)->texts[0];
  if (!h) return "";
  char buf[kTextMax + 1] = {0};
  EditTextToStr(h, buf, sizeof buf);
  return buf;
}

void SetObjLabel(Sketch* s, int32_t i, const std::string& label) {
  auto* g = SkRec<SkGraphicRec>(s, i);
  // The text handle is replaced, not edited; overwriting it without this delete would lose the old
  // text's handle.
  if (g->texts[0]) EditTextDelete(g->texts[0]);
  g->texts[0] = EditTextFromStr(label.c_str());
}

int32_t FirstSelectedNoStruct(Sketch* s, Sketch** where) {
  // The iterator descends into nested sketches and reports through at which sketch the index
  // belongs to. The index means nothing without that sketch, so both are handed back together.
  // Locked and deleted items are passed over, and every way out of the loop reaches the
  // FreeSkIterator call.
  SkIterator* it = CreateSkIterator(s, 1, kItemSelected);
  int32_t found = -1;
  for (Sketch* at = nullptr; it;) {
    int32_t i = SkIterNextDeep(it, &at);
    if (i < 0) break;
    if (IsNoStruct(at, i) && !(at->items[i].flags & (kItemLocked | kItemDeleted))) {
      found = i;
      *where = at;
      break;
    }
  }
  FreeSkIterator(it);
  return found;
}

void Commit(Sketch* windowSketch, int creating) {
  std::string label = TrimLabel(g_page.label);
  uint32_t number = 0;
  // The answer is not needed: on failure number keeps its 0, and QELM_TABCHANGE stores only texts
  // that parse.
  ParseRegnoText(g_page.number.c_str(), &number);
  if (creating) {
    if (!windowSketch) return;
    for (int32_t i = 0; i < windowSketch->itemCount; ++i) windowSketch->items[i].flags &= ~kItemSelected;
    // Three cases: a typed label is used as it is; no label but a number, say 57, passes null so
    // that no default text is put beside the number; neither one passes through "" to the default
    // label.
    const char* text = label.empty() ? (number ? nullptr : "") : label.c_str();
    std::string fallback;
    if (text && !*text) {
      fallback = DefaultLabel();
      text = fallback.c_str();
    }
    int32_t i = AddNoStructureObj(windowSketch, text, number, {0, 0});
    if (i < 0) return;
    // In the default text font, measured as the window draws it, so that
    // the box is centred there.
    ApplyDefaultFont(windowSketch, i);
    BeginSketchDrawing();
    CalcObjectBounds(windowSketch, i);
    EndSketchDrawing();
    SkRect box = SkHeader(windowSketch, i)->bounds;
    // The point of the last click on empty space, else the middle of the view.
    SkPoint at{0, 0};
    GetPastePoint(&at);
    // MoveObj takes a distance, so the box's centre is subtracted from the target. A box from 0 to
    // 80 across and 0 to 20 down with the target at (200, 100) moves by (160, 90).
    MoveObj(windowSketch, i, at.x - (box.left + box.right) / 2, at.y - (box.top + box.bottom) / 2);
    return;
  }
  // Only a sketch and an index were kept since QELM_INITDIALOG, so the item is tested again before
  // its record is written.
  if (!IsNoStruct(g_page.target, g_page.item)) return;
  // An empty label with a number keeps the old label: the number shows.
  if (!label.empty() || number == 0) SetObjLabel(g_page.target, g_page.item, label.empty() ? DefaultLabel() : label);
  // The unsigned number is stored in a signed field; readers cast it back, which keeps values
  // above 2147483647 intact.
  SkRec<SkGraphicRec>(g_page.target, g_page.item)->regNumber = static_cast<int32_t>(number);
  MarkObjChanged(g_page.target, g_page.item);
}

}  // namespace

int ParseRegnoText(const char* text, uint32_t* out) {
  // Every failing return leaves *out as it was; it is written only together with the answer 1.
  if (!text || !out) return 0;
  const char* p = text;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p == 0) {
    *out = 0;
    return 1;
  }
  // One plus sign is accepted; a minus sign is not, since it stops the digit loop at once and no
  // digit has been read.
  if (*p == '+') ++p;
  uint64_t v = 0;
  const char* digits = p;
  while (*p >= '0' && *p <= '9') {
    // The limit is tested after each digit, so v is at most 4294967295 before the next
    // multiplication and cannot overflow 64 bits. "4294967295" passes; "4294967296" fails at its
    // last digit.
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    // Above 32 bits the number would wrap in the record.
    if (v > 0xFFFFFFFFull) return 0;
    ++p;
  }
  if (p == digits) return 0;
  // Trailing blanks end the number; anything after them is a second item.
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  if (*p) return 0;
  *out = static_cast<uint32_t>(v);
  return 1;
}

int ParseRegnoField(HWND dialog, uint32_t* out) {
  std::string text = ReadField(dialog, kNoStructRegnoField);
  uint32_t v = 0;
  // An out of null makes this a pure check, which is how QELM_TABCHANGE uses it.
  if (ParseRegnoText(text.c_str(), &v)) {
    if (out) *out = v;
    return 1;
  }
  QELMessageDialog(nullptr, kBadRegnoMessage, nullptr, nullptr, MB_OK | MB_ICONEXCLAMATION);
  HWND field = GetDlgItem(dialog, kNoStructRegnoField);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
  return 0;
}

int32_t NoStructPageEvent(QELEvent* event, int32_t creating) {
  if (!event || !event->record) return 0;
  HWND dialog = event->record->window;
  switch (event->message) {
    case QELM_INITDIALOG: {
      // Whatever an earlier run left is dropped first, so an edit that finds no no-structure
      // starts with empty texts and item -1.
      g_page = PageState();
      Sketch* s = EditObjectsSketch();
      if (creating) {
        g_page.target = s;
        g_page.label = DefaultLabel();
      } else if (s) {
        Sketch* where = nullptr;
        int32_t i = FirstSelectedNoStruct(s, &where);
        if (i >= 0) {
          g_page.target = where;
          g_page.item = i;
          g_page.label = Clip(ObjLabel(where, i));
          uint32_t n = static_cast<uint32_t>(SkRec<SkGraphicRec>(where, i)->regNumber);
          // A zero number leaves the field empty, and ParseRegnoText reads an empty field as 0
          // again.
          if (n) g_page.number = std::to_string(n);
        }
      }
      return 1;
    }
    case QELM_TABSELECT:
      SetDlgItemTextA(dialog, kNoStructLabelField, g_page.label.c_str());
      SetDlgItemTextA(dialog, kNoStructRegnoField, g_page.number.c_str());
      SetFocus(GetDlgItem(dialog, kNoStructLabelField));
      SendDlgItemMessageA(dialog, kNoStructLabelField, EM_SETSEL, 0, -1);
      QELSetDialogHelpID(creating ? 2069 : 2062);
      return 1;
    case QELM_TABCHANGE:
      // The number is checked before either text is stored: a bad one answers 0 and leaves g_page
      // unchanged.
      if (!ParseRegnoField(dialog, nullptr)) return 0;
      g_page.label = ReadField(dialog, kNoStructLabelField);
      g_page.number = ReadField(dialog, kNoStructRegnoField);
      return 1;
    case WM_COMMAND:
      if (LOWORD(event->wparam) == IDOK) {
        // The window's sketch matters only when creating; an edit goes to the target found at
        // QELM_INITDIALOG.
        Commit(EditObjectsSketch(), creating);
        // Clearing the state also drops the sketch pointer, so it is not kept past the dialog.
        g_page = PageState();
        return 1;
      }
      if (LOWORD(event->wparam) == IDCANCEL) {
        g_page = PageState();
        return 1;
      }
      return 0;
    default:
      return 0;
  }
}

int32_t GetNoStructChainLink(Sketch* s, int32_t i, int32_t position) {
  if (!IsNoStruct(s, i)) return -1;
  return SkRec<SkGraphicRec>(s, i)->chain[position == 1 ? kChainPrev : kChainNext];
}
void SetNoStructChainLink(Sketch* s, int32_t i, int32_t position, int32_t value) {
  // Only this record's link is written; the object at the other end must be linked by the caller.
  // An item that is no no-structure is left alone, as its getter answers -1.
  if (IsNoStruct(s, i)) SkRec<SkGraphicRec>(s, i)->chain[position == 1 ? kChainPrev : kChainNext] = value;
}
int32_t GetNoStructReactionLink(Sketch* s, int32_t i, int32_t position) {
  if (!IsNoStruct(s, i)) return -1;
  return SkRec<SkGraphicRec>(s, i)->molPair[position == 1 ? 0 : 1];
}
void SetNoStructReactionLink(Sketch* s, int32_t i, int32_t position, int32_t value) {
  if (IsNoStruct(s, i)) SkRec<SkGraphicRec>(s, i)->molPair[position == 1 ? 0 : 1] = value;
}
