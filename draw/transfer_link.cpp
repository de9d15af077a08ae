/*
 * Carries sketches between transfer windows and a DDE partner program, in both directions. Partner
 * commands enter through DrawDDEExecuteCallback, which picks a handler from a table; opening a
 * link fetches the data, stores the link fields in the window record and then loads the drawing,
 * while advise data arrives later through TransferLinkCallback. The way back is
 * UpdateAndReturnToBase, which packs the sketch and pokes it to the partner. Most functions work
 * on the current window, so a window is pushed before its record is locked, and unlocked and
 * popped afterwards. Data blocks have one owner at a time, and LoadTransferData takes over the one
 * it is given.
 */
#include "draw/transfer_link.h"

#include "core/clipboard/data_formats.h"
#include "core/dde/dde_engine.h"
#include "core/dialogs/message_boxes.h"
#include "core/framework/input_and_timers.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "core/strings/numbers.h"
#include "core/strings/string_copy.h"
#include "draw/file_commands.h"
#include "draw/sketch_windows.h"
#include "draw/sketch_windows.h"
#include "draw/transfer_window.h"
#include "sketch/chem/dialogs/attach_data_dialog.h"
#include "sketch/chem/dialogs/bracket_dialog.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/inspector_transfer.h"
#include "sketch/chem/dialogs/sgroup_field_list.h"
#include "sketch/clipboard/clipboard_text.h"
#include "sketch/file/tagged_sketch_file.h"
#include "sketch/model/change_tracking.h"
#include "sketch/model/grouping.h"
#include "sketch/model/sketch.h"
#include "sketch/model/tree_utils.h"
#include "sketch/model/undo.h"
#include "sketch/reactions/reaction_components.h"
#include "sketch/reactions/reaction_layout.h"
#include "sketch/residues/sequence_typing.h"
#include "sketch/tools/select_state.h"
#include "sketch/view/window_data_access.h"
#include "sketch/view/window_stack.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Holds for one load: LoadTransferData clears it once a sketch has been put in place, so the next
// load replaces the drawing again.
int g_mergeOnLoad = 0;

using Fields = char[kTransferLinkFields][kTransferFieldSize];

// Sends one of our commands to the partner's "System" topic.
int ExecuteOnPartner(const SketchWindowData* d, const char* command) {
  return QELDDEClientExecute(d->partnerService, "System", command, TransferLinkCallback);
}

bool IsBaseService(const char* service) { return strcasecmp(service, kBasePartnerService) == 0; }

// The partner the link request names in field 10: none or a number (the
// database program sends its structure-layout number there) means the
// database program.
void ResolvePartner(char* field) {
  // Only the first character is tested, so "12" and an empty field both become the base service.
  // The field must have room for kTransferFieldSize characters.
  if (field[0] == '\0' || std::isdigit(static_cast<unsigned char>(field[0])))
    QELstrncpy(field, kBasePartnerService, kTransferFieldSize - 1);
}

void FreeBlock(QELGlobalHandle block) {
  if (block != 0) GlobalFree(block);
}

// A block holding the text and its end.
QELGlobalHandle TextToBlock(const std::string& text) {
  // The extra byte is the terminator: the copy below leaves it out, and GMEM_ZEROINIT has already
  // set it to zero.
  QELGlobalHandle block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
  if (block == 0) return 0;
  std::memcpy(GlobalLock(block), text.data(), text.size());
  GlobalUnlock(block);
  return block;
}

// Gives the sketch held in the block, or null when the block is empty or can't be read. The block
// stays with the caller, who frees it in either case.
Sketch* ReadTransferBlock(QELGlobalHandle block, int32_t format) {
  int32_t size = static_cast<int32_t>(GlobalSize(block));
  if (size <= 0) return nullptr;
  if (format == kQELDataFormatSketch) return UnpackSketchFromRawHandle(block, size);
  const char* p = static_cast<const char*>(GlobalLock(block));
  // GlobalSize may report more than was asked for at allocation, and the text may lack a
  // terminator, so the length stops at the first zero byte or at the block's end.
  std::string text(p, strnlen(p, static_cast<size_t>(size)));
  GlobalUnlock(block);
  Sketch* s = ReadConnectionTableText(text);
  if (s != nullptr) {
    ApplyPendingReactionLayout(s);
    DeselectAll(s);
  }
  return s;
}

// The command table: names are matched against the beginning of the text
// in this order.
struct TransferCommand {
  const char* name;
  int (*handler)(const char* topic, const char* args);
};

// Since only the beginning of the command is compared, a new name that starts with an existing one
// must stand before it. The numbers 1, 2 and 3 passed to ApplyBaseLinkCommand select its form
// name, mode and close branches.
const TransferCommand kTransferCommandTable[] = {
    {"ColdLinkToBase", [](const char* t, const char* a) { return OpenTransferLink(t, a, 0); }},
    {"HotLinkToBase", [](const char* t, const char* a) { return OpenTransferLink(t, a, 1); }},
    {"ChangeBoxAlias", [](const char*, const char* a) { return ChangeTransferBoxAlias(a); }},
    {"ChangeFormName", [](const char*, const char* a) { return ApplyBaseLinkCommand(a, 1); }},
    {"ChangeBaseMode", [](const char*, const char* a) { return ApplyBaseLinkCommand(a, 2); }},
    {"KillLink", [](const char*, const char* a) { return ApplyBaseLinkCommand(a, 3); }},
    {"KillApplication",
     [](const char*, const char*) {
       // The ordinary close: unsaved work is asked about as for the user's.
       PostMessageA(QELGetFrameHandle(), WM_CLOSE, 0, 0);
       return 1;
     }},
    {"Activate",
     [](const char*, const char*) {
       QELMakeWindowActive(QELMasterWindow());
       return 1;
     }},
    {"Hello", [](const char*, const char*) { return 1; }},
};

// Cancels the modeless S-group dialogs before their window's sketch goes.
void CancelSgroupDialogs() {
  if (BracketDialogState* st = GetBracketDialogState(); st != nullptr && st->dialogWindow != nullptr)
    QELSendMessage(st->dialogWindow, WM_COMMAND, kBracketCancelButton, 0);
  if (QELWindowRecord* attach = GetAttachDataDialog())
    QELSendMessage(attach, WM_COMMAND, kAttachCancelButton, 0);
}

}  // namespace

void SetTransferMergeOnLoad(int on) { g_mergeOnLoad = on ? 1 : 0; }
int GetTransferMergeOnLoad() { return g_mergeOnLoad; }

// Splits at commas into at most count fields and returns how many were filled. Leading spaces go,
// trailing ones stay, and a longer field is cut to kTransferFieldSize - 1 characters. "A, B,,C"
// gives "A", "B", "" and "C". An empty text still counts as one empty field, a null text as none.
int32_t SplitDDEArgs(const char* text, int32_t count, char (*fields)[kTransferFieldSize]) {
  // All requested fields are emptied first, so callers may read every one of them even when the
  // partner sent fewer.
  for (int32_t i = 0; i < count; ++i) fields[i][0] = '\0';
  if (text == nullptr || count <= 0) return 0;
  size_t length = strnlen(text, kTransferCommandMax);
  size_t at = 0;
  int32_t n = 0;
  while (n < count) {
    while (at < length && text[at] == ' ') ++at;
    size_t end = at;
    while (end < length && text[end] != ',') ++end;
    size_t take = end - at < kTransferFieldSize - 1 ? end - at : kTransferFieldSize - 1;
    std::memcpy(fields[n], text + at, take);
    fields[n][take] = '\0';
    ++n;
    if (end >= length) break;
    at = end + 1;
  }
  return n;
}

// Returns the handler's result, or 0 for a null or unknown command. Case is ignored.
int DrawDDEExecuteCallback(const char*, const char* command) {
  if (command == nullptr) return 0;
  for (const TransferCommand& entry : kTransferCommandTable) {
    size_t n = std::strlen(entry.name);
    if (strncasecmp(command, entry.name, n) != 0) continue;
    const char* args = command + n;
    // Drops the single character between name and arguments: "KillLink FORM" hands on "FORM".
    // Without arguments the handler gets an empty string, never null.
    if (*args != '\0') ++args;
    return entry.handler("System", args);
  }
  return 0;
}

// Returns the first transfer window with this topic and item, ignoring case, or null. A null item
// matches any window on the topic, but the topic itself must not be null.
QELWindowRecord* FindLinkedSketchWindow(const char* topic, const char* item) {
  QELWindowRecord* windows[kMaxSketchWindows];
  int32_t n = ListSketchWindows(windows);
  QELWindowRecord* found = nullptr;
  for (int32_t i = 0; i < n && found == nullptr; ++i) {
    // The record lock works on the current window, so each candidate is made current for the test
    // and popped again, which leaves the caller's current window as it was.
    if (!PushSketchWindow(windows[i])) continue;
    if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
      if (d->transferWindow && strcasecmp(d->transferTopic, topic) == 0 &&
          (item == nullptr || strcasecmp(d->transferItem, item) == 0))
        found = windows[i];
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  return found;
}

// Expects all ten fields, as OpenTransferLink splits them. The mode comes as a pair, its name in
// field 4 and its number in field 5.
void StoreTransferLinkFields(SketchWindowData* d, int hot, char (*f)[kTransferFieldSize]) {
  if (d == nullptr) return;
  d->transferWindow = 1;
  d->baseLinked = 1;
  d->hotLink = hot ? 1 : 0;
  QELstrncpy(d->transferTopic, f[0], 64);
  QELstrncpy(d->transferItem, f[1], 64);
  QELstrncpy(d->transferFormName, f[2], 64);
  QELstrncpy(d->transferFieldLabel, f[3], 64);
  int32_t mode = QELatoi(f[5]);
  d->transferAutoZoom = QELatoi(f[6]);
  d->transferRemote = QELatoi(f[7]);
  d->transferFieldType = QELatoi(f[8]);
  d->transferSentMode = mode;
  QELstrncpy(d->partnerService, f[9], 64);
  // Has to follow the copy of the service name, which it tests. The format chosen next is a
  // starting value that LoadTransferData replaces with the format of the data it loads.
  d->notBasePartner = IsBaseService(d->partnerService) ? 0 : 1;
  d->transferFormat = d->notBasePartner ? kQELDataFormatCtab : kQELDataFormatSketch;
  SetTransferMode(d, mode, f[4]);
}

// Partners can answer with a message in place of data, so a block that begins with one of two
// error texts is refused, as is a null block. The block is neither changed nor freed.
bool IsTransferDataValid(QELGlobalHandle block) {
  if (block == 0) return false;
  int32_t size = static_cast<int32_t>(GlobalSize(block));
  const char* p = static_cast<const char*>(GlobalLock(block));
  if (p == nullptr) return false;
  // The size is tested before each comparison, so a block shorter than the text is not read past
  // its end.
  bool error = (size >= 15 && strncasecmp(p, "Please see VOKA", 15) == 0) ||
               (size >= 5 && strncasecmp(p, "Error", 5) == 0);
  GlobalUnlock(block);
  return !error;
}

// Returns 1 when the window's drawing may be replaced: either it has no unsent edits or the user
// lets them go. Yes in the box means stop, so it returns 0.
int ConfirmTransferOverwrite(SketchWindowData* d) {
  if (d == nullptr) return 0;
  if (IsTransferWindowClean(d)) return 1;
  ActivateTransferWindow();
  char title[kTransferTitleMax + 1] = {};
  QELGetWindowTitle(GetSketchWindow(), title, sizeof title);
  if (QELYesNo(GetSketchWindow(), kMsgTransferStop, title, nullptr)) {
    // Remembered until the next load: while it is set, OpenTransferLink no longer relies on the
    // advise link for this window, but asks again and requests the data itself.
    d->transferStopped = 1;
    return 0;
  }
  CancelSgroupDialogs();
  return 1;
}

// Returns 0 when the user keeps the old drawing or no window can be opened, otherwise 1, even if
// the partner delivered no usable data. The window then gets an empty sketch.
int OpenTransferLink(const char*, const char* args, int hot) {
  QELWaitCursor();
  Fields f;
  SplitDDEArgs(args, kTransferLinkFields, f);
  ResolvePartner(f[9]);
  const char* partner = f[9];
  const bool base = IsBaseService(partner);

  QELWindowRecord* window = FindLinkedSketchWindow(f[0], f[1]);
  int linkHot = hot ? 1 : 0;
  if (window != nullptr) {
    PushSketchWindow(window);
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    // A window that is already linked keeps its own link type; the hot argument counts only for a
    // new one.
    linkHot = d != nullptr ? d->hotLink : 0;
    int go = 1;
    if (d != nullptr && d->hotLink && !d->transferStopped) {
      // The advise link brings the data.
      ActivateTransferWindow();
      StoreTransferLinkFields(d, linkHot, f);
      // Three outcomes: -1 means the hot link is already in place and its fields are refreshed, 0
      // that the user refused, 1 that the data must be fetched. Only the last goes on past this
      // block.
      go = -1;
    } else {
      go = ConfirmTransferOverwrite(d);
    }
    if (d != nullptr) UnlockSketchWindowData();
    PopSketchWindow();
    if (go <= 0) {
      QELResetCursor();
      return go < 0 ? 1 : 0;
    }
  }

  // The longer wait applies to the calls up to the reset with 0 below, so no return may be added
  // in between without resetting it.
  QELClientSetTimeout(kTransferTimeout);
  // Only a new hot window starts an advise loop. A window found above gets a plain request, even
  // when its link is hot.
  const bool advise = window == nullptr && linkHot;
  auto fetch = [&](int32_t format) -> QELGlobalHandle {
    return advise ? QELDDEClientAdvise(partner, f[0], f[1], format, TransferLinkCallback)
                  : QELDDEClientRequest(partner, f[0], f[1], format, TransferLinkCallback);
  };
  if (!advise && window == nullptr) {
    QELGlobalHandle fields =
        QELDDEClientRequest(partner, f[0], kSgroupDataFieldsItem, kQELDataFormatSketch, TransferLinkCallback);
    // A valid list is handed to SetFieldListText and not freed here; a refused one still belongs
    // to this function.
    if (IsTransferDataValid(fields)) {
      SetFieldListText(fields);
    } else {
      FreeBlock(fields);
    }
  }
  int32_t format = kQELDataFormatSketch;
  QELGlobalHandle answer = fetch(kQELDataFormatSketch);
  if (!IsTransferDataValid(answer)) {
    FreeBlock(answer);
    answer = 0;
    // Only partners other than the base service are asked a second time, for connection-table
    // text. The format changes along with it, because ReadTransferBlock goes by the format and not
    // by the contents.
    if (!base) {
      answer = fetch(kQELDataFormatCtab);
      if (!IsTransferDataValid(answer)) {
        FreeBlock(answer);
        answer = 0;
      }
      format = kQELDataFormatCtab;
    }
  }
  QELClientSetTimeout(0);

  const bool fresh = window == nullptr;
  if (fresh) {
    // The window is opened only after the exchange with the partner, so from here a failure has to
    // free the answer.
    window = OpenTransferWindow(nullptr, nullptr, partner);
    if (window == nullptr) {
      FreeBlock(answer);
      QELResetCursor();
      return 0;
    }
  }
  PushSketchWindow(window);
  if (fresh) BuildFieldListFromText();
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    ActivateTransferWindow();
    // Must come before the load: LoadTransferData discards the block when transferWindow is not
    // yet set.
    StoreTransferLinkFields(d, linkHot, f);
    InvalidateSketchArea();
    UnlockSketchWindowData();
  }
  LoadTransferData(answer, format, fresh ? 1 : 0);
  PopSketchWindow();
  QELResetCursor();
  return 1;
}

// Takes topic, item and the new label, in that order. Returns 0 when no window has that link.
int ChangeTransferBoxAlias(const char* args) {
  Fields f;
  SplitDDEArgs(args, 3, f);
  QELWindowRecord* window = FindLinkedSketchWindow(f[0], f[1]);
  if (window == nullptr) return 0;
  PushSketchWindow(window);
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    QELstrncpy(d->transferFieldLabel, f[2], 64);
    UpdateTransferTitle();
    UnlockSketchWindowData();
  }
  PopSketchWindow();
  return 1;
}

// Applies a command to every transfer window on the topic, not just the first. Returns 0 when none
// is linked to it.
int ApplyBaseLinkCommand(const char* args, int32_t kind) {
  Fields f;
  // Kind 1 reads topic and form name, kind 2 topic, mode name and mode number, kind 3 the topic
  // alone.
  SplitDDEArgs(args, kind == 1 ? 2 : kind == 2 ? 3 : 1, f);
  QELWindowRecord* windows[kMaxSketchWindows];
  int32_t n = ListSketchWindows(windows);
  int result = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (!PushSketchWindow(windows[i])) continue;
    SketchWindowData* d = LockSketchWindowDataNoSketch();
    bool linked = d != nullptr && d->transferWindow && strcasecmp(d->transferTopic, f[0]) == 0;
    if (linked && kind == 1) {
      QELstrncpy(d->transferFormName, f[1], 64);
      UpdateTransferTitle();
      result = 1;
    } else if (linked && kind == 2) {
      // A cold window keeps its mode, yet the command still counts as carried out.
      if (d->hotLink) SetTransferMode(d, QELatoi(f[2]), f[1]);
      result = 1;
    }
    if (d != nullptr) UnlockSketchWindowData();
    // Runs after the record is unlocked, since the window may be destroyed here. A result of 0
    // keeps the window open.
    if (linked && kind == 3) {
      result = QueryCloseSketchWindow(0);
      if (result) {
        // Popped before it is destroyed, so the window stack holds no entry for a window that is
        // gone; the continue then skips the pop at the loop's end.
        PopSketchWindow();
        QELDestroyWindow(windows[i]);
        continue;
      }
    }
    PopSketchWindow();
  }
  return result;
}

// Puts the received drawing into the current transfer window. The block is freed on every path, so
// callers must not touch it afterwards.
void LoadTransferData(QELGlobalHandle block, int32_t format, int animate) {
  EndSequenceTyping();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || !d->transferWindow) {
    FreeBlock(block);
    if (d != nullptr) UnlockSketchWindowData();
    return;
  }
  BeginSketchDrawing();
  QELWaitCursor();
  Sketch* received = nullptr;
  if (IsTransferDataValid(block)) received = ReadTransferBlock(block, format);
  FreeBlock(block);
  // Missing, refused or unreadable data gives an empty sketch, so the window still ends up with a
  // drawing to work on.
  if (received == nullptr) received = NewSketch(100);
  if (received != nullptr) {
    // Taken while d->sketch is still the old drawing, which may be disposed of a few lines on.
    SaveUndoSnapshot();
    d->transferStopped = 0;
    // Records the format that really came. A partner that is not the base service starts with
    // connection-table text, but if it answered in sketch format, that is what later goes back to
    // it.
    d->transferFormat = format;
    UpdateChangedObjs(received);
    DeselectAll(received);
    GroupSketchFragments(received);
    Sketch* old = d->sketch;
    // Read from the old sketch before that is disposed of.
    received->ownerWindow = old != nullptr ? old->ownerWindow : GetSketchWindow();
    received->parentSlot = nullptr;
    // When merging, the old sketch must outlive the placement, as its contents are added only
    // afterwards; it is disposed of after MergeSketch.
    const bool merge = g_mergeOnLoad != 0 && old != nullptr;
    if (!merge && old != nullptr) DisposeSketch(old);
    d->sketch = received;
    d->sketchHandle = received->self;
    PlaceTransferredSketch(d);
    FinishSketchEdit();
    UpdateChangedObjs(received);
    if (merge) {
      MergeSketch(received, old, 0);
      DisposeSketch(old);
      received->flags |= kSketchModified;
    } else {
      // A plain load matches what the partner holds and so counts as unmodified. A merged one
      // contains more than was received and is marked as modified.
      received->flags &= ~kSketchModified;
    }
    g_mergeOnLoad = 0;
    InvalidateSketchArea();
    // A cold link animates on each load, a hot one only when the caller asks, as for a fresh
    // window. Advise updates pass 0.
    if (!d->hotLink || animate) d->transferAnimate = 1;
    HideReactionLabels();
  }
  EndSketchDrawing();
  QELResetCursor();
  UnlockSketchWindowData();
}

// Sends the sketch to the partner, or merely activates the partner's window when the mode calls
// for no data. A negative mode means that the window's present mode decides and no mode change is
// sent.
void UpdateAndReturnToBase(Sketch* sketch, const char* topic, const char* item, int32_t mode) {
  EndSequenceTyping();
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr || sketch == nullptr) {
    if (d != nullptr) UnlockSketchWindowData();
    return;
  }
  QELWaitCursor();
  char command[kTransferCommandMax + 1];
  bool send = false;
  if (mode >= 0) {
    QELClientSetTimeout(kTransferTimeout);
    std::snprintf(command, sizeof command, "ChangeMode %s, %d", topic, static_cast<int>(mode));
    // The partner must accept the mode before the window takes it over. If it refuses, send stays
    // false and no structure goes out. Modes 0 and 2 never send one, while mode 1 does.
    if (ExecuteOnPartner(d, command)) {
      char name[kTransferFieldSize] = {};
      QELLoadString(kModeNameBase + mode, name, sizeof name);
      SetTransferMode(d, mode, name);
      send = mode != 0 && mode != 2;
    }
    QELClientSetTimeout(0);
  } else {
    send = d->transferMode != 2 && d->transferMode != 0;
  }
  if (!send) {
    std::snprintf(command, sizeof command, "ActivateWindow %s, 2", topic);
    ExecuteOnPartner(d, command);
    QELResetCursor();
    UnlockSketchWindowData();
    return;
  }
  QELGlobalHandle block = 0;
  const int32_t format = d->transferFormat;
  if (format == kQELDataFormatSketch) {
    // Has to be set before packing, which is the next step to run.
    if (d->notBasePartner || d->transferFieldType == 10) SetPackKeepChainLinks(1);
    int32_t length = 0;
    // Connection-table text is written from a duplicate, which keeps the open drawing out of the
    // conversion. An empty text leaves block at 0, and then nothing is sent and the edits stay
    // marked.
    block = PackSketchShared(sketch, &length);
  } else if (Sketch* copy = DuplicateSketch(sketch)) {
    bool reaction = false;
    for (int32_t i = 0; i < copy->itemCount && !reaction; ++i)
      reaction = copy->items[i].type == kObjRxnArrow && !(copy->items[i].flags & kItemDeleted);
    std::string text = WriteConnectionTableText(copy, reaction);
    DisposeSketch(copy);
    if (!text.empty()) block = TextToBlock(text);
  }
  if (block != 0) {
    SkRect area{d->drawRect.left, d->drawRect.top, d->drawRect.right, d->drawRect.bottom};
    AnimateTransferRect(d, area, 0);
    std::snprintf(command, sizeof command, "ActivateWindow %s, 1", topic);
    ExecuteOnPartner(d, command);
    std::snprintf(command, sizeof command, "DoAnimation %s, %s, 1", topic, item);
    ExecuteOnPartner(d, command);
    QELClientSetTimeout(kTransferTimeout);
    // Only a delivered structure counts as saved: a refused poke keeps the
    // edits marked, whoever the partner is.
    if (QELDDEClientPoke(d->partnerService, topic, item, block, format, TransferLinkCallback)) {
      UpdateChangedObjs(sketch);
      sketch->flags &= ~kSketchModified;
      MarkUndoSnapshotUnsaved(GetSketchWindow());
    }
    QELClientSetTimeout(0);
    // The poke does not take over the block, so it is freed here whether or not the partner
    // accepted it.
    GlobalFree(block);
  }
  QELResetCursor();
  UnlockSketchWindowData();
}

// A nonzero result from the chemistry check stops the transfer. The record stays locked during the
// call because the topic and item passed on point into it.
void TransferButtonAction() {
  SketchWindowData* d = LockSketchWindowData();
  if (d == nullptr) return;
  if (d->transferWindow && d->sketch != nullptr &&
      !CheckSketchBeforeTransfer(d, GetLinkedWindowUse(d), 1)) {
    UpdateAndReturnToBase(d->sketch, d->transferTopic, d->transferItem, d->transferMode);
  }
  UnlockSketchWindowData();
}

// Ends the link of the current window but leaves transferWindow set; DropTransferWindowState
// clears that when the window is to stay open.
void EndTransferLink() {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  char command[kTransferCommandMax + 1];
  // The last number is the link type told to the partner: 0 for ended here, 1 for hot and 2 for
  // cold in SetTransferLinkType.
  std::snprintf(command, sizeof command, "ChangeLinkType %s, %s, %d", d->transferTopic, d->transferItem, 0);
  ExecuteOnPartner(d, command);
  // The format must be the one the link uses, which is why LoadTransferData keeps transferFormat
  // up to date.
  if (d->hotLink) QELDDEClientUnadvise(d->partnerService, d->transferTopic, d->transferItem, d->transferFormat);
  // The conversation on the form topic is shared by the windows linked to
  // it: the last one ends it.
  QELWindowRecord* self = GetSketchWindow();
  QELWindowRecord* windows[kMaxSketchWindows];
  int32_t n = ListSketchWindows(windows);
  bool shared = false;
  // This window is left out, as its own record would otherwise always count as another user of the
  // topic. The search stops at the first match.
  for (int32_t i = 0; i < n && !shared; ++i) {
    if (windows[i] == self || !PushSketchWindow(windows[i])) continue;
    if (SketchWindowData* o = LockSketchWindowDataNoSketch()) {
      shared = o->transferWindow && !o->notBasePartner && strcasecmp(o->transferTopic, d->transferTopic) == 0;
      UnlockSketchWindowData();
    }
    PopSketchWindow();
  }
  if (!shared) {
    QELDDEClientDisconnect(d->partnerService, d->transferTopic);
    std::snprintf(command, sizeof command, "KillLink %.64s", d->transferTopic);
    // Goes over the partner's "System" topic, so it can still be sent after the form topic has
    // been disconnected.
    ExecuteOnPartner(d, command);
  }
  d->baseLinked = 0;
  UnlockSketchWindowData();
}

// Switches the current window between hot and cold. Nothing is sent when the type is already
// right; hot is reduced to 0 or 1 first so that the comparison holds for any nonzero value.
void SetTransferLinkType(QELWindowRecord*, int hot) {
  SketchWindowData* d = LockSketchWindowDataNoSketch();
  if (d == nullptr) return;
  hot = hot ? 1 : 0;
  if (d->hotLink != hot) {
    d->hotLink = hot;
    char command[kTransferCommandMax + 1];
    std::snprintf(command, sizeof command, "ChangeLinkType %s, %s, %d", d->transferTopic, d->transferItem,
                  hot ? 1 : 2);
    ExecuteOnPartner(d, command);
    if (hot) {
      QELClientSetTimeout(kTransferTimeout);
      QELGlobalHandle data = QELDDEClientAdvise(d->partnerService, d->transferTopic, d->transferItem,
                                                d->transferFormat, TransferLinkCallback);
      QELClientSetTimeout(0);
      if (data != 0) {
        // Starting the advise loop can return data at once. It replaces the drawing only if the
        // user agrees; otherwise it is still owned here and must be freed.
        if (ConfirmTransferOverwrite(d)) {
          LoadTransferData(data, d->transferFormat, 0);
        } else {
          FreeBlock(data);
        }
      }
    } else {
      QELDDEClientUnadvise(d->partnerService, d->transferTopic, d->transferItem, d->transferFormat);
    }
    UpdateTransferTitle();
  }
  UnlockSketchWindowData();
}

// Receives new data for a hot link and returns 1 when it was loaded. The block belongs to this
// function: it is freed for other events, for an unknown link and after a refusal, and otherwise
// passed to LoadTransferData.
int TransferLinkCallback(int32_t event, const char*, const char* topic, const char* item, int32_t formatKind,
                         HGLOBAL block) {
  QELWindowRecord* window = FindLinkedSketchWindow(topic, item);
  if (window == nullptr || event != kQELDDEAdviseData) {
    FreeBlock(block);
    return 0;
  }
  PushSketchWindow(window);
  int result = 0;
  // This lock is released before the load, which takes its own lock on the record.
  if (SketchWindowData* d = LockSketchWindowDataNoSketch()) {
    result = ConfirmTransferOverwrite(d);
    UnlockSketchWindowData();
  }
  if (result) {
    // Format kind 2 is connection-table text.
    LoadTransferData(block, formatKind == 2 ? kQELDataFormatCtab : kQELDataFormatSketch, 0);
  } else {
    FreeBlock(block);
  }
  PopSketchWindow();
  return result;
}
