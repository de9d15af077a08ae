// The search filter and hit-list files of the automation interface. A text
// list file holds the key of each listed record, one a line; a binary list
// file holds the list's entry ids as the layer packs them (a 32-bit count
// and one 64-bit id each, little-endian), so it reads back only into the
// database it came from.
#include "vokalib/builtins/core_builtin_parts.h"
#include "vokalib/builtins/core_events.h"

#include "core/memory/global_handle.h"
#include "pl/core/rtl_args.h"
#include "vokalib/ds/ds_lists.h"
#include "vokalib/ds/ds_records.h"
#include "vokalib/ds/ds_session.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vokalib_builtins {
namespace {

// A list of more entries than this is no list file of ours.
constexpr std::streamoff kMostListBytes = 4 + 8 * static_cast<std::streamoff>(50000000);

bool WriteBinaryList(const char* path) {
  if (DSGetCurDBID() < 0 || path == nullptr || path[0] == '\0') return false;
  QELGlobalHandle list = DSGetCurrentList(0);
  if (list == 0) return false;
  const auto* bytes = static_cast<const unsigned char*>(QELGlobalLock(list));
  bool ok = false;
  if (bytes != nullptr && QELGlobalSize(list) >= 4) {
    uint32_t count = 0;
    for (int i = 0; i < 4; ++i) count |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    size_t length = 4 + 8 * static_cast<size_t>(count);
    if (length <= static_cast<size_t>(QELGlobalSize(list))) {
      // Written beside the file and put in place whole: a failed write
      // leaves an earlier list file as it was.
      std::string temporary = std::string(path) + ".writing";
      {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(length));
        ok = static_cast<bool>(out);
      }
      ok = ok && std::rename(temporary.c_str(), path) == 0;
      if (!ok) std::remove(temporary.c_str());
    }
  }
  QELGlobalUnlock(list);
  qelGlobalFree(list);
  return ok;
}

bool ReadBinaryList(const char* path) {
  if (DSGetCurDBID() < 0 || path == nullptr || path[0] == '\0') return false;
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size < 4 || size > kMostListBytes) return false;
  in.seekg(0);
  std::vector<char> bytes(static_cast<size_t>(size));
  if (!in.read(bytes.data(), size)) return false;
  QELGlobalHandle list = qelGlobalAlloc(static_cast<int32_t>(size));
  if (list == 0) return false;
  void* memory = QELGlobalLock(list);
  if (memory != nullptr) memcpy(memory, bytes.data(), bytes.size());
  QELGlobalUnlock(list);
  // The layer checks the count against the size and keeps only ids of
  // records that exist.
  bool ok = memory != nullptr && DSSetCurrentList(list) == 1;
  qelGlobalFree(list);
  return ok;
}

// What a failed call tells is about that call alone.
void ForgetEarlierError() { DSGetErrorText(nullptr, 0, nullptr, nullptr); }

// A list call that failed says why to the client that made it.
bool Told(bool ok, const char* what, const char* path) {
  if (ok) return true;
  std::string text = std::string("The list file ") + (path != nullptr ? path : "") + " cannot be " + what + ".";
  if (DSGetCurDBID() < 0) text = "No database is open for the list file.";
  TellClientWhyCallFailed(text.c_str());
  return false;
}

}  // namespace

bool ServeCoreListBuiltin(int number, XILArgs* args) {
  const pl::RtlArgs a{args};
  switch (number) {
    // SetFilter (on, refresh cursor): whether searches filter the levels
    // below the root by the query; a refresh reads the current entry again.
    case 9025:
      DSSetFilterState(a.Byte(0) != 0 ? 1 : 0, 0);
      if (a.Byte(1) != 0 && DSGetCurDBID() >= 0 && DSGetCursorIndex() >= 1) DSSetCursorIndex(DSGetCursorIndex());
      return true;
    case 9034:  // WriteListFile
      ForgetEarlierError();
      a.SetBool(Told(DSGetCurDBID() >= 0 && DSWriteCurrentListToFile(a.Str(0)) == 1, "written", a.Str(0)));
      return true;
    case 9035:  // ReadListFile: the keys' records become the hit list
      ForgetEarlierError();
      a.SetBool(Told(DSGetCurDBID() >= 0 && DSReadCurrentListFromFile(a.Str(0), 1) == 1, "read", a.Str(0)));
      return true;
    case 9068:  // WriteBinaryListFile
      ForgetEarlierError();
      a.SetBool(Told(WriteBinaryList(a.Str(0)), "written", a.Str(0)));
      return true;
    case 9069:  // ReadBinaryListFile
      ForgetEarlierError();
      a.SetBool(Told(ReadBinaryList(a.Str(0)), "read", a.Str(0)));
      return true;
    default: return false;
  }
}

}  // namespace vokalib_builtins
