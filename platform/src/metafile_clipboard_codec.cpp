// The metafile layer gives the clipboard its codec, so that metafile
// pictures reach the user's other suite processes: a metafile travels as
// its bytes and is issued again as a new handle on the other side.
#include <string>

#include "platform/clipboard.h"
#include "platform/metafile.h"

namespace {

bool MetafileToBytes(HMETAFILE mf, std::string* bytes) {
  UINT size = GetMetaFileBitsEx(mf, 0, nullptr);
  if (size == 0) return false;
  bytes->assign(size, '\0');
  return GetMetaFileBitsEx(mf, size, bytes->data()) == size;
}

HMETAFILE MetafileFromBytes(const std::string& bytes) {
  return SetMetaFileBitsEx(static_cast<UINT>(bytes.size()),
                           reinterpret_cast<const BYTE*>(bytes.data()));
}

// Registered when the platform library is loaded.
const bool kRegistered = [] {
  VokaClipboardSetMetafileCodec(&MetafileToBytes, &MetafileFromBytes);
  return true;
}();

}  // namespace
