// The box's methods (clipboard, layout, clear, fetch, loading a file) and
// its context menu.
#include "controls/qelbox/box_control.h"

#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/common_dialogs.h"
#include "platform/dialog_builder.h"
#include "platform/dialogs.h"
#include "platform/memory.h"
#include "platform/menus.h"

#include <cstring>

namespace {

VARIANT SketchValue(int32_t sketch) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = sketch;
  return v;
}

}  // namespace

BOOL CVOKACtrl::Paste() {
  if (state_.fieldNumber < 0 && EnsureDatabase()) client_->PopDb();
  // A container that binds the structure may refuse its change.
  if (!object_.BoundPropertyRequestEdit(51)) return FALSE;
  if (editor_ != 0) {
    // The text reaches the value only when the edit is committed.
    SendMessageA(editor_, WM_PASTE, 0, 0);
    return FALSE;
  }
  if (client_ != nullptr && CValueHolder::IsStructureType(state_.fieldType) &&
      ClipboardHoldsStructure(state_.fieldType)) {
    const int32_t sketch = client_->CreateSketch();
    if (sketch == 0) return FALSE;
    client_->PasteSketchFromClipboard(sketch);
    bool ok = client_->GetTotalSkObjs(sketch) > 0;
    if (ok) SetCurrentValue(SketchValue(sketch));
    client_->DeleteSketch(sketch);  // the box took its own copy
    return ok;
  }
  if (CValueHolder::IsStructureType(state_.fieldType) || !OpenClipboard(hwnd_)) return FALSE;
  bool ok = false;
  HANDLE block = GetClipboardData(CF_TEXT);
  const char* bytes = block != 0 ? static_cast<const char*>(GlobalLock(block)) : nullptr;
  if (bytes != nullptr) {
    // The clipboard's text ends at its first zero, never past its block.
    std::string text(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = VokaSysAllocStringA(text.c_str());
    SetCurrentValue(v);
    VariantClear(&v);
    ok = true;
  }
  CloseClipboard();
  return ok;
}

BOOL CVOKACtrl::Copy() {
  // While the text editor is open the clipboard methods act on it.
  if (editor_ != 0) SendMessageA(editor_, WM_COPY, 0, 0);
  else CurrentHolder().CopyToClipboard(hwnd_);
  return TRUE;
}

BOOL CVOKACtrl::Cut() {
  if (editor_ != 0) {
    SendMessageA(editor_, WM_CUT, 0, 0);
    FireClearedEvent();
    return TRUE;
  }
  // Copying an empty box puts nothing on the clipboard and still counts as
  // done: a cut of an empty box succeeds and says that the value changed.
  const BOOL copied = Copy();
  if (copied) {
    CurrentHolder().ClearValues();
    ResetView();
  }
  FireClearedEvent();
  return copied;
}

BOOL CVOKACtrl::ClearMethod() {
  if (editor_ != 0) {
    SendMessageA(editor_, WM_CLEAR, 0, 0);
    FireClearedEvent();
    return TRUE;
  }
  CurrentHolder().ClearValues();
  ResetView();
  FireClearedEvent();
  return TRUE;
}

void CVOKACtrl::Layout() {
  CopyDisplayOptions();
  data_.MarkLayoutNeeded();
  query_.MarkLayoutNeeded();
  ResetView();
}

void CVOKACtrl::Fetch(bool all) { Refill(all); }

void CVOKACtrl::LoadStructureFile() {
  const int32_t type = state_.fieldType;
  if ((type != 9 && type != 10) || client_ == nullptr) return;
  char path[MAX_PATH] = {};
  strcpy(path, type == 9 ? "*.mol" : "*.rxn");
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = hwnd_;
  ofn.lpstrFilter = type == 9 ? "Molecule Files (*.mol)\0*.mol\0All Files (*.*)\0*.*\0"
                              : "Reaction Files (*.rxn)\0*.rxn\0All Files (*.*)\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrDefExt = type == 9 ? "mol" : "rxn";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  if (!GetOpenFileNameA(&ofn)) return;
  const int32_t sketch = type == 9 ? client_->ReadSingleMolFile(path) : client_->ReadSingleRxnFile(path);
  if (sketch < 1) return;
  SetCurrentValue(SketchValue(sketch));
  client_->DeleteSketch(sketch);
}

HMENU CVOKACtrl::BuildContextMenu() {
  const int32_t t = state_.fieldType;
  const bool edit = EditingEnabled();
  const bool copy = CanCopy();
  auto flag = [](bool on) { return on ? MF_ENABLED : MF_GRAYED; };
  auto check = [](bool on) { return on ? MF_CHECKED : MF_UNCHECKED; };
  HMENU items = CreatePopupMenu();
  AppendMenuA(items, MF_STRING | flag(edit && copy), 32771, "Cu&t");
  AppendMenuA(items, MF_STRING | flag(copy), 32772, "&Copy");
  AppendMenuA(items, MF_STRING | flag(edit && CanPaste()), 32773, "&Paste");
  AppendMenuA(items, MF_STRING | flag(edit && copy), 32774, "C&lear");
  AppendMenuA(items, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(items, MF_STRING | flag(edit), 32798, "&Edit");
  AppendMenuA(items, MF_STRING | flag(edit && (t == 9 || t == 10)), 32795,
              t == 10 ? "Load Rxnfile..." : "Load Molfile...");
  AppendMenuA(items, MF_SEPARATOR, 0, nullptr);
  struct Sub {
    const char* title;
    bool enabled;
    int first;
    std::vector<const char*> names;
    int current;
  };
  const int highlight = !state_.queryHighlight ? 0 : state_.orientToQuery ? 2 : 1;
  const Sub subs[] = {
      {"Query &Highlight", t == 9 || t == 10, 32780, {"Off", "Highlight Only", "Highlight and Orient"}, highlight},
      {"H&ydrogens", t == 9 || t == 10, 32776, {"Off", "Heteroatoms", "Hetero/Terminal", "All"}, state_.hydrogens},
      {"&Atom Numbers", t == 9 || t == 10 || t == 15, 32783, {"Off", "On", "Atom-Atom Mapped"}, state_.atomNumbers},
      {"&Reaction Centers", t == 10, 32786, {"Off", "Color", "Thickened", "Text"}, state_.rxnCenter},
      {"&Scaling", t == 9 || t == 10 || t == 15, 32790, {"Fit Box", "If Needed", "As Drawn", "Std Bond"},
       state_.scaleType},
  };
  for (const Sub& sub : subs) {
    HMENU m = CreatePopupMenu();
    for (size_t i = 0; i < sub.names.size(); ++i)
      AppendMenuA(m, MF_STRING | check(static_cast<int>(i) == sub.current), static_cast<UINT_PTR>(sub.first + static_cast<int>(i)),
                  sub.names[i]);
    AppendMenuA(items, MF_POPUP | flag(sub.enabled), static_cast<UINT_PTR>(m), sub.title);
  }
  HMENU bar = CreatePopupMenu();
  AppendMenuA(bar, MF_POPUP, static_cast<UINT_PTR>(items), "Box");
  return bar;
}

void CVOKACtrl::OnCommand(int id) {
  // The edit commands of menu 201 go to the text editor while it is open;
  // without one they do nothing.
  switch (id) {
    case 57643: if (editor_ != 0) SendMessageA(editor_, EM_UNDO, 0, 0); return;
    case 57635: if (editor_ != 0) SendMessageA(editor_, WM_CUT, 0, 0); return;
    case 57634: if (editor_ != 0) SendMessageA(editor_, WM_COPY, 0, 0); return;
    case 57632: if (editor_ != 0) SendMessageA(editor_, WM_CLEAR, 0, 0); return;
    case 57637: if (editor_ != 0) SendMessageA(editor_, WM_PASTE, 0, 0); return;
    default: break;
  }
  auto set = [this](int32_t& field, int32_t value) {
    field = value;
    modified_ = true;
    Layout();
  };
  switch (id) {
    case 32771: Cut(); return;
    case 32772: Copy(); return;
    case 32773: Paste(); return;
    case 32774: ClearMethod(); return;
    case 32795: LoadStructureFile(); return;
    case 32798: StartEdit(); return;
    case 32780: case 32781: case 32782:
      state_.queryHighlight = id != 32780;
      state_.orientToQuery = id == 32782;
      modified_ = true;
      Refill(false);
      return;
    case 996: case 997: case 998: case 999: NavigationCommand(id); return;
    default: break;
  }
  if (id >= 32776 && id <= 32779) set(state_.hydrogens, id - 32776);
  else if (id >= 32783 && id <= 32785) set(state_.atomNumbers, id - 32783);
  else if (id >= 32786 && id <= 32789) set(state_.rxnCenter, id - 32786);
  else if (id >= 32790 && id <= 32793) set(state_.scaleType, id - 32790);
}

// The navigation buttons, and the record field's go-to when it loses the
// focus or takes Enter. Each first takes the focus and commits an open text
// edit.
void CVOKACtrl::NavigationCommand(int id) {
  if (id != CNavigationBar::kRecordFieldId && hwnd_ != 0 && GetFocus() != hwnd_) SetFocus(hwnd_);
  CommitTextEdit();
  switch (id) {
    case 999: MoveTo(state_.cursorIndex + 1); return;
    case 998: if (state_.cursorIndex > 1) MoveTo(state_.cursorIndex - 1); return;
    case 997: MoveTo(1); return;
    case 996: {
      int32_t n = TotalRecords();
      if (n == 0) return;
      // A level that the core has not counted yet: stepping past its end
      // makes the core count it.
      if (n < 0 && client_ != nullptr && state_.dbId > 0 && client_->PushDb(state_.dbId)) {
        path_.RestoreCursors(client_.get());
        client_->SetCursorContext(state_.cursorContext);
        client_->SetCursorIndex(999999999);
        n = client_->GetCursorMaxIndex();
        client_->PopDb();
      }
      MoveTo(n);
      return;
    }
    case CNavigationBar::kRecordFieldId: {
      const int32_t n = nav_.GetTypedNumber();
      if (n >= 0) MoveTo(n);
      return;
    }
    default: return;
  }
}

namespace {

INT_PTR CALLBACK AboutProc(HWND dlg, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL)) {
    EndDialog(dlg, LOWORD(wparam));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

// Dialog 100, the about box: the control's name and version, modal over
// the box's window; laid out here, as the module carries no resource script.
void CVOKACtrl::ShowAboutBox() {
  VokaDialogBuilder about("About QEL Form Box Control", 0, 0, 170, 62);
  about.Static("QEL Form Box Control", kAboutNameId, 10, 10, 150, 8)
      .Static("Version 1.30", kAboutVersionId, 10, 22, 150, 8)
      .Button("OK", IDOK, 60, 40, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP);
  VokaDialogBoxTemplate(0, about.data(), about.size(), hwnd_, AboutProc, 0);
}
