// DDE blocks between processes. The block an ADVISE, DATA, POKE or EXECUTE
// names (always the low half of lParam) is copied into the receiver's
// handle table. A received EXECUTE block is remembered, so that the ACK
// that returns it reaches the sender as the sender's own block, as DDE
// clients expect when they free their commands on the ACK.
#include "dde_transport.h"

#include <cstring>
#include <map>
#include <utility>

#include "platform/memory_size.h"

#include "platform/dde.h"
#include "platform/memory.h"

namespace voka {
namespace {

// Our copies of EXECUTE commands: copy -> (sender, sender's block).
std::map<HGLOBAL, std::pair<pid_t, HGLOBAL>>& Copies() {
  static auto* m = new std::map<HGLOBAL, std::pair<pid_t, HGLOBAL>>;
  return *m;
}

bool CarriesBlock(UINT msg) {
  return msg == WM_DDE_ADVISE || msg == WM_DDE_DATA || msg == WM_DDE_POKE || msg == WM_DDE_EXECUTE;
}

}  // namespace

bool DdeIsMessage(UINT msg) { return msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST; }

bool DdeOutgoing(pid_t peer, UINT msg, LPARAM* lp, std::string* block) {
  block->clear();
  UINT_PTR lo = 0, hi = 0;
  UnpackDDElParam(msg, *lp, &lo, &hi);
  if (msg == WM_DDE_ACK && hi != 0) {
    auto it = Copies().find(static_cast<HGLOBAL>(hi));
    if (it != Copies().end() && it->second.first == peer) {
      *lp = PackDDElParam(msg, lo, it->second.second);
      GlobalFree(it->first);
      Copies().erase(it);
    }
    return false;
  }
  if (!CarriesBlock(msg) || lo == 0) return false;
  HGLOBAL h = static_cast<HGLOBAL>(lo);
  // The bytes sent, not the block's rounded size: the receiver must not
  // take the slack for data.
  SIZE_T size = VokaGlobalDataSize(h);
  const void* p = size ? GlobalLock(h) : nullptr;
  if (p == nullptr) return false;
  block->assign(static_cast<const char*>(p), size);
  GlobalUnlock(h);
  return true;
}

LPARAM DdeIncoming(pid_t peer, UINT msg, LPARAM lp, const std::string& block, bool has_block) {
  if (!has_block || !CarriesBlock(msg)) return lp;
  UINT_PTR lo = 0, hi = 0;
  UnpackDDElParam(msg, lp, &lo, &hi);
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, block.empty() ? 1 : block.size());
  if (h == 0) return PackDDElParam(msg, 0, hi);
  if (!block.empty()) {
    void* p = GlobalLock(h);
    memcpy(p, block.data(), block.size());
    GlobalUnlock(h);
  }
  if (msg == WM_DDE_EXECUTE) Copies()[h] = {peer, static_cast<HGLOBAL>(lo)};
  return PackDDElParam(msg, h, hi);
}

}  // namespace voka
