// Process-private named memory blocks.
#include "platform/file_mapping.h"

#include "platform/errors.h"
#include "platform/files.h"
#include "platform/handles.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#ifndef ERROR_INVALID_ADDRESS
// Gives out blocks of zeroed memory, named or not, through the Win32 file-mapping calls. A Block
// lives while a handle or a mapped view counts on it: creating and opening add handles,
// MapViewOfFile adds views, and CloseMapping and UnmapViewOfFile lower the counts and let
// DropIfUnused delete it. One table mutex covers the maps and the counts; DropIfUnused and
// IssueHandle expect it to be held already.
#define ERROR_INVALID_ADDRESS 487L
#endif

namespace {

struct Block {
  std::string name;  // empty for an unnamed block
  // Sized once at creation; resizing could move the bytes away from under mapped views.
  std::vector<uint8_t> bytes;
  int handles = 0;
  int views = 0;
};

struct Table {
  std::mutex mutex;
  std::map<std::string, Block*> byName;
  // view start -> its block and how many times it is mapped there
  std::map<const void*, std::pair<Block*, int>> views;
};

Table& TheTable() {
  static Table* t = new Table;
  return *t;
}

// With the table locked: forgets a block nothing holds any more.
void DropIfUnused(Table& t, Block* b) {
  if (b->handles > 0 || b->views > 0) return;
  if (!b->name.empty()) t.byName.erase(b->name);
  delete b;
}

BOOL CloseMapping(HANDLE h) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = static_cast<Block*>(voka::HandleResolve(h, voka::HandleKind::FileMapping));
  if (b == nullptr) return FALSE;
  voka::HandleRelease(h, voka::HandleKind::FileMapping);
  --b->handles;
  DropIfUnused(t, b);
  return TRUE;
}

HANDLE IssueHandle(Block* b) {
  // The closer is registered before the first handle goes out, so CloseHandle can find it.
  static std::once_flag once;
  std::call_once(once, [] { VokaRegisterCloseHandler(voka::HandleKind::FileMapping, &CloseMapping); });
  HANDLE h = voka::HandleIssue(voka::HandleKind::FileMapping, b);
  if (h != 0) ++b->handles;
  return h;
}

}  // namespace

HANDLE CreateFileMappingA(HANDLE file, void*, DWORD, DWORD sizeHigh, DWORD sizeLow, LPCSTR name) {
  // Only blocks without a file behind them are made, from 1 byte to 1 GiB.
  if (file != INVALID_HANDLE_VALUE || sizeHigh != 0 || sizeLow == 0 || sizeLow > (1u << 30)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (name != nullptr && name[0] != '\0') {
    auto it = t.byName.find(name);
    if (it != t.byName.end()) {
      // A known name gives another handle to the same block; its size and contents stay, and
      // sizeLow is ignored.
      HANDLE h = IssueHandle(it->second);
      SetLastError(ERROR_ALREADY_EXISTS);
      return h;
    }
  }
  Block* b = new Block;
  b->name = name != nullptr ? name : "";
  b->bytes.assign(sizeLow, 0);
  HANDLE h = IssueHandle(b);
  if (h == 0) {
    // The block is not in byName yet, so it can be deleted directly.
    delete b;
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  if (!b->name.empty()) t.byName[b->name] = b;
  SetLastError(ERROR_SUCCESS);
  return h;
}

HANDLE OpenFileMappingA(DWORD, BOOL, LPCSTR name) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = name != nullptr ? t.byName.find(name) : t.byName.end();
  if (it == t.byName.end()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  return IssueHandle(it->second);
}

LPVOID MapViewOfFile(HANDLE h, DWORD, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = static_cast<Block*>(voka::HandleResolve(h, voka::HandleKind::FileMapping));
  if (b == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // The offset is compared with the size before the subtraction, which would wrap otherwise. In a
  // block of 100 bytes, offset 40 allows up to 60 bytes.
  if (offsetHigh != 0 || offsetLow > b->bytes.size() || bytes > b->bytes.size() - offsetLow ||
      offsetLow == b->bytes.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  void* view = b->bytes.data() + offsetLow;
    // Two views at the same offset share an address, so one entry counts both; a new entry starts
    // at 0.
    auto& entry = t.views[view];
  entry.first = b;
  ++entry.second;
  ++b->views;
  return view;
}

BOOL UnmapViewOfFile(LPCVOID view) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.views.find(view);
  if (it == t.views.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return FALSE;
  }
  Block* b = it->second.first;
  --b->views;
  if (--it->second.second == 0) t.views.erase(it);
  // The last view may go after the last handle, and then the block is deleted here.
  DropIfUnused(t, b);
  return TRUE;
}

SIZE_T VokaFileMappingSize(HANDLE h) {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = static_cast<Block*>(voka::HandleResolve(h, voka::HandleKind::FileMapping));
  return b == nullptr ? 0 : b->bytes.size();
}

size_t VokaFileMappingCount() {
  Table& t = TheTable();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Unnamed blocks are not counted.
  return t.byName.size();
}
