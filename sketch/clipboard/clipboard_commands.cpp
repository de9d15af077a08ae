#include "sketch/clipboard/clipboard_commands.h"
#include "core/ole/ole1_client.h"

#include "core/clipboard/custom_data.h"
#include "platform/clipboard_promise.h"
#include "core/clipboard/data_formats.h"
#include "core/dialogs/message_boxes.h"
#include "core/drawing/drawing_layer.h"
#include "core/framework/input_and_timers.h"
#include "core/metafile_pictures/metafile_pictures.h"
#include "core/ole/ole1_link_data.h"
#include "core/textedit/in_place_edit.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/dialogs/bracket_tool.h"
#include "sketch/clipboard/clipboard_extras.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/clipboard/paste_link.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_factory.h"
#include "sketch/model/obj_ids.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/reactions/reaction_scheme.h"
#include "sketch/residues/residue_selection.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/residues/sequence_walks.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/snapping.h"
#include "sketch/seams/shell_seam.h"
#include "sketch/tools/group_selection.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/tool_ids.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/object_drawing.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/sketch_metafile.h"
#include "sketch/view/sketch_window_data.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct ClipState {
  Sketch* held = nullptr;      // the last cut or copied objects
  int pending = 0;             // not yet rendered to the Windows clipboard
  int systemCurrent = 1;       // pastes read the Windows clipboard
  SkPoint pastePoint{0, 0};    // x = 0: none
  void* copiedWindow = nullptr;  // the window a Copy came from
  int wholeSketch = 0;         // the last Copy took every item
};

ClipState& C() {
  static ClipState s;
  return s;
}

void DisposeHeld() {
  if (C().held != nullptr) DisposeSketch(C().held);
  C().held = nullptr;
}

int32_t CountSelected(Sketch* s) {
  int32_t n = 0;
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].flags & kItemSelected) ++n;
  return n;
}

SkRect Bounds(Sketch* s) {
  SkRect r{0, 0, 0, 0};
  GetMatchedBounds(s, 0, 1, &r);
  return r;
}

void MoveAll(Sketch* s, int32_t dx, int32_t dy) {
  SkPoint d{dx, dy};
  SketchObjOp(s, kOpMove, 0, reinterpret_cast<intptr_t>(&d), 1, 0);
  CalcSketchBounds(s);
}

// Sets a shareable copy of the bytes under the clipboard format; the
// clipboard must be open.
void SetBytes(uint32_t format, const void* bytes, size_t size) {
  if (format == 0) return;
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (h == 0) return;
  std::memcpy(GlobalLock(h), bytes, size);
  GlobalUnlock(h);
  if (SetClipboardData(format, h) == 0) GlobalFree(h);
}

void SetBlock(uint32_t format, HGLOBAL block) {
  if (block != 0 && SetClipboardData(format, block) == 0) GlobalFree(block);
}

// Items flagged locked are deselected in the whole tree before a Cut or
// Clear.
void DeselectLocked(Sketch* s) {
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (s->items[i].flags & kItemLocked) s->items[i].flags &= ~kItemSelected;
    if (Sketch* child = GetObjChildSketch(s, i)) DeselectLocked(child);
  }
}

int32_t OnlyItemType(Sketch* s) { return s->itemCount == 1 ? s->items[0].type : -1; }

bool HoldsType(Sketch* s, int32_t type) {
  for (int32_t i = 0; i < s->itemCount; ++i)
    if (s->items[i].type == type) return true;
  return false;
}

// The clipboard's data of a format as a new block and its length; 0 when
// none.
QELGlobalHandle ClipboardBlock(uint32_t format, int32_t* length) {
  *length = 0;
  if (format == 0 || !IsClipboardFormatAvailable(format)) return 0;
  return QELGetCustomDataFromClipboard(format, length);
}

// A packed sketch from the clipboard block; null when it is not one.
Sketch* Unpack(QELGlobalHandle block, int32_t length) {
  if (block == 0) return nullptr;
  Sketch* s = length > 0 ? UnpackSketchFromHandle(block, length) : nullptr;
  qelGlobalFree(block);
  return s;
}

// Text the partner marked as no data.
bool NoData(const std::string& text) {
  return text.rfind("Please see VOKA", 0) == 0 || text.rfind("Error", 0) == 0;
}

Sketch* FromConnectionTable(QELGlobalHandle block, int32_t length) {
  if (block == 0) return nullptr;
  std::string text(static_cast<const char*>(QELGlobalLock(block)), static_cast<size_t>(length));
  QELGlobalUnlock(block);
  qelGlobalFree(block);
  text.resize(strnlen(text.c_str(), text.size()));
  if (text.empty() || NoData(text)) return nullptr;
  return ReadConnectionTableText(text);
}

// The sketch of a metafile picture on the clipboard: its "QELSK" comments,
// else this program's "Native" data. Otherwise the picture itself becomes
// a picture item, unless the clipboard also offers an embeddable object.
Sketch* FromPicture(Sketch* target, int32_t zoomIndex, int* placedPicture) {
  RECT size{};
  QELGlobalHandle picture = QELGetClipboardMetafile(&size);
  if (picture == 0) return nullptr;
  int32_t length = 0;
  QELGlobalHandle comments = QELGetMetafileCommentData(picture, kQELDataFormatSketch, &length);
  Sketch* s = Unpack(comments, length);
  if (s == nullptr && OpenClipboard(0)) {
    // This program's own object: its native data is the packed sketch.
    QELGlobalHandle native = GetOwnNativeFromClipboard(&length);
    CloseClipboard();
    s = Unpack(native, length);
  }
  if (s != nullptr) {
    QELDeleteMetafile(picture);
    return s;
  }
  if (IsClipboardFormatAvailable(RegisterClipboardFormatA("Native")) &&
      IsClipboardFormatAvailable(RegisterClipboardFormatA("OwnerLink"))) {
    // An embeddable object of another server: the OLE client takes it.
    QELDeleteMetafile(picture);
    return nullptr;
  }
  if (PlaceExtObject(target, picture, &size, zoomIndex, kObjMeta) >= 0) {
    *placedPicture = 1;
  } else {
    QELDeleteMetafile(picture);
  }
  return nullptr;
}

}  // namespace

// ------------------------------------------------------------ commands

void CutCopyClearSketch(Sketch* sketch, int32_t item) {
  if (sketch == nullptr) return;
  bool copy = item == kClipCopy;
  if (!copy) {
    SaveUndoSnapshot();
    // The star atoms that close a polymer going away turn back into the
    // carbons they were.
    RemoveStarAtoms(sketch);
    DeselectLocked(sketch);
    sketch->flags |= kSketchModified;
    HideReactionLabels();
  } else {
    C().copiedWindow = sketch->ownerWindow;
    C().wholeSketch = sketch->itemCount > 0 && CountSelected(sketch) == sketch->itemCount;
  }
  if (!copy) {
    // Leaving groups go with their residues; a leaving group the user
    // took away on its own stays away, and a residue left with an open
    // end gets that end capped again.
    SelectCapsOfSelectedResidues(sketch);
    MarkRemovedLeavingGroups(sketch);
  }
  Sketch* part = ExtractSketchPart(sketch, copy ? 0 : 1, 0);
  if (part == nullptr) return;
  if (!copy) AddMissingLeavingGroups(sketch);
  if (item == kClipClear) {
    DisposeSketch(part);
    return;
  }
  if (item == kClipCut) {
    // A Cut takes what is selected; it is the whole sketch when nothing is
    // left behind.
    C().copiedWindow = nullptr;
    C().wholeSketch = sketch->itemCount == 0;
  }
  CalcSketchBounds(part);
  DisposeHeld();
  C().held = part;
  C().systemCurrent = 0;
  C().pending = 1;
  C().pastePoint = {0, 0};
  // Other programs of an X desktop are offered the copy at once, rendered
  // when one of them asks, in place of what was copied before.
  VokaClipboardPromise(FlushClipSketch);
}

void EditCutCopyClear(Sketch* sketch, int32_t item) {
  // The atom-map tools keep the selection for their own use.
  int32_t tool = GetCurrentTool();
  if (tool == tid::kMapAtoms || tool == tid::kUnmapAtoms) return;
  // An open in-place text edit takes the command as its own, and so does
  // the sequence being typed.
  if (QELEditTextActive()) {
    QELEditTextCommand(item);
    return;
  }
  if (IsTypingSequence()) {
    SequenceTypingEditCommand(sketch, item);
    return;
  }
  if (item == kClipClear && tool == kBracketTool && GetPendingBracketEdit() != nullptr) {
    DeletePendingBracketSgroup();
    return;
  }
  CutCopyClearSketch(sketch, item);
}

int ClipSketchPending() { return C().held != nullptr && C().pending ? 1 : 0; }

void FlushClipSketch() {
  if (!ClipSketchPending()) return;
  QELWaitCursor();
  bool window = GetSketchWindow() != nullptr;
  if (window) BeginSketchDrawing();
  RenderClipSketch(C().held);
  if (window) EndSketchDrawing();
  QELResetCursor();
  C().pending = 0;
  DropClipSketch();
}

void DropClipSketch() {
  C().systemCurrent = 1;
  DisposeHeld();
}

void DisposeClipSketch() { DisposeHeld(); }

int CanPasteSketch() {
  if (C().held != nullptr) return 1;
  if (!C().systemCurrent) return 0;
  return IsClipboardFormatAvailable(CF_METAFILEPICT) ||
                 IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatCtab)) ||
                 IsClipboardFormatAvailable(QELGetDataFormat(kQELDataFormatSketch))
             ? 1
             : 0;
}

void RenderClipSketch(Sketch* sketch) {
  if (sketch == nullptr) return;
  FullSizeZoom fullSize;
  AnalyzeReaction(sketch, 0, 0);
  int32_t length = 0;
  QELGlobalHandle packed = PackSketch(sketch, &length);
  if (packed == 0) return;
  const uint32_t sk = QELGetDataFormat(kQELDataFormatSketch);
  bool opened = false;
  if (OnlyItemType(sketch) == kObjMeta) {
    opened = QELCopyMetafileToClipboard(GetObjExtHandle(sketch, 0), kQELDataFormatSketch, packed) != 0;
  } else if (OnlyItemType(sketch) == kObjOle) {
    // A lone object offers its own formats, so other programs take it as
    // that object; this program takes the sketch item back.
    if (OpenClipboard(0)) {
      opened = true;
      EmptyClipboard();
      Ole1ClientObject* rec = Ole1Client(GetObjExtHandle(sketch, 0));
      if (rec != nullptr && rec->object != nullptr) OleCopyToClipboard(rec->object);
      SetBytes(sk, QELGlobalLock(packed), static_cast<size_t>(length));
      QELGlobalUnlock(packed);
      CloseClipboard();
    } else {
      QELMessageDialog(nullptr, kQELClipboardOpenFailed, nullptr, nullptr, MB_OK);
    }
  } else {
    char item[64] = "NONE";
    if (!C().wholeSketch) {
      SkRect b = Bounds(sketch);
      std::snprintf(item, sizeof item, "%d %d %d %d", static_cast<int>(b.left), static_cast<int>(b.top),
                    static_cast<int>(b.right), static_cast<int>(b.bottom));
    }
    QELGlobalHandle picture = MakeSketchMetafile(sketch, nullptr, packed, length);
    if (OpenClipboard(0)) {
      opened = true;
      EmptyClipboard();
      const void* bytes = QELGlobalLock(packed);
      SetBytes(sk, bytes, static_cast<size_t>(length));
      SetBytes(RegisterClipboardFormatA("Native"), bytes, static_cast<size_t>(length));
      QELGlobalUnlock(packed);
      SetBlock(RegisterClipboardFormatA("OwnerLink"), MakeOle1LinkData(C().copiedWindow, "OwnerLink", item));
      if (picture != 0) {
        QELGlobalHandle copy = QELCopyMetafile(picture);
        if (copy != 0 && SetClipboardData(CF_METAFILEPICT, copy) == 0) QELDeleteMetafile(copy);
      }
      SetBlock(RegisterClipboardFormatA("ObjectLink"), MakeOle1LinkData(C().copiedWindow, "ObjectLink", item));
      CloseClipboard();
    } else {
      QELMessageDialog(nullptr, kQELClipboardOpenFailed, nullptr, nullptr, MB_OK);
    }
    QELDeleteMetafile(picture);
  }
  qelGlobalFree(packed);
  if (!opened) return;
  if (GetDrawSettings()->ctfileToClip) {
    std::string text = WriteConnectionTableText(sketch, HoldsType(sketch, kObjRxnArrow));
    if (!text.empty())
      QELAddCustomDataToClipboard(text.c_str(), static_cast<int32_t>(text.size() + 1),
                                  QELGetDataFormat(kQELDataFormatCtab));
  }
  AddSequenceTextToClipboard(sketch);
}

// ------------------------------------------------------------ paste

void SetPastePoint(SkPoint point) { C().pastePoint = point; }

int GetPendingPastePoint(SkPoint* point) {
  if (C().pastePoint.x <= 0) return 0;
  if (point != nullptr) *point = C().pastePoint;
  return 1;
}

void GetPastePoint(SkPoint* point) {
  if (point == nullptr) return;
  if (C().pastePoint.x > 0) {
    *point = C().pastePoint;
    return;
  }
  SkRect visible{0, 0, 0, 0};
  GetVisibleSketchRect(&visible);
  RECT r{visible.left, visible.top, visible.right, visible.bottom};
  POINT centre{0, 0};
  QELCalcCenter(&r, &centre);
  *point = {centre.x, centre.y};
}

namespace {

// The move along one axis that keeps lo..hi between the page's margins:
// what fits stays between them, what does not starts at the first one.
int32_t KeepOnPage(int32_t lo, int32_t hi, int32_t pageLo, int32_t pageHi, int32_t d) {
  const int32_t a = pageLo + kImportPageMargin, z = pageHi - kImportPageMargin;
  if (z <= a) return d;
  if (hi - lo > z - a || lo + d < a) return a - lo;
  if (hi + d > z) return z - hi;
  return d;
}

RECT PageRect() {
  RECT page{0, 0, 0, 0};
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    page = d->pageVirtualRect;
    UnlockSketchWindowData();
  }
  return page;
}

}  // namespace

void PlaceImportedSketch(Sketch* sketch) {
  // Without a window there is no view to place into: the sketch stays
  // where it was read.
  if (sketch == nullptr || GetSketchWindow() == nullptr) return;
  bool stored = C().pastePoint.x > 0;
  SkPoint target{0, 0};
  GetPastePoint(&target);
  C().pastePoint = {0, 0};
  CalcSketchBounds(sketch);
  SkRect b = Bounds(sketch);
  RECT br{b.left, b.top, b.right, b.bottom};
  POINT centre{0, 0};
  QELCalcCenter(&br, &centre);
  int32_t dx = target.x - centre.x, dy = target.y - centre.y;
  if (!stored) {
    // A sketch larger than the view starts at the view's edge.
    SkRect v{0, 0, 0, 0};
    GetVisibleSketchRect(&v);
    if (v.right - v.left < b.right - b.left) dx = v.left - b.left;
    if (v.bottom - v.top < b.bottom - b.top) dy = v.top - b.top;
    // What lies on the page prints whole, with paper around it.
    RECT page = PageRect();
    if (page.right > page.left && page.bottom > page.top) {
      dx = KeepOnPage(b.left, b.right, page.left, page.right, dx);
      dy = KeepOnPage(b.top, b.bottom, page.top, page.bottom, dy);
    }
  }
  MoveAll(sketch, dx, dy);
}

int32_t PlaceExtObject(Sketch* sketch, QELGlobalHandle object, const RECT* deviceRect, int32_t zoomIndex,
                       int32_t itemType) {
  if (sketch == nullptr || object == 0 || deviceRect == nullptr) return -1;
  DeselectAll(sketch);
  RECT r = *deviceRect;
  QELLocalToVirtualRect(&r);
  // The size alone is scaled: the picture is placed at the paste point.
  RECT size{0, 0, r.right - r.left, r.bottom - r.top};
  ScaleRectByZoom(&size, zoomIndex);
  int32_t w = size.right, h = size.bottom;
  SkPoint centre{0, 0};
  GetPastePoint(&centre);
  C().pastePoint = {0, 0};
  SkRect at{centre.x - w / 2, centre.y - h / 2, centre.x - w / 2 + w, centre.y - h / 2 + h};
  SaveUndoSnapshot();
  int32_t item = AddMetaObj(sketch, at, object);
  if (item < 0) return -1;
  sketch->items[item].type = itemType;
  sketch->items[item].flags |= kItemSelected;
  if (itemType == kObjOle) SetOle1ObjectOwner(object, GetObjID(sketch, item));
  sketch->flags |= kSketchModified;
  HideReactionLabels();
  return item;
}

int PasteSketch(Sketch* sketch, int32_t zoomIndex) {
  if (sketch == nullptr) return 0;
  Sketch* pasted = nullptr;
  bool fromSystem = false;
  if (C().systemCurrent) {
    int32_t length = 0;
    QELGlobalHandle packed = ClipboardBlock(QELGetDataFormat(kQELDataFormatSketch), &length);
    pasted = Unpack(packed, length);
    if (pasted == nullptr) {
      QELGlobalHandle text = ClipboardBlock(QELGetDataFormat(kQELDataFormatCtab), &length);
      pasted = FromConnectionTable(text, length);
    }
    int placedPicture = 0;
    if (pasted == nullptr && IsClipboardFormatAvailable(CF_METAFILEPICT))
      pasted = FromPicture(sketch, zoomIndex, &placedPicture);
    if (placedPicture) return 1;
    // Nothing this program reads: an object of another program is pasted
    // whole, to be edited by its own server.
    if (pasted == nullptr) return PasteEmbeddedObject(sketch, zoomIndex) >= 0 ? 1 : 0;
    fromSystem = true;
    GroupSketchFragments(pasted);
    // Chiral flags read from a molfile wait at a fixed point until they
    // are put beside their molecules; a structure a form box marked for
    // layout is laid out in the view.
    if (pasted->formBoxSetting == 2) {
      ApplyFormBoxSetting(pasted);
    } else {
      ApplyPendingReactionLayout(pasted);
    }
    PlaceImportedSketch(pasted);
  } else if (C().held != nullptr) {
    pasted = C().held;
    CalcSketchBounds(pasted);
    if (C().pastePoint.x > 0) {
      SkRect b = Bounds(pasted);
      RECT br{b.left, b.top, b.right, b.bottom};
      POINT centre{0, 0};
      QELCalcCenter(&br, &centre);
      MoveAll(pasted, C().pastePoint.x - centre.x, C().pastePoint.y - centre.y);
      C().pastePoint = {0, 0};
    } else {
      // A whole number of pixels, so that repeated pastes cascade evenly.
      int32_t dx = QELXVirtual(QELXLocal(kPasteCascade)), dy = QELYVirtual(QELYLocal(kPasteCascade));
      MoveAll(pasted, dx, dy);
    }
  }
  if (pasted == nullptr) return 0;
  SaveUndoSnapshot();
  DeselectAll(sketch);
  SketchStructureChanged(sketch, 0);
  // The merge copies the objects: the held sketch stays for the next paste.
  MergeSketch(sketch, pasted, 0);
  NumberNewAtoms(sketch, 0, 1);
  sketch->flags |= kSketchModified;
  if (fromSystem) DisposeSketch(pasted);
  HideReactionLabels();
  return 1;
}

int EditPaste(Sketch* sketch, int32_t zoomIndex) {
  if (QELEditTextActive()) {
    QELEditTextCommand(5);
    return 1;
  }
  if (IsTypingSequence() && PasteTextIntoSequence(sketch)) return 1;
  return PasteSketch(sketch, zoomIndex);
}

int IsSystemClipboardCurrent() { return C().systemCurrent; }
