// The "3D" page of the Edit Objects dialog.
#include "sketch/query3d/page3d.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/framework_messages.h"
#include "sketch/chem/records/feature3d.h"
#include "sketch/query3d/commands3d.h"
#include "sketch/query3d/feature3d_basis.h"
#include "sketch/query3d/feature3d_object.h"
#include "sketch/query3d/fields3d.h"
#include "sketch/query3d/layout3d.h"
#include "sketch/view/window_stack.h"

#include <cstring>

namespace {

// Lets the user view and change one 3D feature's texts while the dialog may switch pages. Opening
// the dialog resets the shared page state and picks the feature; showing the page fills its
// controls from the record, or from texts kept at an earlier visit. Leaving the page validates and
// keeps the texts, and OK hands them on to the feature, so the record stays as it was until then.
enum : int32_t {
  kMeasuredLabel = 1080,
  kMeasured = 1081,
  kValueLabel = 1082,
  kValue = 1083,
  kNameLabel = 1084,
  kName = 1085,
  kAllow = 1086,
  kClassName = 1087,
  kUnit = 1088,
};

// visited tells that the page has been shown, saved that value, name and allow were taken from the
// controls. The buffers are copied whole into the 62-byte locals of the event procedure, so these
// sizes must stay equal.
struct PageState {
  Sketch* sketch = nullptr;
  int32_t item = -1;
  bool visited = false;
  bool saved = false;
  char value[62] = {};
  char name[62] = {};
  int allow = 0;
};

PageState g_page;

HWND Control(QELWindowRecord* d, int32_t id) { return GetDlgItem(d->window, id); }
void Enable(QELWindowRecord* d, int32_t id, bool on) {
  if (HWND h = Control(d, id)) EnableWindow(h, on ? TRUE : FALSE);
}
void SetText(QELWindowRecord* d, int32_t id, const char* text) { SetDlgItemTextA(d->window, id, text); }
void SetString(QELWindowRecord* d, int32_t id, int32_t stringId) {
  char text[128] = {};
  QELLoadString(stringId, text, sizeof text);
  SetText(d, id, text);
}
// The first byte is cleared beforehand, so a missing control reads as an empty text.
void GetText(QELWindowRecord* d, int32_t id, char* out, int32_t size) {
  out[0] = 0;
  GetDlgItemTextA(d->window, id, out, size);
}

int32_t ValueLabelOf(int32_t c) {
  switch (c) {
    case 9: case 10: case 11: return 1126;
    case 7: case 8: return 1127;
    case 2: return 1128;
    case 4: return 1136;
    case 5: case 6: return 1131;
    default: return 1137;
  }
}

// The texts of the feature as the page shows them.
void RecordTexts(Sketch* s, int32_t i, char value[62], char name[62], int* allow) {
  int32_t t = SkType(s, i);
  value[0] = name[0] = 0;
  // The data kinds use the controls differently: the value control shows the name, and the name
  // control the query text.
  if (t == kObj3DAtomData || t == kObj3DAtomPairData) {
    Get3DName(s, i, value, 31);
    Get3DQueryText(s, i, name, 61);
  } else {
    Format3DValueText(s, i, value, 44);
    Get3DName(s, i, name, 31);
  }
  *allow = SkRec<Sk3DObject>(s, i)->ignore;
}

void TakeTexts(QELWindowRecord* d) {
  GetText(d, kValue, g_page.value, sizeof g_page.value);
  GetText(d, kName, g_page.name, sizeof g_page.name);
  g_page.allow = IsDlgButtonChecked(d->window, kAllow) == BST_CHECKED ? 1 : 0;
  g_page.saved = true;
}

// The value control stands for the whole page: without it, the texts kept in g_page are the ones
// to use.
bool PageShown(QELWindowRecord* d) { return Control(d, kValue) != 0; }

}  // namespace

void Fill3DObjectFields(QELWindowRecord* d, int32_t type, int measured, double value) {
  int32_t c = Sk3DClassOf(type);
  char text[64] = {};
  if (measured) FormatMeasuredValue(value, c == 9 || c == 10, text, sizeof text);
  SetText(d, kMeasured, text);
  Enable(d, kMeasuredLabel, measured != 0);
  SetString(d, kValueLabel, ValueLabelOf(c));
  text[0] = 0;
  // Classes 2, 4, 5 and 6 take a value even when nothing is measured, and start empty. The others
  // need a measured value, from which 7 and 8 get a tolerance text and 9 to 11 a range; without
  // one the value is disabled and the focus goes to the name.
  if (measured || c == 2 || c == 4 || c == 5 || c == 6) {
    Enable(d, kValueLabel, true);
    Enable(d, kValue, true);
    if (c == 7 || c == 8)
      Default3DToleranceText(value, text, sizeof text);
    else if (c >= 9)
      Default3DRangeText(value, type, text, sizeof text);
    SetText(d, kValue, text);
    SendDlgItemMessageA(d->window, kValue, EM_SETSEL, 0, -1);
    SetFocus(Control(d, kValue));
  } else {
    Enable(d, kValueLabel, false);
    Enable(d, kValue, false);
    SetText(d, kValue, "");
    SetFocus(Control(d, kName));
  }
  SetString(d, kNameLabel, c == 5 || c == 6 ? 1129 : 1134);
  if (c != 5 && c != 6) SetText(d, kName, "");
  Enable(d, kAllow, c == 2);
  CheckDlgButton(d->window, kAllow, c == 2 && Get3DSettings().allowNonquery ? BST_CHECKED : BST_UNCHECKED);
}

int Validate3DObjectFields(QELWindowRecord* d, int32_t type) {
  char value[62], name[62];
  GetText(d, kValue, value, sizeof value);
  GetText(d, kName, name, sizeof name);
  int32_t message = Validate3DObjectTexts(type, value, name);
  if (message == 0) return 1;
  QELErrorWindow(d, message, nullptr, nullptr);
  return 0;
}

int32_t Edit3DPageProc(QELEvent* event) {
  if (!event || !event->record) return 0;
  QELWindowRecord* d = event->record;
  switch (event->message) {
    case QELM_INITDIALOG: {
      g_page = PageState{};
      Sketch* root = GetWindowSketch(GetSketchWindow());
      Sk3DSelection sel = Summarize3DSelection(root);
      g_page.sketch = sel.featureSketch;
      g_page.item = sel.firstFeature;
      return 0;
    }
    case QELM_TABSELECT: {
      if (g_page.item < 0 || !Is3DFeature(g_page.sketch, g_page.item)) return 0;
      Sketch* s = g_page.sketch;
      int32_t i = g_page.item, t = SkType(s, i), c = Sk3DClassOf(t);
      double v = 0;
      int measured = Get3DMeasuredValue(s, i, &v);
      Fill3DObjectFields(d, t, measured, v);
      // Class names are consecutive strings: class 2 loads 1259, class 11 loads 1268.
      SetString(d, kClassName, 1257 + c);
      if (c == 2 || c == 4 || c == 7 || c == 8 || c == 11) SetString(d, kUnit, 1254);
      if (c == 9 || c == 10) SetString(d, kUnit, 1256);
      char value[62], name[62];
      int allow = 0;
      if (g_page.saved) {
        std::memcpy(value, g_page.value, sizeof value);
        std::memcpy(name, g_page.name, sizeof name);
        allow = g_page.allow;
      } else {
        RecordTexts(s, i, value, name, &allow);
      }
      // These calls must follow Fill3DObjectFields, which writes default values and would
      // overwrite the feature's own texts.
      SetText(d, kValue, value);
      SetText(d, kName, name);
      if (c == 2) CheckDlgButton(d->window, kAllow, allow ? BST_CHECKED : BST_UNCHECKED);
      g_page.visited = true;
      return 1;
    }
    case QELM_TABCHANGE:
      if (g_page.item < 0 || !PageShown(d)) return 1;
      if (!Validate3DObjectFields(d, SkType(g_page.sketch, g_page.item))) return 0;
      TakeTexts(d);
      return 1;
    case WM_COMMAND:
      // Before the first visit the kept texts are still empty, and applying them would replace the
      // feature's, so OK changes nothing then.
      if (LOWORD(event->wparam) != IDOK || !g_page.visited || !Is3DFeature(g_page.sketch, g_page.item)) return 0;
      // While the page is shown, its controls may be newer than g_page, so they are validated and
      // taken first. Otherwise g_page already holds the texts validated at QELM_TABCHANGE.
      if (PageShown(d)) {
        if (!Validate3DObjectFields(d, SkType(g_page.sketch, g_page.item))) return 1;
        TakeTexts(d);
      }
      Apply3DObjectTexts(g_page.sketch, g_page.item, g_page.value, g_page.name, g_page.allow, 0);
      return 0;
    default: return 0;
  }
}
