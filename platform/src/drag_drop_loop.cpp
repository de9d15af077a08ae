// The drag loop and the drop targets of windows. The loop reads the mouse
// and the keys from the queue as a modal loop does (other messages are
// dispatched), so the test agent's input drives a drag like a hand does.
#include "platform/clock.h"
#include "platform/drag_drop.h"
#include "platform/test_agent.h"
#include "platform/windows.h"
#include "window_internal.h"

#include <map>

const IID IID_IDropSource = {0x00000121, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

std::map<HWND, IDropTarget*>& Targets() {
  static auto* targets = new std::map<HWND, IDropTarget*>();
  return *targets;
}

// Targets of windows that are gone are let go when next met.
void Prune() {
  auto& t = Targets();
  for (auto it = t.begin(); it != t.end();) {
    if (IsWindow(it->first)) {
      ++it;
      continue;
    }
    it->second->Release();
    it = t.erase(it);
  }
}

// The target of the window under a screen point, or of its nearest
// ancestor that has one.
IDropTarget* TargetAt(POINT screen) {
  Prune();
  for (HWND w = WindowFromPoint(screen); w != 0; w = GetParent(w)) {
    auto it = Targets().find(w);
    if (it != Targets().end()) return it->second;
  }
  return nullptr;
}

bool NobodyCanEnd() {
  return (VokaTestAgentIsOn() || VokaClockIsVirtual()) && VokaAgentPendingSteps() == 0 && voka::QueueIsEmpty();
}

bool IsMouse(UINT msg) { return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST; }

DWORD KeyBits(UINT vk) {
  switch (vk) {
    case VK_CONTROL: return MK_CONTROL;
    case VK_SHIFT: return MK_SHIFT;
    default: return 0;
  }
}

// The target under the mouse and what it was told.
struct Over {
  IDropTarget* target = nullptr;
  DWORD effect = DROPEFFECT_NONE;

  void Leave() {
    if (target != nullptr) {
      target->DragLeave();
      target->Release();
    }
    target = nullptr;
    effect = DROPEFFECT_NONE;
  }
  void Move(IDataObject* data, DWORD keys, POINT at, DWORD allowed) {
    IDropTarget* now = TargetAt(at);
    DWORD e = allowed;
    if (now != target) {
      Leave();
      if (now == nullptr) return;
      now->AddRef();
      target = now;
      target->DragEnter(data, keys, at, &e);
    } else if (target != nullptr) {
      target->DragOver(keys, at, &e);
    }
    effect = target != nullptr ? e & allowed : DROPEFFECT_NONE;
  }
};

}  // namespace

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  if (target == nullptr) return E_INVALIDARG;
  if (!IsWindow(window)) return E_INVALIDARG;
  Prune();
  if (Targets().count(window) != 0) return DRAGDROP_E_ALREADYREGISTERED;
  target->AddRef();
  Targets()[window] = target;
  return S_OK;
}

HRESULT RevokeDragDrop(HWND window) {
  auto it = Targets().find(window);
  if (it == Targets().end()) return DRAGDROP_E_NOTREGISTERED;
  IDropTarget* target = it->second;
  Targets().erase(it);
  target->Release();
  return S_OK;
}

HRESULT DoDragDrop(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect) {
  if (effect != nullptr) *effect = DROPEFFECT_NONE;
  if (data == nullptr || source == nullptr || effect == nullptr) return E_INVALIDARG;
  DWORD keys = MK_LBUTTON | ((GetKeyState(VK_CONTROL) & 0x8000) ? MK_CONTROL : 0) |
               ((GetKeyState(VK_SHIFT) & 0x8000) ? MK_SHIFT : 0);
  POINT at{};
  GetCursorPos(&at);
  Over over;
  bool escape = false;
  HRESULT answer = source->QueryContinueDrag(FALSE, keys);
  if (answer == S_OK) {
    over.Move(data, keys, at, allowed);
    source->GiveFeedback(over.effect);
  }
  while (answer == S_OK) {
    if (NobodyCanEnd()) {
      answer = DRAGDROP_S_CANCEL;
      break;
    }
    MSG m;
    if (!PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loops outside
      answer = DRAGDROP_S_CANCEL;
      break;
    }
    bool moved = false;
    if (IsMouse(m.message)) {
      keys = static_cast<DWORD>(m.wParam) & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON | MK_CONTROL | MK_SHIFT);
      if (m.message != WM_MOUSEWHEEL) {
        POINT c = {GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        if (m.hwnd != 0) ClientToScreen(m.hwnd, &c);
        at = c;
        moved = true;
      }
    } else if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_SYSKEYDOWN ||
               m.message == WM_SYSKEYUP) {
      const bool down = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
      if (m.wParam == VK_ESCAPE && down) escape = true;
      const DWORD bit = KeyBits(static_cast<UINT>(m.wParam));
      keys = down ? keys | bit : keys & ~bit;
      moved = bit != 0;
    } else {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    // Escape counts wherever its key message went (the focus may be
    // nowhere during a drag).
    if ((GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0) escape = true;
    answer = source->QueryContinueDrag(escape ? TRUE : FALSE, keys);
    escape = false;
    if (answer == S_OK && moved) {
      over.Move(data, keys, at, allowed);
      source->GiveFeedback(over.effect);
    }
  }
  if (answer == DRAGDROP_S_DROP && over.target != nullptr && over.effect != DROPEFFECT_NONE) {
    DWORD e = over.effect;
    IDropTarget* target = over.target;
    over.target = nullptr;
    target->Drop(data, keys, at, &e);
    target->Release();
    *effect = e & allowed;
    return DRAGDROP_S_DROP;
  }
  over.Leave();
  return DRAGDROP_S_CANCEL;
}
