#include "draw/transfer_close.h"

#include "core/dialogs/message_boxes.h"
#include "core/files/resource_strings.h"
#include "core/framework/window_ops.h"
#include "draw/transfer_bar.h"
#include "draw/transfer_link.h"
#include "draw/transfer_window.h"
#include "platform/platform.h"
#include "sketch/chem/dialogs/inspector_dialog.h"
#include "sketch/chem/dialogs/inspector_transfer.h"
#include "sketch/view/window_stack.h"

#include <strings.h>

namespace {

constexpr int32_t kMsgLostCancel = 1204;
constexpr int32_t kMsgLostSendToBase = 1205;
constexpr int32_t kMsgLostSendToVesko = 1207;
constexpr int32_t kMsgLostKeepOpen = 1208;

bool IsVeskoPartner(const SketchWindowData* d) { return strcasecmp(d->partnerService, "Vesko") == 0; }

// The structure goes back in the window's mode unless the chemistry check
// of the link's intended use stops it.
void SendBack(SketchWindowData* d) {
  if (d->sketch == nullptr || CheckSketchBeforeTransfer(d, GetLinkedWindowUse(d), 1)) return;
  UpdateAndReturnToBase(d->sketch, d->transferTopic, d->transferItem, d->transferMode);
}

}  // namespace

void DropTransferWindowState(SketchWindowData* d) {
  d->transferWindow = 0;
  CompactTopButtonBar(d);
  QELLoadString(kMsgNoTransfer, d->title, kSketchWindowFileNameMax + 1);
  QELSetWindowTitle(GetSketchWindow(), d->title);
}

int32_t QueryCloseTransferWindow(SketchWindowData* d, int ask) {
  if (IsTransferWindowClean(d)) {
    EndTransferLink();
    return IDNO;
  }
  QELWindowRecord* window = GetSketchWindow();
  char title[kTransferTitleMax + 1] = {};
  QELGetWindowTitle(window, title, sizeof title);
  if (!ask) {
    if (QELYesNo(window, kMsgLostKeepOpen, title, nullptr)) {
      if (IsVeskoPartner(d)) EndTransferLink();
      DropTransferWindowState(d);
      return IDCANCEL;
    }
    EndTransferLink();
    return IDNO;
  }
  if (IsVeskoPartner(d) && d->transferSentMode != 1) {
    // Yes keeps the window; No lets it go with its link as it stands.
    return QELYesNo(window, kMsgLostCancel, title, nullptr) ? IDCANCEL : IDNO;
  }
  int32_t message = IsVeskoPartner(d) ? kMsgLostSendToVesko : kMsgLostSendToBase;
  int32_t answer = QELYesNoCancel(window, message, title, nullptr);
  // A box that could not be shown keeps the window and its edits.
  if (answer != IDYES && answer != IDNO) return IDCANCEL;
  if (answer == IDYES) SendBack(d);
  EndTransferLink();
  return answer;
}
