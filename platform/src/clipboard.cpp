// The clipboard (see platform/clipboard.h). The shared store is a folder
// "clipboard" in the runtime folder holding:
//   lock           taken (flock) from OpenClipboard to CloseClipboard
//   state          token of the current contents, owner process and
//                  window, change counter; replaced on every change
//   NNNN-f<n>      data of standard format n, NNNN its place in the order
//   NNNN-n<hex>    data of the registered format of that (hex) name
// The process keeps the handles it gave or handed out, tagged with the
// token they belong to; when the token in the store changes (another
// process emptied the clipboard) they are freed. Another process may also
// replace one format without emptying: each handle remembers which stored
// file it came from or went to, and when the change counter moves, a
// handle whose file was replaced or removed is freed and read anew.
#include "display_backend.h"
#include "platform/clipboard.h"
#include "platform/clipboard_promise.h"

#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/voka_home.h"
#include "instance_files.h"
#include "window_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace voka {

UINT RegisteredAtom(LPCSTR name);
bool RegisteredAtomName(UINT atom, std::string* name);

namespace {

constexpr size_t kMaxData = 64u << 20;

struct Entry {
  UINT format = 0;
  HANDLE handle = 0;
  bool owned = false;       // a memory block the clipboard frees
  bool local_only = false;  // not in the shared store
  bool delayed = false;     // rendered on request
  int order = 0;
  std::string stamp;        // the stored file it matches, empty when none
};

struct Clip {
  bool open = false;
  HWND open_hwnd = 0;
  int lock_fd = -1;
  std::string token;
  DWORD seq = 0;  // the change counter last seen
  std::vector<Entry> entries;
  HWND owner = 0;
  unsigned counter = 0;
  VokaMetafileToBytes mf_to = nullptr;
  VokaMetafileFromBytes mf_from = nullptr;
  std::vector<UINT> text_forms;  // registered formats offered to X as text
};

Clip& C() {
  static Clip* c = new Clip;
  return *c;
}

struct State {
  std::string token;
  long pid = 0;
  HWND owner = 0;
  DWORD seq = 0;
};

std::string StoreDir() {
  std::string run = VokaRuntimeDir();
  if (run.empty()) return "";
  std::string dir = run + "/clipboard";
  mkdir(dir.c_str(), 0700);
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 0077) != 0)
    return "";
  return dir;
}

State ReadState(const std::string& dir) {
  State s;
  std::string data;
  if (dir.empty() || !ReadPrivateFile(dir + "/state", &data, 4096)) return s;
  char token[128] = {};
  unsigned long owner = 0, seq = 0;
  if (sscanf(data.c_str(), "%127s %ld %lu %lu", token, &s.pid, &owner, &seq) == 4) {
    s.token = token;
    s.owner = static_cast<HWND>(owner);
    s.seq = static_cast<DWORD>(seq);
  }
  return s;
}

void WriteState(const std::string& dir, const State& s) {
  if (dir.empty()) return;
  WritePrivateFileAtomically(dir + "/state", s.token + " " + std::to_string(s.pid) + " " +
                                                 std::to_string(s.owner) + " " + std::to_string(s.seq) + "\n");
}

std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

bool Unhex(const std::string& h, std::string* out) {
  if (h.size() % 2 != 0 || h.size() > 512) return false;
  out->clear();
  for (size_t i = 0; i < h.size(); i += 2) {
    int v = 0;
    for (int k = 0; k < 2; ++k) {
      char c = h[i + k];
      int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
      if (d < 0) return false;
      v = v * 16 + d;
    }
    *out += static_cast<char>(v);
  }
  return true;
}

// The file-name suffix of a format, empty when it cannot be stored.
std::string FormatKey(UINT format) {
  std::string name;
  if (format >= 0xC000) return RegisteredAtomName(format, &name) ? "n" + Hex(name) : "";
  return "f" + std::to_string(format);
}

struct StoredFile {
  int order;
  UINT format;
  std::string name;
};

std::vector<StoredFile> ListStore(const std::string& dir) {
  std::vector<StoredFile> out;
  if (dir.empty()) return out;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return out;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    if (n.size() < 7 || n[4] != '-' || n.find(".tmp") != std::string::npos) continue;
    int order = atoi(n.substr(0, 4).c_str());
    UINT format = 0;
    if (n[5] == 'f') {
      format = static_cast<UINT>(strtoul(n.c_str() + 6, nullptr, 10));
    } else if (n[5] == 'n') {
      std::string name;
      if (Unhex(n.substr(6), &name)) format = RegisteredAtom(name.c_str());
    }
    if (format != 0) out.push_back({order, format, n});
  }
  closedir(d);
  std::sort(out.begin(), out.end(), [](const StoredFile& a, const StoredFile& b) { return a.order < b.order; });
  return out;
}

bool IsGdiFormat(UINT f) {
  return f == CF_BITMAP || f == CF_PALETTE || f == CF_ENHMETAFILE || f == CF_DSPBITMAP ||
         f == CF_DSPENHMETAFILE || (f >= CF_GDIOBJFIRST && f <= CF_GDIOBJLAST);
}

void FreeEntry(Entry& e) {
  if (e.owned && e.handle != 0) GlobalFree(e.handle);
  e.handle = 0;
}

void DropLocal(Clip& c) {
  for (Entry& e : c.entries) FreeEntry(e);
  c.entries.clear();
}

// Which stored file this is: a file written again (even at the same size
// and place) is a new file, as the store replaces each by a rename.
std::string FileStamp(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return "";
  return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
         std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec) + ":" +
         std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Frees the handles of formats another process replaced (or removed)
// while the contents stayed the same.
void DropReplaced(Clip& c, const std::string& dir) {
  std::vector<StoredFile> stored = ListStore(dir);
  for (size_t i = c.entries.size(); i-- > 0;) {
    Entry& e = c.entries[i];
    std::string now;
    for (const StoredFile& f : stored)
      if (f.format == e.format) now = FileStamp(dir + "/" + f.name);
    if (now == e.stamp) continue;
    FreeEntry(e);
    c.entries.erase(c.entries.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Brings the process's view up to the store; returns the store folder.
std::string Sync(Clip& c) {
  std::string dir = StoreDir();
  if (dir.empty()) return dir;
  State s = ReadState(dir);
  if (s.token != c.token) {
    DropLocal(c);
    c.token = s.token;
    c.owner = (s.pid == getpid()) ? s.owner : 0;
  } else if (s.seq != c.seq) {
    DropReplaced(c, dir);
  }
  c.seq = s.seq;
  return dir;
}

Entry* Find(Clip& c, UINT format) {
  for (Entry& e : c.entries)
    if (e.format == format) return &e;
  return nullptr;
}

std::vector<std::pair<int, UINT>> AllFormats(Clip& c) {
  std::string dir = Sync(c);
  std::vector<std::pair<int, UINT>> all;
  for (const StoredFile& f : ListStore(dir)) all.push_back({f.order, f.format});
  for (const Entry& e : c.entries) {
    bool listed = std::any_of(all.begin(), all.end(), [&](const auto& p) { return p.second == e.format; });
    if (!listed) all.push_back({e.order, e.format});
  }
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return all;
}

int NextOrder(Clip& c, const std::string& dir) {
  int next = 0;
  for (const StoredFile& f : ListStore(dir)) next = std::max(next, f.order + 1);
  for (const Entry& e : c.entries) next = std::max(next, e.order + 1);
  return std::min(next, 9999);
}

std::string BlockBytes(HGLOBAL h) {
  SIZE_T size = GlobalSize(h);
  const char* p = static_cast<const char*>(GlobalLock(h));
  std::string bytes;
  if (p != nullptr) bytes.assign(p, size);
  GlobalUnlock(h);
  return bytes;
}

HGLOBAL BlockFrom(const std::string& bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes.size() == 0 ? 1 : bytes.size());
  if (h == 0) return 0;
  void* p = GlobalLock(h);
  if (p != nullptr && !bytes.empty()) memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(h);
  return h;
}

// The bytes of a metafile picture for the store: the three 32-bit fields
// and the metafile's own bytes.
bool PictureToBytes(Clip& c, HGLOBAL h, std::string* out) {
  if (c.mf_to == nullptr || GlobalSize(h) < sizeof(METAFILEPICT)) return false;
  METAFILEPICT mp;
  memcpy(&mp, GlobalLock(h), sizeof mp);
  GlobalUnlock(h);
  std::string bits;
  if (!c.mf_to(mp.hMF, &bits)) return false;
  out->resize(12);
  for (int i = 0; i < 3; ++i) {
    uint32_t v = static_cast<uint32_t>(i == 0 ? mp.mm : i == 1 ? mp.xExt : mp.yExt);
    for (int k = 0; k < 4; ++k) (*out)[static_cast<size_t>(i * 4 + k)] = static_cast<char>(v >> (8 * k));
  }
  *out += bits;
  return true;
}

HGLOBAL PictureFromBytes(Clip& c, const std::string& bytes) {
  if (c.mf_from == nullptr || bytes.size() < 12) return 0;
  METAFILEPICT mp;
  LONG* fields[3] = {&mp.mm, &mp.xExt, &mp.yExt};
  for (int i = 0; i < 3; ++i) {
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[static_cast<size_t>(i * 4 + k)])) << (8 * k);
    *fields[i] = static_cast<LONG>(v);
  }
  mp.hMF = c.mf_from(bytes.substr(12));
  if (mp.hMF == 0) return 0;
  return BlockFrom(std::string(reinterpret_cast<const char*>(&mp), sizeof mp));
}

void Touch(Clip& c, const std::string& dir, HWND owner, const std::string& token) {
  if (dir.empty()) return;
  State s = ReadState(dir);
  s.token = token;
  s.pid = getpid();
  s.owner = owner;
  ++s.seq;
  WriteState(dir, s);
  c.seq = s.seq;  // this process's own change: its handles are current
}

}  // namespace
}  // namespace voka

using namespace voka;

BOOL OpenClipboard(HWND hWndNewOwner) {
  Clip& c = C();
  if (c.open) return c.open_hwnd == hWndNewOwner ? TRUE : FALSE;
  std::string dir = StoreDir();
  if (!dir.empty()) {
    int fd = open((dir + "/lock").c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return FALSE;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      close(fd);
      return FALSE;
    }
    c.lock_fd = fd;
  }
  c.open = true;
  c.open_hwnd = hWndNewOwner;
  Sync(c);
  DisplayClipboardOpened();
  return TRUE;
}

BOOL CloseClipboard(void) {
  Clip& c = C();
  if (!c.open) return FALSE;
  if (c.lock_fd >= 0) close(c.lock_fd);  // ends the lock
  c.lock_fd = -1;
  c.open = false;
  c.open_hwnd = 0;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  Clip& c = C();
  if (!c.open) return FALSE;
  std::string dir = Sync(c);
  HWND old_owner = c.owner;
  DropLocal(c);
  if (old_owner != 0 && IsWindow(old_owner)) SendMessageA(old_owner, WM_DESTROYCLIPBOARD, 0, 0);
  for (const StoredFile& f : ListStore(dir)) unlink((dir + "/" + f.name).c_str());
  c.token = std::to_string(getpid()) + ":" + std::to_string(++c.counter) + ":" + std::to_string(GetTickCount64());
  c.owner = c.open_hwnd;
  Touch(c, dir, c.owner, c.token);
  DisplayClipboardEmptied();
  return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
  Clip& c = C();
  if (!c.open || uFormat == 0) return 0;
  std::string dir = Sync(c);
  bool gdi = IsGdiFormat(uFormat);
  if (hMem != 0 && !gdi && GlobalFlags(hMem) == GMEM_INVALID_HANDLE) return 0;
  Entry e;
  e.format = uFormat;
  e.handle = hMem;
  e.delayed = hMem == 0;
  e.owned = hMem != 0 && !gdi;
  e.local_only = true;
  std::string key = FormatKey(uFormat);
  if (Entry* old = Find(c, uFormat)) {
    e.order = old->order;
    if (old->handle != hMem) FreeEntry(*old);
    c.entries.erase(c.entries.begin() + (old - c.entries.data()));
  } else {
    e.order = NextOrder(c, dir);
  }
  // Remove an older stored copy of the format.
  for (const StoredFile& f : ListStore(dir))
    if (f.format == uFormat) unlink((dir + "/" + f.name).c_str());
  if (!dir.empty() && !key.empty() && e.owned) {
    std::string bytes;
    bool shareable = true;
    if (uFormat == CF_METAFILEPICT)
      shareable = PictureToBytes(c, hMem, &bytes);
    else
      bytes = BlockBytes(hMem);
    char order[8];
    snprintf(order, sizeof order, "%04d", e.order);
    std::string path = dir + "/" + order + "-" + key;
    if (shareable && bytes.size() <= kMaxData && WritePrivateFileAtomically(path, bytes)) {
      e.local_only = false;
      e.stamp = FileStamp(path);
    }
  }
  c.entries.push_back(e);
  Touch(c, dir, c.owner, c.token);
  bool text_form = std::find(c.text_forms.begin(), c.text_forms.end(), uFormat) != c.text_forms.end();
  if (e.owned && (uFormat == CF_TEXT || (text_form && Find(c, CF_TEXT) == nullptr)))
    DisplayClipboardTextSet(BlockBytes(hMem));
  return hMem;
}

HANDLE GetClipboardData(UINT uFormat) {
  Clip& c = C();
  if (!c.open) return 0;
  std::string dir = Sync(c);
  if (Entry* e = Find(c, uFormat)) {
    if (e->delayed) {
      HWND owner = c.owner;
      if (owner == 0 || !IsWindow(owner)) return 0;
      SendMessageA(owner, WM_RENDERFORMAT, uFormat, 0);
      e = Find(c, uFormat);
      return e != nullptr && !e->delayed ? e->handle : 0;
    }
    return e->handle;
  }
  for (const StoredFile& f : ListStore(dir)) {
    if (f.format != uFormat) continue;
    std::string bytes;
    if (!ReadPrivateFile(dir + "/" + f.name, &bytes, kMaxData)) return 0;
    HGLOBAL h = uFormat == CF_METAFILEPICT ? PictureFromBytes(c, bytes) : BlockFrom(bytes);
    if (h == 0) return 0;
    Entry e;
    e.format = uFormat;
    e.handle = h;
    e.owned = true;
    e.order = f.order;
    e.stamp = FileStamp(dir + "/" + f.name);
    c.entries.push_back(e);
    return h;
  }
  return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (!C().open) DisplayClipboardLook();
  for (const auto& p : AllFormats(C()))
    if (p.second == format) return TRUE;
  return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
  Clip& c = C();
  if (!c.open) return 0;
  std::vector<std::pair<int, UINT>> all = AllFormats(c);
  if (format == 0) return all.empty() ? 0 : all.front().second;
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i].second == format) return all[i + 1].second;
  return 0;
}

int CountClipboardFormats(void) {
  if (!C().open) DisplayClipboardLook();
  return static_cast<int>(AllFormats(C()).size());
}

UINT RegisterClipboardFormatA(LPCSTR lpszFormat) { return RegisteredAtom(lpszFormat); }

int GetClipboardFormatNameA(UINT format, LPSTR lpszFormatName, int cchMaxCount) {
  std::string name;
  if (lpszFormatName == nullptr || cchMaxCount <= 0 || !RegisteredAtomName(format, &name)) return 0;
  size_t n = std::min(name.size(), static_cast<size_t>(cchMaxCount - 1));
  memcpy(lpszFormatName, name.data(), n);
  lpszFormatName[n] = '\0';
  return static_cast<int>(n);
}

HWND GetClipboardOwner(void) {
  if (HWND foreign = DisplayForeignClipboardOwner()) return foreign;
  Clip& c = C();
  Sync(c);
  if (c.owner != 0 && WinGet(c.owner) != nullptr) return c.owner;
  // The owner may be a window of another of the user's processes.
  State s = ReadState(StoreDir());
  if (s.pid > 0 && s.pid != getpid() && s.owner != 0 && kill(static_cast<pid_t>(s.pid), 0) == 0)
    return RegistryProxyFor(static_cast<pid_t>(s.pid), s.owner);
  return 0;
}

HWND GetOpenClipboardWindow(void) { return C().open ? C().open_hwnd : 0; }

DWORD GetClipboardSequenceNumber(void) { return ReadState(StoreDir()).seq; }

void VokaClipboardSetMetafileCodec(VokaMetafileToBytes to_bytes, VokaMetafileFromBytes from_bytes) {
  C().mf_to = to_bytes;
  C().mf_from = from_bytes;
}

void VokaClipboardOfferAsText(UINT format) {
  Clip& c = C();
  if (format != 0 && format != CF_TEXT &&
      std::find(c.text_forms.begin(), c.text_forms.end(), format) == c.text_forms.end())
    c.text_forms.push_back(format);
}

void VokaClipboardPromise(VokaClipboardRenderer render) {
  if (render != nullptr) DisplayClipboardPromised(render);
}
