// The box as the source of a drag: its data (the structure's picture, or
// the display text) rendered when a target asks, carried by the system's
// drag loop with the copy effect.
#include "controls/qelbox/box_control.h"
#include "controls/qelbox/box_embedding.h"

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/metafile.h"
#include "platform/test_agent.h"
#include "platform/windows.h"

#include <cstring>

using voka_controls::ClientTraceLine;

HRESULT CBoxDropSource::QueryInterface(REFIID riid, void** out) { return box_->QueryInterface(riid, out); }
ULONG CBoxDropSource::AddRef() { return box_->AddRef(); }
ULONG CBoxDropSource::Release() { return box_->Release(); }

HRESULT CBoxDropSource::QueryContinueDrag(BOOL escapePressed, DWORD keyState) {
  if (escapePressed) return DRAGDROP_S_CANCEL;
  return (keyState & MK_LBUTTON) != 0 ? S_OK : DRAGDROP_S_DROP;
}

HRESULT CBoxDropSource::GiveFeedback(DWORD) { return DRAGDROP_S_USEDEFAULTCURSORS; }

// A copy of the picture's metafile as a METAFILEPICT block in shareable
// memory; 0 without a picture or memory.
HGLOBAL CVOKACtrl::RenderPicture() {
  CStructurePicture& p = CurrentHolder().picture();
  if (p.metafile() == 0) return 0;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, sizeof(METAFILEPICT));
  auto* pict = block != 0 ? static_cast<METAFILEPICT*>(GlobalLock(block)) : nullptr;
  HMETAFILE copy = pict != nullptr ? CopyMetaFileA(p.metafile(), nullptr) : 0;
  if (copy == 0) {
    if (pict != nullptr) GlobalUnlock(block);
    if (block != 0) GlobalFree(block);
    return 0;
  }
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = p.header().xExt;
  pict->yExt = p.header().yExt;
  pict->hMF = copy;
  GlobalUnlock(block);
  return block;
}

// What the box offers for copies and drags: a structure field its picture,
// any other its text, each rendered when asked for.
VokaDataSource* CVOKACtrl::MakeDataSource() {
  VokaDataSource* source = VokaDataSource::Create();
  if (source == nullptr) return nullptr;
  if (CValueHolder::IsStructureType(state_.fieldType)) {
    source->DelayRender(CF_METAFILEPICT, [this](UINT) { return RenderPicture(); }, TYMED_MFPICT);
  } else {
    source->DelayRender(CF_TEXT, [this](UINT) { return RenderText(); });
  }
  return source;
}

DWORD CVOKACtrl::StartDragDrop() {
  ClientTraceLine("BOX:  StartDragDrop\n");
  VokaDataSource* source = MakeDataSource();
  if (source == nullptr) return DROPEFFECT_NONE;
  AddRef();  // the box stays while its data travels
  DWORD effect = DROPEFFECT_NONE;
  DoDragDrop(source, &dropSource_, DROPEFFECT_COPY, &effect);
  source->Release();
  Release();
  return effect;
}

// A press starts a drag only once the pointer leaves 4 x 4 pixels around it
// with the button held; letting the button go first is a plain click.
bool CVOKACtrl::DragLeavesStart(POINT pt) {
  if (hwnd_ == 0) return false;
  const RECT start{pt.x - 2, pt.y - 2, pt.x + 2, pt.y + 2};
  SetCapture(hwnd_);
  bool leaves = false;
  for (;;) {
    if (GetCapture() != hwnd_) break;
    if ((VokaTestAgentIsOn() || VokaClockIsVirtual()) && VokaAgentPendingSteps() == 0) {
      MSG peek;
      if (!PeekMessageA(&peek, 0, 0, 0, PM_NOREMOVE)) break;  // nobody can move the pointer
    }
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (m.message == WM_LBUTTONUP || (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE)) {
      // The release belongs to the box's own handling.
      if (m.message == WM_LBUTTONUP) PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
      break;
    }
    if (m.message == WM_MOUSEMOVE && m.hwnd == hwnd_) {
      POINT at{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
      if ((m.wParam & MK_LBUTTON) == 0) break;
      if (!PtInRect(&start, at)) {
        leaves = true;
        break;
      }
      continue;
    }
    if (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) continue;
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  if (GetCapture() == hwnd_) ReleaseCapture();
  return leaves;
}
