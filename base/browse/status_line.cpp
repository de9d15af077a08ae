// The status line: six fields laid out once from their template texts,
// then redrawn one at a time. Nothing is drawn while no status record is
// pushed, while forms are being upgraded or while printing runs.
#include "base/browse/status_line.h"

#include "base/database/form_revup.h"
#include "base/forms/form_record.h"
#include "base/forms/box_display.h"
#include "base/forms/current_object.h"
#include "base/forms/field_values.h"
#include "base/forms/form_drawing.h"
#include "base/forms/table_screen.h"
#include "core/memory/global_handle.h"
#include "platform/win_types.h"
#include "base/shell/zoom_window.h"
#include "base/search/list_commands.h"  // kListType
#include "base/shell/form_windows.h"
#include "core/drawing/drawing_layer.h"
#include "core/drawing/drawing_targets.h"
#include "core/files/resource_strings.h"
#include "core/fonts/font_cache.h"
#include "core/printing/printing.h"
#include "vokalib/ds/ds_fields.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_objects.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Keeps a stack of status records and measures, fills and draws the fields of the top one.
// LoadStatusTemplates has to run before a LayoutStatusLine call, because the layout takes the
// field widths from the template texts and then overwrites several of them with starting values.
// Later setters change one text and redraw through DrawField, while DrawStatusLine redraws the
// whole area. MayDraw gates the drawing, and the two scope classes set the font and the pixel
// coordinates that measuring depends on. The one-line and message flags are shared by all stacked
// records.
struct StatusStack {
  StatusRecord* entries[kStatusLineStackSize] = {};
  int32_t depth = 0;  // counted pushes included
};

StatusStack g_stack;
// LayoutStatusLine sets this but does not clear it, so after one low strip later layouts use one
// line too, whatever their height.
bool g_oneLine = false;
// Set while a message covers the fields; UpdateRecordCounter then redraws the whole line and
// clears it.
bool g_messageShown = false;

constexpr int32_t kStrOf = 5007;
constexpr int32_t kStrUnknown = 5055;
constexpr int32_t kStrAll = 5110;
constexpr int32_t kStrSubset = 5111;

// Only the widths of these texts matter for the number and name fields: "00000000" reserves room
// for eight digits. The order follows StatusFieldIndex, as does the alignment table below.
const char* const kTemplates[kStatusFields] = {"WWWWWWWWWWWWWWWWWWWW", "00000000", " of ",
                                               "00000000", " Search Domain: ", "WWWWWWWWWWWW"};
const int32_t kRightAligned[kStatusFields] = {1, 1, 0, 0, 1, 0};

std::string LoadText(int32_t id, const char* fallback) {
  // The buffer starts zeroed, so a load that writes nothing reads as empty and gives the fallback.
  char text[64] = {};
  QELLoadString(id, text, sizeof text);
  return text[0] != '\0' ? text : fallback;
}

// The status line reads in the system font whatever font the form drew
// with last; the caller's font comes back afterwards.
class SystemFontScope {
 public:
  SystemFontScope() : saved_(QELGetFont()) { QELSetFont(QELSystemFont()); }
  ~SystemFontScope() {
    if (saved_ != 0) QELSetFont(saved_);
  }
  // A copy would put the saved font back a second time, at the wrong moment.
  SystemFontScope(const SystemFontScope&) = delete;
  SystemFontScope& operator=(const SystemFontScope&) = delete;

 private:
  HFONT saved_;
};

// The status line is measured and drawn in pixels: a form window keeps its
// virtual coordinates on while it browses.
class PixelScope {
 public:
  // The earlier mode is remembered so that a window already in pixels is not switched to virtual
  // coordinates on leaving.
  PixelScope() : virtualOn_(QELIsVirtualOn() != 0) {
    if (virtualOn_) QELSetVirtualOff();
  }
  ~PixelScope() {
    if (virtualOn_) QELSetVirtualOn();
  }
  PixelScope(const PixelScope&) = delete;
  PixelScope& operator=(const PixelScope&) = delete;

 private:
  bool virtualOn_;
};

bool MayDraw() { return CurrentStatusLine() != nullptr && !IsFormRevupInProgress() && !QELIsPrintingOn(); }

// Measures the text, so the system font and pixel coordinates must be active. A right-aligned text
// ends at the field's right edge: right 200 and text width 30 give textX 170. Null is stored as an
// empty text.
void StoreText(StatusField& f, const char* text) {
  std::snprintf(f.text, sizeof f.text, "%.*s", kStatusTextMax, text != nullptr ? text : "");
  if (f.rightAligned) f.textX = f.rect.right - QELStringWidth(f.text);
  else f.textX = f.rect.left;
}

bool IsLowerLine(int32_t index) { return !g_oneLine && index >= kStatusDomainLabel; }

void DrawFieldText(const StatusField& f, int32_t index, int32_t h) {
  // The lower line is placed up from the rectangle's bottom and the upper one down from its top.
  QELDrawText(f.textX, IsLowerLine(index) ? f.rect.bottom - h : f.rect.top, f.text, 1);
}

void DrawField(int32_t index) {
  StatusRecord* r = CurrentStatusLine();
  int32_t h = QELSysYSize(1);
  if (!g_oneLine) {
    // A strip a little lower than two text lines makes the lines share a
    // few rows, so a field's erase would take pixels of the other line:
    // the whole line is drawn again, each field once.
    QELEraseRect(&r->area);
    for (int32_t i = 0; i < kStatusFields; ++i) DrawFieldText(r->fields[i], i, h);
    return;
  }
  StatusField& f = r->fields[index];
  RECT line{f.rect.left, f.rect.top, f.rect.right, f.rect.top + h};
  QELEraseRect(&line);
  DrawFieldText(f, index, h);
}

}  // namespace

int32_t PushStatusLine(StatusRecord* record) {
  // An eleventh push stores nothing but still counts, so its own pop takes off that count and the
  // tenth record stays current.
  if (g_stack.depth < kStatusLineStackSize) g_stack.entries[g_stack.depth] = record;
  return ++g_stack.depth;
}

int32_t PopStatusLine() {
  if (g_stack.depth > 0) --g_stack.depth;
  // The freed slot is emptied so no pointer to a closed window's record remains. Popping from
  // depth 11 gives 10, which has no slot to clear.
  if (g_stack.depth < kStatusLineStackSize) g_stack.entries[g_stack.depth] = nullptr;
  return g_stack.depth;
}

int32_t GetStatusLineDepthForTest() { return g_stack.depth; }

StatusRecord* CurrentStatusLine() {
  if (g_stack.depth == 0) return nullptr;
  int32_t top = g_stack.depth < kStatusLineStackSize ? g_stack.depth : kStatusLineStackSize;
  return g_stack.entries[top - 1];
}

int32_t IsStatusOneLineForTest() { return g_oneLine ? 1 : 0; }

void ResetStatusLineSessionForTest() {
  g_stack = StatusStack{};
  g_oneLine = false;
  g_messageShown = false;
}

void LoadStatusTemplates() {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr) return;
  for (int32_t i = 0; i < kStatusFields; ++i) {
    std::snprintf(r->fields[i].text, sizeof r->fields[i].text, "%s", kTemplates[i]);
    r->fields[i].rightAligned = kRightAligned[i];
  }
}

void LayoutStatusLine(int32_t left, int32_t top, int32_t bottom) {
  StatusRecord* r = CurrentStatusLine();
  // Layout is skipped as well when drawing is not allowed, leaving the old rectangles in place.
  if (r == nullptr || !MayDraw()) return;
  SystemFontScope font;
  PixelScope pixels;
  int32_t h = QELSysYSize(1);
  int32_t toolbar = GetToolbarHeight();
  // Two lines may overlap by up to 4 pixels: with a text height of 16 a strip of 28 still takes
  // two lines, one of 27 takes one.
  if (bottom - top < 2 * h - 4) g_oneLine = true;
  RECT area{left, top, 30000, bottom};
  if (g_oneLine) {
    // Centres the single line between the toolbar and the bottom: toolbar 30, bottom 60 and height
    // 16 give a top of 36 before the one-pixel inset.
    area.top = toolbar + (bottom - toolbar - h) / 2 - 1;
    area.bottom = area.top + h + 1;
  }
  area.left += 1;
  area.top += 1;
  area.right -= 1;
  area.bottom -= 1;
  r->area = area;
  std::string of = LoadText(kStrOf, " of ");
  // Replaced before measuring, so the field is as wide as the loaded word and not the template's.
  std::snprintf(r->fields[kStatusOf].text, sizeof r->fields[kStatusOf].text, "%s", of.c_str());
  int32_t x = area.left;
  int32_t upperBottom = g_oneLine ? area.bottom : area.top + h;
  for (int32_t i = 0; i < kStatusFields; ++i) {
    StatusField& f = r->fields[i];
    int32_t width = QELStringWidth(f.text);
    // The second line starts here, with the label ending below the end of the context field: a
    // context right edge of 199 and a label width of 90 put x at 109.
    if (!g_oneLine && i == kStatusDomainLabel) x = r->fields[kStatusContext].rect.right - width;
    RECT fr{x, toolbar - 1, x + width, area.bottom};
    if (!g_oneLine) {
      if (i < kStatusDomainLabel) fr.bottom = upperBottom;
      else fr.top = area.bottom - h;
    }
    fr.left += 1;
    fr.top += 1;
    fr.right -= 1;
    fr.bottom -= 1;
    f.rect = fr;
    // This position lasts for the "of" and label fields; the fields stored again below get theirs
    // from StoreText.
    f.textX = f.rightAligned ? fr.right - width : fr.left;
    x += width;
  }
  // Stored after the loop, since an earlier "0" would have shrunk the field to one digit.
  StoreText(r->fields[kStatusIndex], "0");
  StoreText(r->fields[kStatusTotal], "0");
  StoreText(r->fields[kStatusDomain], LoadText(kStrAll, "All").c_str());
  StoreText(r->fields[kStatusContext], "              <ROOT>");
}

int32_t StatusLineRightEdge() {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr) return 0;
  SystemFontScope font;
  PixelScope pixels;
  int32_t right = 0;
  for (int32_t i = 0; i < kStatusFields; ++i) right = std::max(right, r->fields[i].rect.right);
  // The total may read "Unknown", which can be wider than its template.
  const StatusField& total = r->fields[kStatusTotal];
  right = std::max(right, total.rect.left + QELStringWidth(LoadText(kStrUnknown, "Unknown").c_str()));
  // Adds back the pixel that the layout's inset took from the right edge.
  return right + 1;
}

// With draw 0 the area is only erased; the field texts stay stored for a later call.
void DrawStatusLine(int32_t draw) {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr || !MayDraw()) return;
  SystemFontScope font;
  PixelScope pixels;
  QELEraseRect(&r->area);
  if (draw) {
    int32_t h = QELSysYSize(1);
    for (int32_t i = 0; i < kStatusFields; ++i) DrawFieldText(r->fields[i], i, h);
  }
}

void SetStatusField(int32_t field, const char* text) {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr || field < 0 || field >= kStatusFields) return;
  SystemFontScope font;
  PixelScope pixels;
  StoreText(r->fields[field], text);
  // The text is already stored at this point, so a change made while drawing is barred appears
  // with the next full draw.
  if (!MayDraw()) return;
  RECT clip{};
  QELGetClipBox(&clip);
  QELClipRect(&r->area);
  DrawField(field);
  QELClipRect(&clip);
}

void ShowStatusCount(int32_t field, int32_t number) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  SetStatusField(field, text);
}

// Draws over the earlier number without erasing or clipping, so it suits counts that do not get
// shorter; SetStatusField erases first. It draws at the top of the field, which fits the upper
// line.
void SetStatusProgress(int32_t field, int32_t number) {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr || field < 0 || field >= kStatusFields) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  SystemFontScope font;
  PixelScope pixels;
  StoreText(r->fields[field], text);
  if (MayDraw()) QELDrawText(r->fields[field].textX, r->fields[field].rect.top, r->fields[field].text, 1);
}

void ShowStatusText(const char* text) {
  StatusRecord* r = CurrentStatusLine();
  if (r == nullptr || !MayDraw()) return;
  SystemFontScope font;
  PixelScope pixels;
  QELEraseRect(&r->area);
  QELDrawText(r->area.left, r->area.top, text != nullptr ? text : "", 1);
  // The field texts are untouched by the message, so the line can be drawn again from them.
  g_messageShown = true;
}

// A shown message is erased first and the full line is drawn last, because in the one-line layout
// the setters redraw just their own field and would leave the others blank.
void UpdateRecordCounter() {
  bool erased = g_messageShown;
  if (erased) DrawStatusLine(0);
  int32_t total = DSGetCursorTot(0);
  // A total of -1 reads as unknown and other negative totals as 0. The index is 0 for an empty
  // set, but is still asked for when the total is unknown.
  if (total == -1) {
    SetStatusField(kStatusTotal, LoadText(kStrUnknown, "Unknown").c_str());
  } else {
    ShowStatusCount(kStatusTotal, total < 0 ? 0 : total);
  }
  ShowStatusCount(kStatusIndex, total == 0 ? 0 : DSGetCursorIndex());
  if (erased) {
    DrawStatusLine(1);
    g_messageShown = false;
  }
}

void FormatContextName(const char* name, char* out, int32_t size) {
  std::string n = name != nullptr ? name : "";
  if (n.size() > 17) {
    // The cut never splits a double-byte character: an odd run of lead
    // bytes ending at the 14th byte leaves its last one out.
    size_t cut = 14, run = 0;
    // Trail bytes can also lie in the lead-byte range, so the run's length decides. A run of 3 is
    // one pair and a lead byte whose partner lies past the cut, so cut becomes 13; a run of 2 is a
    // whole pair and cut stays 14.
    for (size_t i = cut; i > 0 && IsDBCSLeadByte(static_cast<BYTE>(n[i - 1])); --i) ++run;
    if (run % 2 == 1) --cut;
    n = n.substr(0, cut) + "...";
  }
  std::snprintf(out, static_cast<size_t>(size), "<%s>", n.c_str());
}

void ShowContextName(QELGlobalHandle form, int32_t set, int32_t database) {
  // The field lookups must run with this database current, and the pop comes before the early
  // return so that it is not missed.
  int32_t pushed = DSPushDB(database);
  int32_t field = GetCurObjField(form, set);
  char name[40] = {};
  // A field without a parent leaves the name empty and shows "<>"; with no field at all the old
  // text stays.
  if (field >= 0) {
    int32_t parent = DSGetFieldParent(field);
    if (parent >= 0) DSGetFieldName(name, parent);
  }
  if (pushed) DSPopDB();
  if (field < 0) return;
  char shown[48];
  FormatContextName(name, shown, sizeof shown);
  SetStatusField(kStatusContext, shown);
}

void ShowSearchDomain() {
  char name[40] = {};
  if (!DSDomainIsSet()) {
    SetStatusField(kStatusDomain, LoadText(kStrAll, "All").c_str());
  } else if (!DSDomainListName(name) || DSGetObjNumberFromName(kListType, name) < 0) {
    SetStatusField(kStatusDomain, LoadText(kStrSubset, "Subset").c_str());
  } else {
    SetStatusField(kStatusDomain, name);
  }
}
