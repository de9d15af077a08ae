#include "draw/file_commands.h"

#include "core/strings/string_copy.h"
#include "core/dialogs/file_dialogs.h"
#include "core/dialogs/message_boxes.h"
#include "core/files/directories.h"
#include "core/files/file_names.h"
#include "core/files/platform_info.h"
#include "core/files/replacing_write.h"
#include "core/files/text_files.h"
#include "core/fonts/font_cache.h"
#include "core/framework/input_and_timers.h"
#include "core/framework/startup.h"
#include "core/framework/window_ops.h"
#include "core/ole/ole1_links.h"
#include "core/ole/ole1_server.h"
#include "core/printing/printing.h"
#include "core/shell/start_files.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/inspector_transfer.h"
#include "sketch/chem/dialogs/renumber_atoms.h"
#include "sketch/chem/records/atom_label_editor.h"
#include "sketch/chem/perception/query_features.h"
#include "sketch/view/pl_window_table.h"
#include "draw/draw_settings.h"
#include "draw/read_failures.h"
#include "draw/settings_file.h"
#include "draw/sketch_windows.h"
#include "draw/sketch_items.h"
#include "draw/transfer_close.h"
#include "draw/transfer_link.h"
#include "draw/transfer_window.h"
#include "sketch/file/item_ordering.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/geometry/model_coords_confirm.h"
#include "sketch/geometry/scaling.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/obj_ops.h"
#include "sketch/model/obj_accessors.h"
#include "sketch/model/obj_links.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/molfile/molfile_io_state.h"
#include "sketch/molfile/molfile_reader.h"
#include "sketch/molfile/molfile_writer.h"
#include "sketch/molfile/rxnfile.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_export.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/residues/residue_edit_window.h"
#include "sketch/residues/sequence_files.h"
#include "sketch/residues/sequence_import.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/clipboard/clipboard_commands.h"
#include "sketch/tools/cursors.h"
#include "sketch/tools/hover.h"
#include "sketch/tools/snapping.h"
#include "sketch/tools/select_state.h"
#include "sketch/tools/text_tool_edit.h"
#include "sketch/view/object_bounds.h"
#include "sketch/view/page_zoom.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int g_useSettings = 0;
int32_t g_zoomBeforePreview = 1;
// The preview turned on text measured as printed; it turns it off again.
bool g_previewSetPrintedText = false;

// Text measured for the printer or the screen, and the current window's
// drawing measured again.
void MeasureTextAsPrinted(int on) {
  GetDrawProgramSettings()->general.wysiwyg = on;
  QELSetPrinterMetrics(on);
  if (SketchWindowData* d = LockSketchWindowData()) {
    if (d->sketch != nullptr) CalcSketchBounds(d->sketch);
    UnlockSketchWindowData();
  }
}

constexpr int32_t kTitleInsert = 267;
constexpr int32_t kTitleImport = 265;
constexpr int32_t kTitleExport = 266;
// The answer of the question about losing original coordinates that stops.
constexpr int32_t kLoseCoordsCancelled = 2;

void CopyCut(char* to, const char* from, size_t max) {
  QELstrncpy(to, from != nullptr ? from : "", static_cast<int32_t>(max));
}

// The path kept for a window: the name when it holds a directory, else the
// document directory and the name.
std::string DocumentPath(const char* name) {
  if (QELFilenameHasPath(name)) return name;
  char dir[kFileNameMax + 2] = {};
  QELGetDirStr(dir, kDocumentDirCode);
  std::string path = dir;
  if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
  return path + name;
}

void SetWindowNames(SketchWindowData* d, QELWindowRecord* window, const char* name, int32_t type) {
  if (type == kFileTypeSketch) {
    CopyCut(d->filePath, DocumentPath(name).c_str(), kSketchWindowFileNameMax);
  } else {
    d->filePath[0] = '\0';
  }
  char title[kFileNameMax + 1] = {};
  QELStripPath(title, d->filePath[0] != '\0' ? d->filePath : "");
  CopyCut(d->title, title, kSketchWindowFileNameMax);
  if (d->title[0] != '\0') QELSetWindowTitle(window, d->title);
}

int WriteByType(const char* path, Sketch* sketch, int32_t type) {
  switch (type) {
    case kFileTypeSketch: {
      SetSettingsTravelWithFile(GetUseSettingsFlag());
      // The document keeps the page it is laid out on.
      SetWritePageSetup(1);
      int ok = SaveSketchFile(sketch, path);
      SetWritePageSetup(0);
      SetSettingsTravelWithFile(0);
      return ok;
    }
    case kFileTypeMolfile:
      // A reaction too large for one molfile leaves the file empty: that
      // write fails, so the old file stays and the user hears why.
      return SaveSketchAsMolfile(sketch, path) != 0 && ReactionWriteRefused() == 0 ? 1 : 0;
    case kFileTypeRxnfile:
      return WriteRxnFileByName(sketch, path, 0);
    case kFileTypeAll:
      return WriteRxnFileByName(sketch, path, 1);
    case kFileTypeTgf:
      return WriteSketchText(sketch, path);
    case kFileTypeSequence:
      return WriteSequenceFile(sketch, path);
    default:
      return 0;
  }
}

QELWindowRecord* CurrentWindow() { return GetSketchWindow(); }

// Intended uses of the inspector's check before an export.
constexpr int32_t kUseMoleculeQuery = 7177;
constexpr int32_t kUseMoleculeRegistration = 7178;
constexpr int32_t kUseReactionQuery = 7179;
constexpr int32_t kUseReactionRegistration = 7180;


// R-group labels anywhere outside plain molecules.
bool HoldsRGroup(Sketch* s) {
  for (int32_t i = 0; s != nullptr && i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    if (s->items[i].type == kObjRGroupLabel) return true;
    bool container = s->items[i].type != kObjMolGroup || GetMolType(s, i) == kMolTypeChain;
    if (container && HoldsRGroup(GetObjChildSketch(s, i))) return true;
  }
  return false;
}

}  // namespace

int IsRGroupQueryWithoutRoot(Sketch* s) {
  if (s == nullptr || !HoldsRGroup(s)) return 0;
  // The root is what the R-group chains do not hold: loose atoms, or a
  // plain molecule group linked into no chain.
  for (int32_t i = 0; i < s->itemCount; ++i) {
    if (!IsLiveSketchItem(s, i)) continue;
    if (s->items[i].type == kObjAtom) return 0;
    if (s->items[i].type == kObjMolGroup && GetMolType(s, i) != kMolTypeChain && GetObjLink(s, i, 1) < 0 &&
        GetObjLink(s, i, 2) < 0)
      return 0;
  }
  return 1;
}

int GetUseSettingsFlag() { return g_useSettings; }
void SetUseSettingsFlag(int on) { g_useSettings = on ? 1 : 0; }

int GetFileToOpen(QELWindowRecord* window, int32_t type, char* name, int32_t titleId) {
  name[0] = '\0';
  SetMolfileName("");
  SetMolfileComment("");
  SetFileDialogType(type);
  int32_t tmpl = QELIsExplorerStyleSupported() ? 2011 : 2019;
  return QELGetFile(window, type, kDocumentDirCode, name, titleId, tmpl, FileDialogHook) != 0;
}

int ShowSaveFileDialog(QELWindowRecord* window, int32_t type, char* name, int32_t titleId) {
  SetFileDialogType(type);
  int32_t tmpl = QELIsExplorerStyleSupported() ? 2010 : 2018;
  return QELSaveFile(window, 0, type, kDocumentDirCode, name, titleId, tmpl, FileDialogHook) != 0;
}

namespace {

// A sketch file that carries the page it was laid out on makes that page
// the printer's, and the current window's page follows.
void ApplyReadPageSetup() {
  if (!GetReadPageSetup()) return;
  QELSetPrintSettingsFromStruct(GetPageSetupCode());
  QELRefreshPrinterIC();
  SetZoom(GetZoomIndex());
}

}  // namespace

Sketch* ReadFileOfType(const char* name, int32_t type) {
  QELWaitCursor();
  Sketch* sketch = nullptr;
  switch (type) {
    case kFileTypeSketch:
      ClearReadPageSetup();
      sketch = ReadDrawSketch(name);
      break;
    case kFileTypeMolfile:
      sketch = ReadMolFileInDir(name, kDocumentDirCode);
      if (sketch != nullptr) {
        if (SkMolFileHadMissingFeatures(2) || SkMolFileHadMissingFeatures(4) ||
            SkMolFileHadMissingFeatures(1)) {
          // The sketch still opens; the message says where the file lost
          // what it could not show.
          std::string where = DescribeMissingFeatures(name);
          QELErrorWindow(CurrentWindow(), kMsgUnsupportedFeatures, where.c_str(), nullptr);
        }
        ApplyPendingReactionLayout(sketch);
      }
      break;
    case kFileTypeRxnfile:
      SetMolfileStage(kStageDone);
      sketch = ReadRxnFileByName(name);
      if (sketch != nullptr) {
        ApplyPendingReactionLayout(sketch);
      } else if (GetMolfileStage() == kStageCountsTaken) {
        // The only failure right after the counts line is a VLTR reaction
        // with intermediates.
        QELErrorWindow(CurrentWindow(), kMsgRxnIntermediates, nullptr, nullptr);
      }
      break;
    case kFileTypeTgf:
      sketch = ReadSketchText(name);
      break;
    default:
      break;
  }
  QELResetCursor();
  return sketch;
}

Sketch* AskAndReadFile(char* name, int32_t type, int32_t titleId) {
  if (!GetFileToOpen(CurrentWindow(), type, name, titleId)) return nullptr;
  // Reading measures as it goes (a reaction's pluses and arrow are placed
  // by their measured sizes, a chiral flag by its molecule's bounds), and
  // bounds are only measured while drawing.
  BeginSketchDrawing();
  Sketch* sketch = ReadFileOfType(name, type);
  EndSketchDrawing();
  if (sketch == nullptr) ReportUnreadableFile(CurrentWindow(), name, type);
  return sketch;
}

QELWindowRecord* OpenSketchFile(const char* name) { return OpenFileInWindow(name, kFileTypeSketch); }

namespace {
// A window showing a saved sketch file is a document containers can link
// to; the window must be current.
void RegisterOle1FileDocument(QELWindowRecord* window) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  std::string path = d != nullptr ? d->filePath : "";
  if (d != nullptr) UnlockSketchWindowData();
  if (!path.empty()) NotifyOle1ServerDoc(window, 1, path.c_str());
}
}  // namespace

QELWindowRecord* OpenFileInWindow(const char* name, int32_t type) {
  SketchWindowState& st = DrawWindowState();
  // The file goes to the current window when it can take it: the window a
  // File command came from, or the one the start-file loop made current.
  QELWindowRecord* target = CurrentWindow();
  if (target == nullptr) {
    if (st.firstWindow == nullptr) {
      st.firstWindow = OpenSketchWindow(nullptr, nullptr);
      if (st.firstWindow == nullptr) {
        QELErrorWindow(CurrentWindow(), kMsgCannotRead, name, nullptr);
        return nullptr;
      }
    }
    target = st.firstWindow;
  }
  // The settings block travels only with a native sketch file, and only
  // while the caller asked for it (File > Open with "Use Settings").
  bool withSettings = type == kFileTypeSketch && SettingsTravelWithFile() != 0;
  PushSketchWindow(target);
  // Reading measures as it goes (a reaction is laid out from its
  // components' bounds), and bounds are only measured while drawing.
  BeginSketchDrawing();
  Sketch* sketch = nullptr;
  if (name != nullptr && name[0] != '\0') {
    // The block is taken below, once the window that shows the file is
    // current: what the settings give a window is that window's.
    int travel = SettingsTravelWithFile();
    SetSettingsTravelWithFile(0);
    sketch = ReadFileOfType(name, type);
    SetSettingsTravelWithFile(travel);
    if (sketch == nullptr) {
      // The window keeps what it showed: a failed read never leaves it
      // without a sketch.
      ReportUnreadableFile(target, name, type);
      EndSketchDrawing();
      PopSketchWindow();
      return nullptr;
    }
    if (type == kFileTypeMolfile || type == kFileTypeRxnfile) PlaceImportedSketch(sketch);
    // A sketch saved from a form box asks to be tidied when it goes back
    // into one; a window shows it as it is.
    ClearFormBoxSetting(sketch);
  } else {
    sketch = NewSketch(20);
    if (sketch == nullptr) {
      EndSketchDrawing();
      PopSketchWindow();
      return nullptr;
    }
  }
  const char* fileName = name != nullptr ? name : "";
  QELWindowRecord* shown = nullptr;
  SketchWindowData* d = LockSketchWindowData();
  bool reuse = d != nullptr && d->title[0] == '\0' && d->documentWindow == 0 &&
               (d->sketch == nullptr || IsSketchEmpty(d->sketch));
  if (reuse) {
    sketch->ownerWindow = target;
    sketch->parentSlot = nullptr;
    Sketch* old = d->sketch;
    d->sketch = sketch;
    d->sketchHandle = sketch->self;
    if (old != nullptr) DisposeSketch(old);
    if (fileName[0] != '\0') SetWindowNames(d, target, fileName, type);
    UnlockSketchWindowData();
    if (withSettings) ReadSketchFileSettings(DocumentPath(fileName).c_str(), kDocumentDirCode);
    if (type == kFileTypeSketch) ApplyReadPageSetup();
    // What the file's settings and page did to the drawing is the file as
    // it was saved: the window opens without changes to save.
    if (SketchWindowData* rd = LockSketchWindowData()) {
      UpdateChangedObjs(rd->sketch);
      rd->sketch->flags &= ~kSketchModified;
      UnlockSketchWindowData();
    }
    shown = target;
  } else {
    if (d != nullptr) UnlockSketchWindowData();
    char title[kFileNameMax + 1] = {};
    if (type == kFileTypeSketch) QELStripPath(title, DocumentPath(fileName).c_str());
    shown = OpenSketchWindow(sketch, title[0] != '\0' ? title : nullptr);
    if (shown == nullptr) {
      DisposeSketch(sketch);
    } else {
      PushSketchWindow(shown);
      if (withSettings) ReadSketchFileSettings(DocumentPath(fileName).c_str(), kDocumentDirCode);
      if (type == kFileTypeSketch) ApplyReadPageSetup();
      if (SketchWindowData* nd = LockSketchWindowData()) {
        SetWindowNames(nd, shown, fileName, type);
        if (nd->sketch != nullptr) {
          UpdateChangedObjs(nd->sketch);
          nd->sketch->flags &= ~kSketchModified;
        }
        UnlockSketchWindowData();
      }
      PopSketchWindow();
    }
  }
  EndSketchDrawing();
  PopSketchWindow();
  if (shown != nullptr) {
    PushSketchWindow(shown);
    RegisterOle1FileDocument(shown);
    BeginSketchDrawing();
    FinishSketchEdit();
    EndSketchDrawing();
    PopSketchWindow();
    UpdateOle1LinksOnOpen(shown);
    st.firstWindow = shown;
  }
  return shown;
}

int SaveFileOfType(char* name, Sketch* sketch, int32_t type) {
  char chosen[kFileNameMax + 8] = {};
  CopyCut(chosen, name, kFileNameMax);
  if (chosen[0] == '\0') {
    int32_t shownType = type == kFileTypeAll ? kFileTypeRxnfile : type;
    int32_t title = type == kFileTypeSketch ? 0 : kTitleExport;
    if (!ShowSaveFileDialog(CurrentWindow(), shownType, chosen, title)) return 0;
    if (name != nullptr) CopyCut(name, chosen, kFileNameMax);
  }
  if (!QELHasExtension(chosen)) {
    QELFixExtension(chosen, type == kFileTypeAll ? kFileTypeRxnfile : type);
  }
  QELWaitCursor();
  std::string target = DocumentPath(chosen);
  ReplacingWrite written =
      QELWriteReplacing(target, [&](const char* path) { return WriteByType(path, sketch, type); });
  QELResetCursor();
  if (written == ReplacingWrite::kWritten) return 1;
  // A reaction refused for its size, or a file the user made read-only, is
  // no full disk: the user hears why.
  bool structure = type == kFileTypeMolfile || type == kFileTypeRxnfile || type == kFileTypeAll;
  int32_t message = kMsgCannotWrite;
  if (written == ReplacingWrite::kReadOnly) message = kMsgReadOnlyFile;
  else if (structure && ReactionWriteRefused()) message = kMsgReactionTooLarge;
  QELErrorWindow(CurrentWindow(), message, chosen, nullptr);
  return 0;
}

int SaveDocument(int saveAs) {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || d->sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    return 0;
  }
  UpdateChangedObjs(d->sketch);
  QELWindowRecord* window = GetSketchWindow();
  if (d->residueEditOwner != nullptr) {
    // A residue window saves into the window the residue came from.
    UpdateResidueFromWindow(window, d->sketch);
    UnlockSketchWindowData();
    return 1;
  }
  char name[kFileNameMax + 8] = {};
  if (IsEmbeddedDocWindow(window)) {
    // The sketch belongs to its container: Save updates the container,
    // and Save As only writes a copy, leaving the window as it is.
    if (saveAs) {
      int ok = SaveFileOfType(name, d->sketch, kFileTypeSketch);
      UnlockSketchWindowData();
      return ok;
    }
    d->sketch->flags &= ~kSketchModified;
    MarkUndoSnapshotUnsaved(window);
    UnlockSketchWindowData();
    NotifyOle1ServerDoc(window, 2);
    return 1;
  }
  if (!saveAs) CopyCut(name, d->filePath, kFileNameMax);
  int ok = SaveFileOfType(name, d->sketch, kFileTypeSketch);
  std::string saved;
  if (ok) {
    if (!QELHasExtension(name)) QELFixExtension(name, kFileTypeSketch);
    SetWindowNames(d, window, name, kFileTypeSketch);
    d->sketch->flags &= ~kSketchModified;
    MarkUndoSnapshotUnsaved(window);
    saved = d->filePath;
  }
  UnlockSketchWindowData();
  // Containers linked to the file hear that it was saved (and a window
  // saved for the first time becomes a document they can link to).
  if (ok) NotifyOle1ServerDoc(window, 2, saved.c_str());
  return ok;
}

int QueryCloseSketchWindow(int ask) {
  int32_t answer = IDNO;
  // The residue windows this window owns close first, each with its own
  // question; one that stays open keeps this one open too.
  if (!CloseOwnedResidueWindows(nullptr)) return 0;
  // The Create Brackets and Attach Data dialogs end first: their pending
  // S-groups are finished, or one that cannot be keeps its dialog, and the
  // window, open.
  if (!CloseBracketDialog(0) || !CloseAttachDataDialog(0, 1)) return 0;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return 1;
  BeginSketchDrawing();
  QELWindowRecord* window = GetSketchWindow();
  // A text or label still being typed is part of the drawing the question
  // is about (the close box reaches here without a menu command ending it).
  if (d->sketch != nullptr) {
    EndTextEdit(d->sketch, 1);
    FinishAtomLabelEdit(d->sketch);
  }
  FinishSketchEdit();
  if (window != nullptr && window->window) UpdateWindow(window->window);
  if (d->transferWindow) {
    answer = QueryCloseTransferWindow(d, ask);
  } else if (IsEmbeddedDocWindow(window)) {
    // The container decides: update it, close without, or keep editing.
    answer = QueryUpdateOle1Client(window);
  } else if (d->residueEditOwner != nullptr) {
    answer = CloseResidueEditWindow(GetSketchWindow(), d->sketch);
  } else if (ask && d->sketch != nullptr && (d->sketch->flags & kSketchModified) != 0) {
    char shown[kFileNameMax + 1] = {};
    if (d->title[0] != '\0') {
      CopyCut(shown, d->title, kFileNameMax);
    } else {
      // The window text without the program's name and " - ".
      char text[kFileNameMax + 40] = {};
      QELGetWindowTitle(GetSketchWindow(), text, sizeof text);
      size_t skip = std::strlen(QELGetAppName());
      const char* rest = std::strncmp(text, QELGetAppName(), skip) == 0 && std::strlen(text) >= skip + 3
                             ? text + skip + 3
                             : text;
      CopyCut(shown, rest, kFileNameMax);
    }
    answer = QELYesNoCancel(GetSketchWindow(), kMsgSaveChanges, shown, nullptr);
    if (answer == IDYES && !SaveDocument(0)) answer = IDCANCEL;
  }
  if (answer != IDCANCEL) {
    // Nothing typed or highlighted may outlive the drawing it points into.
    EndSequenceTyping();
    if (IsHoverShownIn(window)) UpdateHoverFeedback(0);
    UnregisterPLWindow(window);
    NotifyOle1ServerDoc(window, 4);
    Sketch* sketch = d->sketch;
    d->sketch = nullptr;
    d->sketchHandle = 0;
    if (sketch != nullptr) DisposeSketch(sketch);
    if (DrawWindowState().firstWindow == GetSketchWindow()) DrawWindowState().firstWindow = nullptr;
  }
  EndSketchDrawing();
  UnlockSketchWindowData();
  return answer != IDCANCEL ? 1 : 0;
}

int MayCloseSketchWindow() { return QueryCloseSketchWindow(1); }

void TogglePrintPreview() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  int32_t zoom;
  int32_t measure = -1;
  if (d->printPreview) {
    d->printPreview = 0;
    zoom = g_zoomBeforePreview;
    if (g_previewSetPrintedText) measure = 0;
    g_previewSetPrintedText = false;
  } else {
    g_zoomBeforePreview = d->zoomIndex;
    d->printPreview = 1;
    zoom = kZoomFitPage;
    // The preview shows the text as the printer will.
    if (!GetDrawProgramSettings()->general.wysiwyg) {
      measure = 1;
      g_previewSetPrintedText = true;
    }
  }
  UnlockSketchWindowData();
  if (measure >= 0) MeasureTextAsPrinted(measure);
  SetZoom(zoom);
}

QELWindowRecord* OpenDocumentWindow(const char* name) {
  if (GetSketchWindowCount() >= kMaxSketchWindows) {
    QELErrorWindow(CurrentWindow(), kMsgNoWindowsLeft, name, nullptr);
    return nullptr;
  }
  QELWindowRecord* window = OpenSketchFile(name);
  if (window == nullptr) return nullptr;
  PushSketchWindow(window);
  SetSketchWindowInUse(1);
  PopSketchWindow();
  return window;
}

void ReplaceWindowSketch(Sketch* sketch, const char* name) {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    return;
  }
  BeginSketchDrawing();
  UpdateChangedObjs(sketch);
  sketch->flags &= ~kSketchModified;
  sketch->ownerWindow = GetSketchWindow();
  Sketch* old = d->sketch;
  d->sketch = sketch;
  d->sketchHandle = sketch->self;
  if (old != nullptr && old != sketch) DisposeSketch(old);
  if (name != nullptr && name[0] != '\0') SetWindowNames(d, GetSketchWindow(), name, kFileTypeSketch);
  RefreshSketch(sketch);
  EndSketchDrawing();
  UnlockSketchWindowData();
}

namespace {

// File > Open: a name typed with the extension of another kind the program
// opens in a window (a molfile, an rxnfile, a TGF file) is read as that
// kind, as the same name on the command line is; any other name is read
// as a sketch file, with its settings while "Use Settings" is checked.
QELWindowRecord* OpenChosenFile(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strpbrk(dot != nullptr ? dot : "", "/\\");
  int32_t type = dot != nullptr && slash == nullptr ? QELFileTypeOfExtension(dot) : kFileTypeSketch;
  if (type != kFileTypeMolfile && type != kFileTypeRxnfile && type != kFileTypeTgf) type = kFileTypeSketch;
  SetSettingsTravelWithFile(type == kFileTypeSketch ? GetUseSettingsFlag() : 0);
  QELWindowRecord* shown = OpenFileInWindow(name, type);
  SetSettingsTravelWithFile(0);
  return shown;
}

// File > Import > Sequence. A file that cannot be opened is reported before
// the sequence type is asked; Cancel on the type question reports nothing,
// a file that then fails to read is reported.
void ImportSequence(char* name) {
  if (!GetFileToOpen(CurrentWindow(), kFileTypeSequence, name, kTitleImport)) return;
  FILE* probe = VokaFileOpen(DocumentPath(name).c_str(), "rb");
  if (probe == nullptr) {
    ReportUnreadableFile(CurrentWindow(), name, kFileTypeSequence);
    return;
  }
  std::fclose(probe);
  int read = ImportSequenceFile(name);
  if (read == kSequenceImportFailed) {
    ReportUnreadableFile(CurrentWindow(), name, kFileTypeSequence);
    // Residues read before the failure stay, as the user saw them come.
    FinishSketchEdit();
    return;
  }
  if (read != 1) return;
  if (SketchWindowData* d = LockSketchWindowData()) {
    if (d->sketch != nullptr) d->sketch->flags |= kSketchModified;
    BeginSketchDrawing();
    FinishSketchEdit();
    EndSketchDrawing();
    UnlockSketchWindowData();
  }
  // The sequence read is shown now, not at the next repaint.
  InvalidateSketchArea();
}

}  // namespace

int32_t DoFileMenu(int32_t item) {
  char name[kFileNameMax + 8] = {};
  switch (item) {
    case 1:
      if (GetSketchWindowCount() >= kMaxSketchWindows) {
        QELErrorWindow(CurrentWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
        return 0;
      }
      // A new document pastes at its centre again, not where the last
      // pastes cascaded to.
      SetPastePoint(SkPoint{0, 0});
      return OpenSketchWindow(nullptr, nullptr) != nullptr;
    case 2:
      if (GetSketchWindowCount() >= kMaxSketchWindows) {
        QELErrorWindow(CurrentWindow(), kMsgNoWindowsLeft, nullptr, nullptr);
        return 0;
      }
      if (!GetFileToOpen(CurrentWindow(), kFileTypeSketch, name, 0)) return 0;
      SetPastePoint(SkPoint{0, 0});
      return OpenChosenFile(name) != nullptr;
    case 3: {
      Sketch* read = AskAndReadFile(name, kFileTypeSketch, kTitleInsert);
      if (read == nullptr) return 0;
      SketchWindowData* d = LockSketchWindowData();
      if (d != nullptr && d->sketch != nullptr) {
        BeginSketchDrawing();
        SaveUndoSnapshot();
        SketchStructureChanged(d->sketch, GetEffectiveTool());
        PlaceImportedSketch(read);
        DeselectAll(d->sketch);
        MergeSketch(d->sketch, read, 0);
        NumberNewAtoms(d->sketch, 0, 1);
        d->sketch->flags |= kSketchModified;
        FinishSketchEdit();
        EndSketchDrawing();
      }
      if (d != nullptr) UnlockSketchWindowData();
      DisposeSketch(read);
      HideReactionLabels();
      // What came in is shown now, as after an import.
      InvalidateSketchArea();
      return 1;
    }
    case 5: {
      QELWindowRecord* window = GetSketchWindow();
      if (window == nullptr || !MayCloseSketchWindow()) return 0;
      QELDestroyWindow(window);
      // The inspector lets go of the closed drawing; the window activated
      // next gives it its own.
      SetInspectorDocument(nullptr);
      SetPastePoint(SkPoint{0, 0});
      return 1;
    }
    case 7:
      return SaveDocument(0);
    case 8:
      return SaveDocument(1);
    case 12:
      return DoPrintSetup();
    case 13:
      PrintSketchWindow();
      return 1;
    case 14:
      TogglePrintPreview();
      return 1;
    case 15:
      SendMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
      return 1;
    default:
      return 0;
  }
}

void DoImportMenu(int32_t item) {
  static const int32_t kTypes[] = {0, kFileTypeMolfile, kFileTypeRxnfile, kFileTypeTgf};
  char name[kFileNameMax + 8] = {};
  if (item == 4) {
    ImportSequence(name);
    return;
  }
  if (item < 1 || item > 3) return;
  Sketch* read = AskAndReadFile(name, kTypes[item], kTitleImport);
  if (read == nullptr) return;
  if (item == 1) {
    // A molfile's coordinates are in angstroms: it comes in at the bond
    // length the user draws with.
    BeginSketchDrawing();
    ScaleToStdBondLength(read, 0);
    EndSketchDrawing();
  }
  if (item != 2) ClearFormBoxSetting(read);
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) {
    DisposeSketch(read);
    return;
  }
  BeginSketchDrawing();
  if (item == 1) CalcSketchBounds(read);
  PlaceImportedSketch(read);
  if (d->sketch != nullptr) DeselectAll(d->sketch);
  SaveUndoSnapshot();
  SketchStructureChanged(d->sketch, GetEffectiveTool());
  if (d->sketch != nullptr && !IsSketchEmpty(d->sketch)) {
    // The merged objects come in selected.
    MergeSketch(d->sketch, read, 0);
    DisposeSketch(read);
  } else {
    Sketch* old = d->sketch;
    read->ownerWindow = GetSketchWindow();
    read->parentSlot = nullptr;
    d->sketch = read;
    d->sketchHandle = read->self;
    if (old != nullptr) DisposeSketch(old);
    SketchObjOp(read, kOpOrFlags, 0, static_cast<intptr_t>(kItemSelected), 1, 0);
  }
  // The select tool continues its selection order after the imported
  // molecules.
  if (GetEffectiveTool() == kToolSelect) RenumberSelectedGroups(d->sketch);
  d->sketch->flags |= kSketchModified;
  HideReactionLabels();
  FinishSketchEdit();
  EndSketchDrawing();
  UnlockSketchWindowData();
  // What came in is shown now, not at the next event that happens to
  // repaint the window.
  InvalidateSketchArea();
}

void DoExportMenu(int32_t item) {
  static const int32_t kTypes[] = {0, kFileTypeMolfile, kFileTypeAll, kFileTypeRxnfile, kFileTypeTgf,
                                   kFileTypeSequence};
  if (item < 1 || item > 5) return;
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || d->sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    return;
  }
  // Molfiles and rxnfiles are checked for their use first; a finding that
  // stops the export shows in the inspector.
  bool query = CountQueryFeatures(d->sketch, 0, 0, 1) > 0;
  int32_t use = item == 1 ? (query ? kUseMoleculeQuery : kUseMoleculeRegistration)
                          : (query ? kUseReactionQuery : kUseReactionRegistration);
  if (item <= 3 && CheckSketchBeforeTransfer(d, use, 0)) {
    UnlockSketchWindowData();
    return;
  }
  // The writers regroup and renumber what they write: they get a copy.
  Sketch* copy = item >= 4 ? d->sketch : DuplicateSketch(d->sketch);
  if (copy != nullptr) {
    if (item == 1 && IsRGroupQueryWithoutRoot(copy)) {
      QELErrorWindow(CurrentWindow(), kMsgRQueryNoRoot, nullptr, nullptr);
    } else if (item == 1 && AskLoseCoordsMultipleModels(copy) == kLoseCoordsCancelled) {
      // A molfile holds one set of original coordinates: several models
      // go out only once the user lets them lose theirs.
    } else {
      SaveFileOfType(nullptr, copy, kTypes[item]);
    }
    if (copy != d->sketch) DisposeSketch(copy);
  }
  UnlockSketchWindowData();
}
