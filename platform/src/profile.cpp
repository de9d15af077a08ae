// The profile and private INI files. Each call looks at the file afresh, so
// changes by other processes are seen at once; each write rewrites the whole
// file atomically while holding a lock on its folder. A file unchanged on
// disk since it was last parsed is not parsed again (see ParsedFileCache).
#include "platform/profile.h"

#include "platform/atomic_file.h"
#include "platform/charset.h"
#include "platform/errors.h"
#include "platform/src/file_internal.h"
#include "platform/voka_home.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unordered_map>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t kMaxIniBytes = 16u * 1024u * 1024u;

enum class LineKind { Blank, Comment, Entry };

struct IniLine {
  LineKind kind = LineKind::Blank;
  std::string raw;    // the line as read (without its line end)
  std::string key;    // Entry: the name, blanks around it removed
  std::string value;  // Entry: the text after '=', blanks around it removed
  bool has_equals = false;
  bool dirty = false;  // rewritten from key and value when saved
};

struct IniSection {
  bool has_header = false;  // false only for the lines before any section
  std::string name;
  std::string header_raw;
  std::vector<IniLine> lines;
};

struct IniFile {
  std::vector<IniSection> sections;
  bool crlf = false;
};

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string& a, const char* b) { return lstrcmpiA(a.c_str(), b) == 0; }

IniFile Parse(const std::string& text) {
  IniFile file;
  file.sections.emplace_back();  // the lines before the first section
  size_t pos = 0;
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) pos = 3;
  bool first_line = true;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      if (first_line) file.crlf = true;
    }
    first_line = false;
    std::string trimmed = Trim(line);
    if (!trimmed.empty() && trimmed[0] == '[') {
      IniSection section;
      section.has_header = true;
      size_t close = trimmed.find(']');
      section.name = Trim(trimmed.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      section.header_raw = line;
      file.sections.push_back(std::move(section));
      continue;
    }
    IniLine entry;
    entry.raw = line;
    if (trimmed.empty()) {
      entry.kind = LineKind::Blank;
    } else if (trimmed[0] == ';') {
      entry.kind = LineKind::Comment;
    } else {
      entry.kind = LineKind::Entry;
      size_t equals = trimmed.find('=');
      entry.has_equals = equals != std::string::npos;
      entry.key = Trim(trimmed.substr(0, equals));
      if (entry.has_equals) entry.value = Trim(trimmed.substr(equals + 1));
    }
    file.sections.back().lines.push_back(std::move(entry));
  }
  return file;
}

std::string Serialize(const IniFile& file) {
  const char* eol = file.crlf ? "\r\n" : "\n";
  std::string out;
  for (const IniSection& section : file.sections) {
    if (section.has_header) {
      out += section.header_raw.empty() ? "[" + section.name + "]" : section.header_raw;
      out += eol;
    }
    for (const IniLine& line : section.lines) {
      if (line.dirty) {
        out += line.key;
        if (line.has_equals) out += "=" + line.value;
      } else {
        out += line.raw;
      }
      out += eol;
    }
  }
  return out;
}

const IniSection* FindSection(const IniFile& file, const char* name) {
  for (const IniSection& section : file.sections) {
    if (section.has_header && SameName(section.name, name)) return &section;
  }
  return nullptr;
}

const IniLine* FindKey(const IniSection& section, const char* key) {
  for (const IniLine& line : section.lines) {
    if (line.kind == LineKind::Entry && SameName(line.key, key)) return &line;
  }
  return nullptr;
}

IniSection* FindSection(IniFile& file, const char* name) {
  for (IniSection& section : file.sections) {
    if (section.has_header && SameName(section.name, name)) return &section;
  }
  return nullptr;
}

IniLine* FindKey(IniSection& section, const char* key) {
  for (IniLine& line : section.lines) {
    if (line.kind == LineKind::Entry && SameName(line.key, key)) return &line;
  }
  return nullptr;
}

// Where a profile file lives: a bare name in the Windows directory, any
// other name through the path layer; no name is the profile itself.
std::string ProfilePath(LPCSTR file_name) {
  if (file_name == nullptr || file_name[0] == '\0') return voka::files::HostPath(VokaWinIniPath().c_str());
  if (strpbrk(file_name, "/\\:") == nullptr) {
    return voka::files::HostPath((VokaWindowsDir() + "/" + file_name).c_str());
  }
  return voka::files::HostPath(file_name);
}

// What identifies one version of a file on disk. An atomic replace gives a
// new inode; an edit in place changes the size or the times.
struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  struct timespec mtime = {};
  struct timespec ctime = {};
};

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.dev = st.st_dev;
  stamp.ino = st.st_ino;
  stamp.size = st.st_size;
  stamp.mtime = st.st_mtim;
  stamp.ctime = st.st_ctim;
  return stamp;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.dev == b.dev && a.ino == b.ino && a.size == b.size && SameTime(a.mtime, b.mtime) &&
         SameTime(a.ctime, b.ctime);
}

// File times advance in clock ticks of some milliseconds, so a file changed
// twice within one tick can keep its stamp. A stamp is trusted only when the
// text behind it was read well after the file's last change; until then the
// text is read and compared.
constexpr long long kSettleNs = 200LL * 1000 * 1000;

long long Nanoseconds(const struct timespec& t) {
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

bool SettledAt(const FileStamp& stamp, const struct timespec& read_time) {
  long long newest = Nanoseconds(stamp.mtime) > Nanoseconds(stamp.ctime) ? Nanoseconds(stamp.mtime)
                                                                          : Nanoseconds(stamp.ctime);
  return Nanoseconds(read_time) - newest > kSettleNs;
}

// Reads a file and its stamp through one open descriptor, so the two belong
// together. False with errno set when it cannot be opened or read.
bool ReadStamped(const std::string& path, std::string* text, FileStamp* stamp) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0;
  if (ok && (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxIniBytes)) {
    errno = S_ISREG(st.st_mode) ? EFBIG : EISDIR;
    ok = false;
  }
  text->clear();
  char chunk[65536];
  while (ok) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    text->append(chunk, static_cast<size_t>(n));
    if (text->size() > kMaxIniBytes) {
      errno = EFBIG;
      ok = false;
    }
  }
  int saved = errno;
  close(fd);
  errno = saved;
  if (ok) *stamp = StampOf(st);
  return ok;
}

// The parsed files of this process, by path. The list fill of the add-in
// manager reads one INI file hundreds of times; parsing it again each time
// was most of its cost.
class ParsedFileCache {
 public:
  // The file's parse; *readable is false when it exists but cannot be read.
  std::shared_ptr<const IniFile> Load(const std::string& path, bool* readable) {
    *readable = true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
      std::lock_guard<std::mutex> guard(mutex_);
      auto it = entries_.find(path);
      if (it != entries_.end() && it->second.settled && SameStamp(it->second.stamp, StampOf(st))) {
        return it->second.file;
      }
    }
    std::string text;
    FileStamp stamp;
    if (!ReadStamped(path, &text, &stamp)) {
      *readable = errno == ENOENT;
      std::lock_guard<std::mutex> guard(mutex_);
      entries_.erase(path);
      return std::make_shared<const IniFile>(Parse(std::string()));
    }
    return Store(path, text, stamp);
  }

  // After a write: the text now on disk, so the next read need not parse it.
  void Written(const std::string& path, const std::string& text) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) {
      std::lock_guard<std::mutex> guard(mutex_);
      entries_.erase(path);
      return;
    }
    Store(path, text, StampOf(st));
  }

 private:
  struct Entry {
    FileStamp stamp;
    bool settled = false;
    std::string text;
    std::shared_ptr<const IniFile> file;
  };

  std::shared_ptr<const IniFile> Store(const std::string& path, const std::string& text,
                                       const FileStamp& stamp) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    std::lock_guard<std::mutex> guard(mutex_);
    auto it = entries_.find(path);
    if (it == entries_.end()) {
      if (entries_.size() >= kMaxFiles) entries_.clear();
      it = entries_.emplace(path, Entry()).first;
    }
    Entry& entry = it->second;
    if (entry.file == nullptr || entry.text != text) {
      entry.text = text;
      entry.file = std::make_shared<const IniFile>(Parse(text));
    }
    entry.stamp = stamp;
    entry.settled = SettledAt(stamp, now);
    return entry.file;
  }

  static constexpr size_t kMaxFiles = 32;
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
};

ParsedFileCache& Cache() {
  static ParsedFileCache* cache = new ParsedFileCache();  // lives to the end of the process
  return *cache;
}

// Reads the file; a missing one is empty. False when it exists but cannot be
// read (so that a write never replaces what it could not see).
bool Load(const std::string& path, IniFile* file) {
  bool readable = true;
  *file = *Cache().Load(path, &readable);
  return readable;
}

std::shared_ptr<const IniFile> LoadForReading(LPCSTR file_name) {
  bool readable = true;
  return Cache().Load(ProfilePath(file_name), &readable);
}

std::mutex g_write_mutex;

// Serialises writers of files in one folder, across processes too.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// Loads, lets edit change the file, and saves it when edit answers true.
template <typename Edit>
BOOL Modify(LPCSTR file_name, Edit edit) {
  std::string path = ProfilePath(file_name);
  std::lock_guard<std::mutex> guard(g_write_mutex);
  FolderLock lock(voka::files::DirectoryOf(path));
  IniFile file;
  if (!Load(path, &file)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (!edit(file)) return TRUE;
  std::string text = Serialize(file);
  if (!voka::WriteFileAtomically(path, text)) {
    voka::files::SetLastErrorForMissing(path, errno);
    return FALSE;
  }
  Cache().Written(path, text);
  return TRUE;
}

DWORD CopySingle(const std::string& text, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

DWORD CopyList(const std::vector<std::string>& items, LPSTR buffer, DWORD size) {
  if (buffer == nullptr || size == 0) return 0;
  if (size == 1) {
    buffer[0] = '\0';
    return 0;
  }
  std::string joined;
  for (const std::string& item : items) {
    joined += item;
    joined += '\0';
  }
  if (joined.size() + 1 <= size) {
    memcpy(buffer, joined.data(), joined.size());
    buffer[joined.size()] = '\0';
    if (joined.empty()) buffer[1] = '\0';
    return static_cast<DWORD>(joined.size());
  }
  memcpy(buffer, joined.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// A value as read: one pair of matching quotes around it is removed.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

std::string DefaultText(LPCSTR value) {
  std::string text = value == nullptr ? std::string() : std::string(value);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

void AddUnique(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& known : names) {
    if (lstrcmpiA(known.c_str(), name.c_str()) == 0) return;
  }
  names.push_back(name);
}

std::vector<std::string> SectionNames(const IniFile& file) {
  std::vector<std::string> names;
  for (const IniSection& section : file.sections) {
    if (section.has_header) AddUnique(names, section.name);
  }
  return names;
}

IniLine MakeEntry(const std::string& key, const std::string& value, bool has_equals) {
  IniLine line;
  line.kind = LineKind::Entry;
  line.key = key;
  line.value = value;
  line.has_equals = has_equals;
  line.dirty = true;
  return line;
}

IniSection& AddSection(IniFile& file, const char* name) {
  // Keep a blank line between the last section and the new one.
  IniSection& last = file.sections.back();
  bool file_empty = file.sections.size() == 1 && last.lines.empty();
  if (!file_empty && (last.lines.empty() || last.lines.back().kind != LineKind::Blank)) {
    IniLine blank;
    last.lines.push_back(blank);
  }
  IniSection section;
  section.has_header = true;
  section.name = name;
  section.header_raw = "[" + section.name + "]";
  file.sections.push_back(std::move(section));
  return file.sections.back();
}

// Puts a new line after the last entry of the section, before the blank
// lines and comments that separate it from the next one.
void AppendEntry(IniSection& section, IniLine line) {
  size_t at = section.lines.size();
  while (at > 0 && section.lines[at - 1].kind != LineKind::Entry) --at;
  section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

void RemoveSections(IniFile& file, const char* name) {
  for (size_t i = file.sections.size(); i-- > 0;) {
    if (file.sections[i].has_header && SameName(file.sections[i].name, name)) {
      file.sections.erase(file.sections.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
}

// Text that would read back as something else is refused rather than
// written: a line break would start a new key or section, a ']' would end a
// section name early, and a key holding '=' or starting like a comment or a
// section would not be found again.
bool WritableValue(const char* text) { return strpbrk(text, "\r\n") == nullptr; }

bool WritableSection(const char* name) { return strpbrk(name, "\r\n]") == nullptr; }

bool WritableKey(const char* key) {
  std::string trimmed = Trim(key);
  return strpbrk(key, "\r\n=") == nullptr && !trimmed.empty() && trimmed[0] != ';' &&
         trimmed[0] != '[';
}

}  // namespace

DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
  std::shared_ptr<const IniFile> loaded = LoadForReading(lpFileName);
  const IniFile& file = *loaded;
  if (lpAppName == nullptr) return CopyList(SectionNames(file), lpReturnedString, nSize);
  const IniSection* section = FindSection(file, lpAppName);
  if (lpKeyName == nullptr) {
    if (section == nullptr) {
      DWORD n = CopySingle(DefaultText(lpDefault), lpReturnedString, nSize);
      if (lpReturnedString != nullptr && n + 1 < nSize) lpReturnedString[n + 1] = '\0';
      return n;
    }
    std::vector<std::string> keys;
    for (const IniLine& line : section->lines) {
      if (line.kind == LineKind::Entry && !line.key.empty()) AddUnique(keys, line.key);
    }
    return CopyList(keys, lpReturnedString, nSize);
  }
  const IniLine* line = section == nullptr ? nullptr : FindKey(*section, lpKeyName);
  if (line == nullptr) return CopySingle(DefaultText(lpDefault), lpReturnedString, nSize);
  return CopySingle(Unquote(line->value), lpReturnedString, nSize);
}

UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
  if (lpAppName == nullptr || lpKeyName == nullptr) return static_cast<UINT>(nDefault);
  std::shared_ptr<const IniFile> file = LoadForReading(lpFileName);
  const IniSection* section = FindSection(*file, lpAppName);
  const IniLine* line = section == nullptr ? nullptr : FindKey(*section, lpKeyName);
  if (line == nullptr) return static_cast<UINT>(nDefault);
  std::string value = Unquote(line->value);
  if (value.empty()) return static_cast<UINT>(nDefault);
  size_t i = 0;
  while (i < value.size() && IsBlank(value[i])) ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  int64_t number = 0;
  while (i < value.size() && value[i] >= '0' && value[i] <= '9') {
    number = number * 10 + (value[i++] - '0');
    if (number > static_cast<int64_t>(INT32_MAX) + 1) number = static_cast<int64_t>(INT32_MAX) + 1;
  }
  if (negative) number = -number;
  if (number > INT32_MAX) number = INT32_MAX;
  return static_cast<UINT>(static_cast<int32_t>(number));
}

BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName) {
  if (lpAppName == nullptr) {
    SetLastError(lpKeyName == nullptr && lpString == nullptr ? ERROR_SUCCESS
                                                             : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!WritableSection(lpAppName) || (lpKeyName != nullptr && !WritableKey(lpKeyName)) ||
      (lpString != nullptr && !WritableValue(lpString))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return Modify(lpFileName, [&](IniFile& file) {
    if (lpKeyName == nullptr) {
      if (FindSection(file, lpAppName) == nullptr) return false;
      RemoveSections(file, lpAppName);
      return true;
    }
    IniSection* section = FindSection(file, lpAppName);
    if (lpString == nullptr) {
      if (section == nullptr) return false;
      bool removed = false;
      for (size_t i = section->lines.size(); i-- > 0;) {
        IniLine& line = section->lines[i];
        if (line.kind == LineKind::Entry && SameName(line.key, lpKeyName)) {
          section->lines.erase(section->lines.begin() + static_cast<std::ptrdiff_t>(i));
          removed = true;
        }
      }
      return removed;
    }
    if (section == nullptr) section = &AddSection(file, lpAppName);
    IniLine* line = FindKey(*section, lpKeyName);
    if (line != nullptr) {
      if (line->has_equals && line->value == lpString) return false;
      line->value = lpString;
      line->has_equals = true;
      line->dirty = true;
      return true;
    }
    AppendEntry(*section, MakeEntry(lpKeyName, lpString, true));
    return true;
  });
}

DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName) {
  std::vector<std::string> lines;
  if (lpAppName != nullptr) {
    std::shared_ptr<const IniFile> file = LoadForReading(lpFileName);
    if (const IniSection* section = FindSection(*file, lpAppName)) {
      for (const IniLine& line : section->lines) {
        if (line.kind != LineKind::Entry) continue;
        lines.push_back(line.has_equals ? line.key + "=" + line.value : line.key);
      }
    }
  }
  return CopyList(lines, lpReturnedString, nSize);
}

BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
  if (lpAppName == nullptr || !WritableSection(lpAppName)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (const char* p = lpString; p != nullptr && *p != '\0'; p += strlen(p) + 1) {
    const char* equals = strchr(p, '=');
    std::string key = equals == nullptr ? std::string(p) : std::string(p, equals);
    if (!WritableValue(p) || Trim(key).empty() || !WritableKey(Trim(key).c_str())) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
  }
  return Modify(lpFileName, [&](IniFile& file) {
    if (lpString == nullptr) {
      if (FindSection(file, lpAppName) == nullptr) return false;
      RemoveSections(file, lpAppName);
      return true;
    }
    std::vector<IniLine> entries;
    for (const char* p = lpString; *p != '\0'; p += strlen(p) + 1) {
      std::string text = p;
      size_t equals = text.find('=');
      if (equals == std::string::npos) {
        entries.push_back(MakeEntry(Trim(text), std::string(), false));
      } else {
        entries.push_back(
            MakeEntry(Trim(text.substr(0, equals)), Trim(text.substr(equals + 1)), true));
      }
    }
    IniSection* section = FindSection(file, lpAppName);
    if (section == nullptr) {
      section = &AddSection(file, lpAppName);
    } else {
      // Keep the blank lines that part it from the next section.
      std::vector<IniLine> tail;
      while (!section->lines.empty() && section->lines.back().kind == LineKind::Blank) {
        tail.insert(tail.begin(), section->lines.back());
        section->lines.pop_back();
      }
      section->lines = std::move(tail);
    }
    section->lines.insert(section->lines.begin(), entries.begin(), entries.end());
    return true;
  });
}

DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
  std::shared_ptr<const IniFile> file = LoadForReading(lpFileName);
  return CopyList(SectionNames(*file), lpszReturnBuffer, nSize);
}

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                       LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileString(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                 nullptr);
}

UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
  return GetPrivateProfileInt(lpAppName, lpKeyName, nDefault, nullptr);
}

BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
  return WritePrivateProfileString(lpAppName, lpKeyName, lpString, nullptr);
}

DWORD GetProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize) {
  return GetPrivateProfileSection(lpAppName, lpReturnedString, nSize, nullptr);
}

BOOL WriteProfileSection(LPCSTR lpAppName, LPCSTR lpString) {
  return WritePrivateProfileSection(lpAppName, lpString, nullptr);
}
