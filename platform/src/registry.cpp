// The registry: a tree of keys with typed values, kept in one text file
// under VOKA_HOME. The file is read again whenever another process has
// replaced it, and every change rewrites it atomically under a lock on the
// settings folder, so processes that share the settings root see one
// registry.
//
// File form (bytes outside printable ASCII, '%' and the delimiters are
// written as %XX, so any name survives):
//   VOKA-REGISTRY 1
//   [HKEY_CURRENT_USER\Software\Name]
//   @=1:48690000            the unnamed value: type, then the data in hex
//   "Count"=4:05000000
// Lines that do not parse are skipped. A file that does not begin with the
// header line, or whose last line is cut short (no line end), is damaged:
// it is left as it is and every call answers ERROR_BADDB until the file is
// replaced, so a damaged registry is never silently rewritten without its
// lost part.
#include "platform/registry.h"

#include "platform/atomic_file.h"
#include "platform/charset.h"
#include "platform/debug_output.h"
#include "platform/handles.h"
#include "platform/performance_data.h"
#include "platform/src/file_internal.h"
#include "platform/voka_home.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Answers registry calls from a tree in memory that mirrors the text file. A typical call takes
// g_mutex, gets the tree from State, lets Refresh reload it if the file's identity has changed,
// and has Resolve turn the key handle into a node by walking its path. Changes also hold
// FolderLock from before Refresh until Save is done; when Save fails, loaded is cleared so that
// the next Refresh throws the unsaved tree away. Node and value pointers are good only while
// g_mutex is held, since a reload frees the nodes. The mutex is not recursive, so functions that
// take it must be called without it.
constexpr size_t kMaxRegistryBytes = 64u * 1024u * 1024u;
constexpr const char* kMagic = "VOKA-REGISTRY 1";
// The order must follow the numeric order of the predefined handles, because PredefinedRoot's
// result indexes both this table and Registry::roots. Parse compares these names with regard to
// case, unlike the key names below them.
constexpr const char* kRootNames[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER",
                                      "HKEY_LOCAL_MACHINE", "HKEY_USERS"};
constexpr int kRootCount = 4;

struct RegValue {
  std::string name;
  DWORD type = REG_NONE;
  // Raw bytes of any type, NULs included. A string value is kept exactly as given, with or without
  // its closing NUL.
  std::string data;
};

struct RegNode {
  std::string name;
  std::vector<std::unique_ptr<RegNode>> children;  // sorted without regard to case
  std::vector<RegValue> values;                    // in the order they were made
};

// What a key handle names: a root and the path below it. Resolved on every
// call, so a handle stays right when the file is reloaded, and names a
// deleted key when its key is gone.
struct KeyHandle {
  int root = 0;
  // Key names from the root downwards; an empty path means the root itself. No node pointer is
  // kept here, because Clear would leave it dangling.
  std::vector<std::string> path;
};

// Folds byte by byte, so the length never changes; SameName relies on this when it compares sizes
// first.
std::string Fold(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = CharLowerChar(c);
  return out;
}

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && Fold(a) == Fold(b);
}

RegNode* Child(RegNode* node, const std::string& name) {
  for (auto& child : node->children) {
    if (SameName(child->name, name)) return child.get();
  }
  return nullptr;
}

// Inserts before the first sibling whose folded name is greater, which keeps the children sorted.
// Callers look with Child first, since nothing here stops a second key of the same name.
RegNode* AddChild(RegNode* node, const std::string& name) {
  auto child = std::make_unique<RegNode>();
  child->name = name;
  std::string folded = Fold(name);
  auto at = std::find_if(node->children.begin(), node->children.end(),
                         [&](const std::unique_ptr<RegNode>& c) { return Fold(c->name) > folded; });
  return node->children.insert(at, std::move(child))->get();
}

// A null name means the unnamed value, which is stored under an empty name. The pointer points
// into node->values, so adding or erasing a value there can make it stale.
RegValue* FindValue(RegNode* node, const char* name) {
  std::string wanted = name == nullptr ? std::string() : std::string(name);
  for (RegValue& value : node->values) {
    if (SameName(value.name, wanted)) return &value;
  }
  return nullptr;
}

// ---- The file --------------------------------------------------------------

bool NeedsEscape(unsigned char c, const char* delimiters) {
  // The range test must come before strchr: for a NUL byte strchr would match the terminator of
  // the delimiter list. A space (0x20) is below 0x21 and so is escaped too, which writes "Windows
  // NT" as "Windows%20NT".
  return c < 0x21 || c > 0x7E || c == '%' || strchr(delimiters, c) != nullptr;
}

std::string Escape(const std::string& text, const char* delimiters) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (NeedsEscape(c, delimiters)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Both hex digits must lie inside the text. In "%41" the last index needed is 2 and the size
    // is 3, so it passes; "%4" has size 2 and the whole name is refused.
    if (i + 2 >= text.size()) return false;
    int high = HexDigit(text[i + 1]);
    int low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return true;
}

std::string ToHex(const std::string& data) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(data.size() * 2);
  for (unsigned char c : data) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool FromHex(const std::string& text, std::string* out) {
  out->clear();
  // An odd number of digits means half a byte, so the value is refused instead of being shortened.
  // Empty text is valid and gives empty data.
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    int high = HexDigit(text[i]);
    int low = HexDigit(text[i + 1]);
    if (high < 0 || low < 0) return false;
    *out += static_cast<char>(high * 16 + low);
  }
  return true;
}

struct Registry {
  RegNode roots[kRootCount];
  // Identity of the file last read or written: a different one means that
  // another process has replaced it.
  bool loaded = false;
  dev_t dev = 0;
  ino_t ino = 0;
  // -1 stands for "there was no file", a size no real file has, so Refresh need not clear the tree
  // again while the file stays missing.
  off_t size = -1;
  struct timespec mtime = {0, 0};
  std::string path;
  bool damaged = false;
  // Kept until the next Save, so VokaRegistryFileError can still report a failed write after the
  // tree has been reloaded.
  LONG lastWrite = ERROR_SUCCESS;  // of the last change written
  std::string writeReason;
};

// Writes a key's own lines before its children, since value lines belong to the last header above
// them. Keys without values still get a header; without it they would vanish at the next load.
void WriteNode(const RegNode& node, const std::string& path, std::string* out) {
  *out += "[" + path + "]\n";
  for (const RegValue& value : node.values) {
    if (value.name.empty()) {
      out->push_back('@');
    } else {
      out->push_back('"');
      // The quote has to be escaped because Parse ends the name at the first '"' it meets.
      out->append(Escape(value.name, "\"="));
      out->push_back('"');
    }
    out->push_back('=');
    out->append(std::to_string(value.type));
    out->push_back(':');
    out->append(ToHex(value.data));
    out->push_back('\n');
  }
  for (const auto& child : node.children) {
    // Only the child's name is escaped, as path was escaped on the way down. The joining backslash
    // stays bare so that Parse can split on it, while a backslash or bracket inside a name becomes
    // %5C, %5B or %5D.
    WriteNode(*child, path + "\\" + Escape(child->name, "\\[]"), out);
  }
}

std::string Serialize(const Registry& registry) {
  std::string out = std::string(kMagic) + "\n";
  for (int i = 0; i < kRootCount; ++i) WriteNode(registry.roots[i], kRootNames[i], &out);
  return out;
}

void Clear(Registry& registry) {
  for (RegNode& root : registry.roots) {
    root.children.clear();
    root.values.clear();
  }
}

// Whether the text is a whole registry file: the header line first, and a
// line end after the last line (a file cut short ends inside a line).
bool IsWholeFile(const std::string& text) {
  const size_t header = strlen(kMagic);
  // A text shorter than the header compares unequal, so an empty file counts as damaged, not as an
  // empty registry.
  if (text.compare(0, header, kMagic) != 0) return false;
  // The header must end its line here: "VOKA-REGISTRY 12" begins with the magic text but is
  // refused, because the next character is '2'.
  if (text.size() == header || (text[header] != '\n' && text[header] != '\r')) return false;
  return text.back() == '\n';
}

// Reads what it can; a line that does not parse, or values under a header
// that does not, are skipped.
void Parse(Registry& registry, const std::string& text) {
  Clear(registry);
  RegNode* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line == kMagic) continue;
    if (line[0] == '[') {
      // Reset before the header is checked, so that values under a bad header are dropped and do
      // not land in the key before it.
      current = nullptr;
      if (line.back() != ']') continue;
      std::string path = line.substr(1, line.size() - 2);
      std::vector<std::string> parts;
      size_t start = 0;
      bool ok = true;
      while (ok) {
        size_t slash = path.find('\\', start);
        std::string part;
        // The path is split at bare backslashes first and each part is unescaped afterwards, so a
        // %5C inside a name does not split it. An empty part makes the whole header bad.
        ok = Unescape(path.substr(start, slash == std::string::npos ? std::string::npos
                                                                    : slash - start),
                      &part) &&
             !part.empty();
        // A name holding a NUL would be listed as a shorter (even empty)
        // name, and opening that name finds another key: a recursive walk
        // below it would never end. Such a key and its values are dropped.
        if (ok && part.find('\0') != std::string::npos) {
          OutputDebugStringA("registry: a key name holding a NUL byte was dropped\n");
          ok = false;
        }
        parts.push_back(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
      }
      if (!ok) continue;
      RegNode* node = nullptr;
      for (int i = 0; i < kRootCount; ++i) {
        if (parts[0] == kRootNames[i]) node = &registry.roots[i];
      }
      if (node == nullptr) continue;
      for (size_t i = 1; i < parts.size(); ++i) {
        // Missing parents are made on the way, so a header may come without its parents' headers.
        // A header that appears twice, in any letter case, leads to the same node and its values
        // are merged.
        RegNode* next = Child(node, parts[i]);
        node = next != nullptr ? next : AddChild(node, parts[i]);
      }
      current = node;
      continue;
    }
    if (current == nullptr) continue;
    std::string name;
    size_t rest;
    if (line[0] == '@') {
      rest = 1;
    } else if (line[0] == '"') {
      // The first quote after the opening one closes the name, since Escape never leaves a bare
      // quote inside it.
      size_t close = line.find('"', 1);
      if (close == std::string::npos || !Unescape(line.substr(1, close - 1), &name)) continue;
      rest = close + 1;
    } else {
      continue;
    }
    if (rest >= line.size() || line[rest] != '=') continue;
    size_t colon = line.find(':', rest + 1);
    // At most 10 digits are let through, enough for 4294967295, the largest DWORD. With the
    // digits-only test below, this keeps std::stoull from throwing; a number such as 9999999999
    // still gets this far and is refused by the range test.
    if (colon == std::string::npos || colon == rest + 1 || colon - rest - 1 > 10) continue;
    std::string type_text = line.substr(rest + 1, colon - rest - 1);
    if (type_text.find_first_not_of("0123456789") != std::string::npos) continue;
    unsigned long long type = std::stoull(type_text);
    if (type > 0xFFFFFFFFull) continue;
    std::string data;
    if (!FromHex(line.substr(colon + 1), &data)) continue;
    RegValue* existing = FindValue(current, name.c_str());
    if (existing != nullptr) continue;  // the first of repeated values counts
    current->values.push_back(RegValue{name, static_cast<DWORD>(type), std::move(data)});
  }
}

std::mutex g_mutex;

Registry& State() {
  // Created on first use and never deleted, so calls made from static destructors at exit still
  // find it.
  static Registry* registry = new Registry();
  return *registry;
}

// Records the identity that Refresh compares. Device and inode reveal a file replaced by another,
// size and time one rewritten in place.
void Remember(Registry& registry, const struct stat& st) {
  registry.loaded = true;
  registry.dev = st.st_dev;
  registry.ino = st.st_ino;
  registry.size = st.st_size;
  registry.mtime = st.st_mtim;
}

// Brings the tree up to date with the file. Caller holds g_mutex.
void Refresh(Registry& registry) {
  std::string path = VokaRegistryPath();
  struct stat st;
  // A missing file is an empty registry and not a damaged one, so the first change can create it.
  // The tree is cleared only on the step from a file to none, or when the path has changed.
  if (stat(path.c_str(), &st) != 0) {
    if (!registry.loaded || registry.path != path || registry.size != -1) {
      Clear(registry);
      registry.damaged = false;
      registry.loaded = true;
      registry.size = -1;
      registry.ino = 0;
    }
    registry.path = path;
    return;
  }
  if (registry.loaded && registry.path == path && registry.dev == st.st_dev &&
      registry.ino == st.st_ino && registry.size == st.st_size &&
      registry.mtime.tv_sec == st.st_mtim.tv_sec && registry.mtime.tv_nsec == st.st_mtim.tv_nsec) {
    return;
  }
  std::string text;
  // The identity in st was taken before this read. If another process replaces the file in
  // between, the newer text is remembered under the older identity, and the next Refresh sees a
  // difference and reads again.
  registry.damaged = !voka::ReadWholeFile(path, &text, kMaxRegistryBytes) || !IsWholeFile(text);
  if (registry.damaged) {
    Clear(registry);
    OutputDebugStringA(("registry: the file " + path + " is damaged and is left as it is\n").c_str());
  } else {
    Parse(registry, text);
  }
  registry.path = path;
  // A damaged file is remembered too, so it is not read again on each call and stays damaged until
  // its identity changes.
  Remember(registry, st);
}

// Writes the tree. Caller holds g_mutex and the folder lock.
LONG Save(Registry& registry) {
  // The path is the one Refresh set, so Refresh must have run first. The reason is taken from
  // errno at once, before another call can overwrite it.
  if (!voka::WriteFileAtomically(registry.path, Serialize(registry))) {
    registry.writeReason = strerror(errno);
    registry.lastWrite = ERROR_CANTWRITE;
    return ERROR_CANTWRITE;
  }
  registry.lastWrite = ERROR_SUCCESS;
  registry.writeReason.clear();
  struct stat st;
  // Takes over the identity of the file just written; otherwise the next Refresh would take our
  // own write for another process's and parse it again. If stat fails, that extra reload is the
  // only cost.
  if (stat(registry.path.c_str(), &st) == 0) Remember(registry, st);
  return ERROR_SUCCESS;
}

// Holds an exclusive flock on the settings folder for its lifetime. The lock is on the folder and
// not on the registry file because each save replaces that file, and a lock on the old one would
// not hold off a process that opens the new one.
class FolderLock {
 public:
  FolderLock() : fd_(open(VokaHomeDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      // A signal can interrupt the wait, so the lock is asked for again as long as the error is
      // EINTR.
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    // Closing the descriptor also releases the lock. In the callers this object is declared after
    // the mutex guard, so the folder lock goes first and the mutex last.
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// ---- Handles ---------------------------------------------------------------

voka::HandleTable<KeyHandle>& Handles() {
  static auto* table = new voka::HandleTable<KeyHandle>(voka::HandleKind::RegistryKey);
  return *table;
}

int PredefinedRoot(HKEY key) {
  // Relies on the four predefined handles being consecutive numbers: HKEY_LOCAL_MACHINE is two
  // above HKEY_CLASSES_ROOT and gives 2, its place in kRootNames. Other handles,
  // HKEY_PERFORMANCE_DATA among them, give -1.
  if (key >= HKEY_CLASSES_ROOT && key <= HKEY_USERS) return static_cast<int>(key - HKEY_CLASSES_ROOT);
  return -1;
}

// The root and path a key handle names. Caller holds g_mutex.
LONG Describe(HKEY key, KeyHandle* out) {
  int root = PredefinedRoot(key);
  if (root >= 0) {
    out->root = root;
    out->path.clear();
    return ERROR_SUCCESS;
  }
  KeyHandle* handle = Handles().Get(key);
  if (handle == nullptr) return ERROR_INVALID_HANDLE;
  *out = *handle;
  return ERROR_SUCCESS;
}

// Returns null as soon as one name on the path is missing, for instance when the key was deleted
// here or by another process after the handle was issued.
RegNode* Walk(Registry& registry, const KeyHandle& where) {
  RegNode* node = &registry.roots[where.root];
  for (const std::string& part : where.path) {
    node = Child(node, part);
    if (node == nullptr) return nullptr;
  }
  return node;
}

// The node of a key handle, or the error to answer.
LONG Resolve(Registry& registry, HKEY key, RegNode** node, KeyHandle* where = nullptr) {
  // Damage is checked before the handle, so even an invalid handle answers ERROR_BADDB while the
  // file is damaged. If where is given, it receives the root and path, which callers extend to
  // name a subkey.
  if (registry.damaged) return ERROR_BADDB;
  KeyHandle local;
  KeyHandle* target = where != nullptr ? where : &local;
  LONG error = Describe(key, target);
  if (error != ERROR_SUCCESS) return error;
  *node = Walk(registry, *target);
  // ERROR_KEY_DELETED means that the handle is good but its path no longer exists. If a key with
  // the same path is made again, the old handle works again.
  return *node == nullptr ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Splits a subkey path at backslashes; empty parts (a trailing backslash)
// are dropped. A path that begins with a backslash is refused.
bool SplitSubKey(LPCSTR sub_key, std::vector<std::string>* parts) {
  parts->clear();
  // No subkey leaves parts empty and succeeds, which makes the callers work on the key of the
  // handle itself.
  if (sub_key == nullptr || sub_key[0] == '\0') return true;
  if (sub_key[0] == '\\') return false;
  std::string text = sub_key;
  size_t start = 0;
  while (start <= text.size()) {
    size_t slash = text.find('\\', start);
    if (slash == std::string::npos) slash = text.size();
    // Only non-empty parts are kept: "A\\B\" written with doubled and trailing backslashes gives
    // just A and B.
    if (slash > start) parts->push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  return true;
}

HKEY Issue(const KeyHandle& where) {
  return Handles().Add(std::make_unique<KeyHandle>(where));
}

// Copies a name into a caller's buffer whose size counts the NUL.
LONG CopyName(const std::string& name, LPSTR buffer, DWORD* size) {
  // On input the size counts the NUL, on output it does not: "Count" needs a size of 5 + 1 = 6 and
  // answers 5. When the buffer is too small, neither the buffer nor the size is touched.
  if (name.size() + 1 > *size) return ERROR_MORE_DATA;
  memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG CopyData(const std::string& data, LPBYTE buffer, LPDWORD size) {
  if (size == nullptr) return buffer == nullptr ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;
  DWORD available = *size;
  *size = static_cast<DWORD>(data.size());
  if (buffer == nullptr) return ERROR_SUCCESS;
  if (available < data.size()) return ERROR_MORE_DATA;
  if (!data.empty()) memcpy(buffer, data.data(), data.size());
  return ERROR_SUCCESS;
}

LONG CreateKey(HKEY key, LPCSTR sub_key, PHKEY result, LPDWORD disposition) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> parts;
  if (!SplitSubKey(sub_key, &parts)) return ERROR_BAD_PATHNAME;
  for (const std::string& part : parts) {
    // The limit is per name, not for the whole path, and is tested before anything is locked or
    // created.
    if (part.size() > 255) return ERROR_INVALID_PARAMETER;
  }
  std::lock_guard<std::mutex> guard(g_mutex);
  FolderLock lock;
  Registry& registry = State();
  // Must come after the folder lock is held. A tree read earlier could miss a change that another
  // process wrote meanwhile, and Save would then overwrite it.
  Refresh(registry);
  KeyHandle where;
  RegNode* node = nullptr;
  LONG error = Resolve(registry, key, &node, &where);
  if (error != ERROR_SUCCESS) return error;
  bool created = false;
  // Makes each missing key on the path and saves once at the end. With A present, "A\B\C" makes B
  // and C in a single write and counts as created. The handle's path takes the stored spelling of
  // the names, not the caller's.
  for (const std::string& part : parts) {
    RegNode* next = Child(node, part);
    if (next == nullptr) {
      next = AddChild(node, part);
      created = true;
    }
    node = next;
    where.path.push_back(next->name);
  }
  if (created) {
    error = Save(registry);
    if (error != ERROR_SUCCESS) {
      registry.loaded = false;  // the tree holds what the file does not
      return error;
    }
  }
  HKEY issued = Issue(where);
  if (issued == 0) return ERROR_NOT_ENOUGH_MEMORY;
  *result = issued;
  if (disposition != nullptr) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG OpenKey(HKEY key, LPCSTR sub_key, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  *result = 0;
  std::vector<std::string> parts;
  if (!SplitSubKey(sub_key, &parts)) return ERROR_BAD_PATHNAME;
  // Reading takes no folder lock: the file is replaced atomically, so a read sees either the old
  // file or the new one whole.
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  KeyHandle where;
  RegNode* node = nullptr;
  LONG error = Resolve(registry, key, &node, &where);
  if (error != ERROR_SUCCESS) return error;
  for (const std::string& part : parts) {
    node = Child(node, part);
    if (node == nullptr) return ERROR_FILE_NOT_FOUND;
    where.path.push_back(node->name);
  }
  HKEY issued = Issue(where);
  if (issued == 0) return ERROR_NOT_ENOUGH_MEMORY;
  *result = issued;
  return ERROR_SUCCESS;
}

// Runs change on the node of key under the write lock and saves when it
// answers ERROR_SUCCESS and changed something.
template <typename Change>
LONG Modify(HKEY key, Change change) {
  std::lock_guard<std::mutex> guard(g_mutex);
  FolderLock lock;
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, key, &node);
  if (error != ERROR_SUCCESS) return error;
  bool changed = false;
  error = change(node, &changed);
  // Without a change there is no write, so the file and its time stay as they are and other
  // processes need not reload.
  if (error != ERROR_SUCCESS || !changed) return error;
  error = Save(registry);
  // The tree already holds the change that could not be written. Clearing loaded makes the next
  // Refresh go back to what the file holds.
  if (error != ERROR_SUCCESS) registry.loaded = false;
  return error;
}

}  // namespace

LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD /*Reserved*/, LPSTR /*lpClass*/,
                    DWORD /*dwOptions*/, REGSAM /*samDesired*/,
                    LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/, PHKEY phkResult,
                    LPDWORD lpdwDisposition) {
  return CreateKey(hKey, lpSubKey, phkResult, lpdwDisposition);
}

LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  // No new handle is issued here, so closing the result also closes hKey. With a null phkResult
  // the call falls through to CreateKey, which refuses it.
  if (phkResult != nullptr && (lpSubKey == nullptr || lpSubKey[0] == '\0')) {
    // The documented answer: the handle that was passed in.
    std::lock_guard<std::mutex> guard(g_mutex);
    Registry& registry = State();
    Refresh(registry);
    RegNode* node = nullptr;
    LONG error = Resolve(registry, hKey, &node);
    if (error != ERROR_SUCCESS) return error;
    *phkResult = hKey;
    return ERROR_SUCCESS;
  }
  return CreateKey(hKey, lpSubKey, phkResult, nullptr);
}

namespace {

// The performance counters' English titles, which the system always has:
// given when a program opens their key and they are missing.
void ProvidePerflibTitles(HKEY hKey, LPCSTR lpSubKey) {
  static const char kPerflib[] = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Perflib\\009";
  // Only this exact path from the HKEY_LOCAL_MACHINE root matches, in any letter case; opening the
  // key in steps through a parent handle does not add the titles.
  if (hKey != HKEY_LOCAL_MACHINE || lpSubKey == nullptr || strcasecmp(lpSubKey, kPerflib) != 0) return;
  HKEY key = 0;
  if (RegCreateKeyEx(HKEY_LOCAL_MACHINE, kPerflib, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
      ERROR_SUCCESS) {
    return;
  }
  // Asks only whether the value exists. Titles already stored are kept, and other errors, such as
  // a damaged file, lead to no write.
  if (RegQueryValueEx(key, "Counters", nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND) {
    std::string titles = voka::PerfCounterTitles();
    RegSetValueEx(key, "Counters", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(titles.data()),
                  static_cast<DWORD>(titles.size()));
  }
  RegCloseKey(key);
}

}  // namespace

LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD /*ulOptions*/, REGSAM /*samDesired*/,
                  PHKEY phkResult) {
  // Runs before OpenKey and without g_mutex, because it goes through the public calls, which lock
  // it themselves. Its own failures are ignored; OpenKey then gives the answer.
  ProvidePerflibTitles(hKey, lpSubKey);
  return OpenKey(hKey, lpSubKey, phkResult);
}

LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
  if (phkResult != nullptr && (lpSubKey == nullptr || lpSubKey[0] == '\0')) {
    return RegCreateKey(hKey, nullptr, phkResult);
  }
  ProvidePerflibTitles(hKey, lpSubKey);
  return OpenKey(hKey, lpSubKey, phkResult);
}

LONG RegCloseKey(HKEY hKey) {
  // Predefined keys have no entry in the handle table, so closing them succeeds and does nothing;
  // they can be used afterwards.
  if (PredefinedRoot(hKey) >= 0 || hKey == HKEY_PERFORMANCE_DATA) return ERROR_SUCCESS;
  std::lock_guard<std::mutex> guard(g_mutex);
  return Handles().Free(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY hKey) {
  std::lock_guard<std::mutex> guard(g_mutex);
  KeyHandle where;
  // There is nothing to write, since each change is saved before its call returns. Only the handle
  // is checked, so a handle to a deleted key still succeeds.
  return Describe(hKey, &where);
}

LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD /*Reserved*/, DWORD dwType,
                   const BYTE* lpData, DWORD cbData) {
  if (lpData == nullptr && cbData > 0) return ERROR_INVALID_PARAMETER;
  std::string name = lpValueName == nullptr ? std::string() : std::string(lpValueName);
  if (name.size() > 16383) return ERROR_INVALID_PARAMETER;
  std::string data(reinterpret_cast<const char*>(lpData), lpData == nullptr ? 0 : cbData);
  return Modify(hKey, [&](RegNode* node, bool* changed) {
    RegValue* value = FindValue(node, name.c_str());
    if (value == nullptr) {
      node->values.push_back(RegValue{name, dwType, data});
      *changed = true;
    } else if (value->type != dwType || value->data != data) {
      value->type = dwType;
      value->data = data;
      *changed = true;
    }
    return ERROR_SUCCESS;
  });
}

LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD /*cbData*/) {
  if (dwType != REG_SZ || lpData == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY target = 0;
  LONG error = CreateKey(hKey, lpSubKey, &target, nullptr);
  if (error != ERROR_SUCCESS) return error;
  // The length comes from the string and not from the caller's count, and includes the NUL: "abc"
  // stores 4 bytes. CreateKey and this call lock separately, so the key may be saved first and the
  // value in a second write.
  error = RegSetValueEx(target, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(lpData),
                        static_cast<DWORD>(strlen(lpData) + 1));
  RegCloseKey(target);
  return error;
}

LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD /*lpReserved*/, LPDWORD lpType,
                     LPBYTE lpData, LPDWORD lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  // Performance data does not come from the tree, so it is answered before the lock and even while
  // the registry file is damaged.
  if (hKey == HKEY_PERFORMANCE_DATA) return voka::PerfQueryValue(lpValueName, lpType, lpData, lpcbData);
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node);
  if (error != ERROR_SUCCESS) return error;
  RegValue* value = FindValue(node, lpValueName);
  if (value == nullptr) return ERROR_FILE_NOT_FOUND;
  if (lpType != nullptr) *lpType = value->type;
  return CopyData(value->data, lpData, lpcbData);
}

LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, LONG* lpcbData) {
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> parts;
  if (!SplitSubKey(lpSubKey, &parts)) return ERROR_BAD_PATHNAME;
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node);
  if (error != ERROR_SUCCESS) return error;
  for (const std::string& part : parts) {
    node = Child(node, part);
    if (node == nullptr) return ERROR_FILE_NOT_FOUND;
  }
  // A key without an unnamed value answers an empty string.
  RegValue* value = FindValue(node, nullptr);
  std::string data = value == nullptr ? std::string(1, '\0') : value->data;
  // The answer always ends in a NUL, even if the value was stored without one: the two bytes "Hi"
  // are returned as three. The stored value itself is not changed.
  if (data.empty() || data.back() != '\0') data += '\0';
  if (lpcbData == nullptr) return ERROR_SUCCESS;
  // A negative size counts as no room, since converting it to DWORD would turn it into a huge one.
  DWORD size = *lpcbData < 0 ? 0 : static_cast<DWORD>(*lpcbData);
  error = CopyData(data, reinterpret_cast<LPBYTE>(lpData), &size);
  *lpcbData = static_cast<LONG>(size);
  return error;
}

LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey) {
  if (lpSubKey == nullptr) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> parts;
  if (!SplitSubKey(lpSubKey, &parts)) return ERROR_BAD_PATHNAME;
  std::lock_guard<std::mutex> guard(g_mutex);
  FolderLock lock;
  Registry& registry = State();
  Refresh(registry);
  KeyHandle where;
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node, &where);
  if (error != ERROR_SUCCESS) return error;
  // The handle's path and the subkey are joined, so an empty subkey deletes the key of the handle
  // itself. The joined path is empty only when a predefined root is named with no subkey.
  for (const std::string& part : parts) where.path.push_back(part);
  if (where.path.empty()) return ERROR_ACCESS_DENIED;  // a root stays
  std::string last = where.path.back();
  where.path.pop_back();
  RegNode* parent = Walk(registry, where);
  RegNode* target = parent == nullptr ? nullptr : Child(parent, last);
  if (target == nullptr) return ERROR_FILE_NOT_FOUND;
  // A key with subkeys is refused, so callers must delete from the leaves up. Its values go with
  // it, and handles still open to it answer ERROR_KEY_DELETED from then on.
  if (!target->children.empty()) return ERROR_ACCESS_DENIED;
  parent->children.erase(std::find_if(parent->children.begin(), parent->children.end(),
                                      [&](const std::unique_ptr<RegNode>& c) { return c.get() == target; }));
  error = Save(registry);
  if (error != ERROR_SUCCESS) registry.loaded = false;
  return error;
}

LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName) {
  return Modify(hKey, [&](RegNode* node, bool* changed) {
    RegValue* value = FindValue(node, lpValueName);
    if (value == nullptr) return ERROR_FILE_NOT_FOUND;
    // The values lie side by side in the vector, so the distance from its first element is the
    // index to erase. Later values move down by one, which matters to a caller that deletes while
    // enumerating.
    node->values.erase(node->values.begin() + (value - node->values.data()));
    *changed = true;
    return ERROR_SUCCESS;
  });
}

LONG RegEnumKeyEx(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD /*lpReserved*/,
                  LPSTR lpClass, LPDWORD lpcchClass, LPFILETIME lpftLastWriteTime) {
  if (lpName == nullptr || lpcchName == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node);
  if (error != ERROR_SUCCESS) return error;
  // The index counts the current sorted children. Deleting child 0 turns child 1 into child 0, so
  // a loop that deletes as it goes must ask for 0 again or run from the end.
  if (dwIndex >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  error = CopyName(node->children[dwIndex]->name, lpName, lpcchName);
  if (error != ERROR_SUCCESS) return error;
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = '\0';
  if (lpcchClass != nullptr) *lpcchClass = 0;
  // Keys carry no time of their own; the time of the whole registry file is given for each of
  // them.
  if (lpftLastWriteTime != nullptr) voka::files::ToFileTime(registry.mtime, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
  // The size is a local copy, so the caller does not learn the name's length.
  DWORD size = cchName;
  return RegEnumKeyEx(hKey, dwIndex, lpName, &size, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName,
                  LPDWORD /*lpReserved*/, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
  if (lpValueName == nullptr || lpcchValueName == nullptr) return ERROR_INVALID_PARAMETER;
  if (lpData != nullptr && lpcbData == nullptr) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node);
  if (error != ERROR_SUCCESS) return error;
  if (dwIndex >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const RegValue& value = node->values[dwIndex];
  error = CopyName(value.name, lpValueName, lpcchValueName);
  if (error != ERROR_SUCCESS) return error;
  if (lpType != nullptr) *lpType = value.type;
  // Name, name length and type are already written if this answers ERROR_MORE_DATA. The name size
  // then no longer counts the NUL, so a caller must restore it before trying again: "Count" left
  // it at 5, and CopyName needs 6.
  return CopyData(value.data, lpData, lpcbData);
}

LONG RegQueryInfoKey(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD /*lpReserved*/,
                     LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                     LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                     LPDWORD lpcbSecurityDescriptor, LPFILETIME lpftLastWriteTime) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  RegNode* node = nullptr;
  LONG error = Resolve(registry, hKey, &node);
  if (error != ERROR_SUCCESS) return error;
  if (lpClass != nullptr && lpcchClass != nullptr && *lpcchClass > 0) lpClass[0] = '\0';
  if (lpcchClass != nullptr) *lpcchClass = 0;
  DWORD max_key = 0;
  for (const auto& child : node->children) max_key = std::max<DWORD>(max_key, static_cast<DWORD>(child->name.size()));
  DWORD max_name = 0;
  DWORD max_data = 0;
  for (const RegValue& value : node->values) {
    // Name lengths leave out the NUL, so a buffer for RegEnumValue or RegEnumKeyEx needs one more
    // than the maximum reported. Data lengths are the stored bytes, with a NUL only if one was
    // stored.
    max_name = std::max<DWORD>(max_name, static_cast<DWORD>(value.name.size()));
    max_data = std::max<DWORD>(max_data, static_cast<DWORD>(value.data.size()));
  }
  if (lpcSubKeys != nullptr) *lpcSubKeys = static_cast<DWORD>(node->children.size());
  if (lpcbMaxSubKeyLen != nullptr) *lpcbMaxSubKeyLen = max_key;
  if (lpcbMaxClassLen != nullptr) *lpcbMaxClassLen = 0;
  if (lpcValues != nullptr) *lpcValues = static_cast<DWORD>(node->values.size());
  if (lpcbMaxValueNameLen != nullptr) *lpcbMaxValueNameLen = max_name;
  if (lpcbMaxValueLen != nullptr) *lpcbMaxValueLen = max_data;
  if (lpcbSecurityDescriptor != nullptr) *lpcbSecurityDescriptor = 0;
  if (lpftLastWriteTime != nullptr) voka::files::ToFileTime(registry.mtime, lpftLastWriteTime);
  return ERROR_SUCCESS;
}

size_t VokaRegistryOpenKeyCount() { return Handles().Count(); }

LONG VokaRegistryFileError(std::string* path, std::string* reason) {
  std::lock_guard<std::mutex> guard(g_mutex);
  Registry& registry = State();
  Refresh(registry);
  if (path != nullptr) *path = registry.path;
  if (reason != nullptr) reason->clear();
  // Damage takes precedence over a failed write and leaves the reason empty. Otherwise the result
  // of the last Save is given, which stays ERROR_SUCCESS if nothing has been written yet.
  if (registry.damaged) return ERROR_BADDB;
  if (reason != nullptr) *reason = registry.writeReason;
  return registry.lastWrite;
}
