/*
 * Turns the text of an install information file into an InstallInfo in a single pass. A line is
 * trimmed and compared first with the section headers, then with the known keys; what is left goes
 * to the list of the section that is open. That open section is the only parsing state carried
 * from line to line. File entries pass one common check on their way into a list, and the install
 * later splits them with the same SplitFileEntry, so both see the same name.
 */
#include "addins/vokaaim/inf_reader.h"

#include "platform/files.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

namespace vokaaim {
namespace {

// The longest line the reader takes at once; the rest of a longer line is
// read as a line of its own.
constexpr size_t kLineMax = 254;

enum class Section { kNone, kSupport, kShared, kConfig, kDelete };

// The cast matters: isspace is undefined for a negative char, which bytes above 127 can be.
bool IsWhite(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsWhite(s[b])) ++b;
  while (e > b && IsWhite(s[e - 1])) --e;
  return s.substr(b, e - b);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Reads leading digits and ignores what follows: "12abc" gives 12, "abc" gives 0. A number too
// large for long stays at the limit. errno is cleared first because strtol sets it on overflow but
// does not reset it.
long Decimal(const std::string& value) {
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(value.c_str(), &end, 10);
  if (end == value.c_str()) return 0;
  if (errno == ERANGE) return n < 0 ? LONG_MIN : LONG_MAX;
  return n;
}

// "A:\kit\a.b.inf" gives "a.b": only the last dot ends the stem.
std::string FileStem(const std::string& path) {
  size_t slash = path.find_last_of("/\\:");
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// The physical lines of the text, each cut into pieces of kLineMax.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string line = text.substr(pos, end - pos);
    // A NUL ends the text of a line as it would in a C string.
    size_t nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    if (line.empty()) out.emplace_back();
    // A line of 300 characters becomes pieces of 254 and 46, and the second is then parsed as if
    // it stood alone. A carriage return left at a line's end is trimmed by ReadInstallInfo.
    for (size_t at = 0; at < line.size(); at += kLineMax) out.push_back(line.substr(at, kLineMax));
    pos = nl == std::string::npos ? text.size() : nl + 1;
  }
  return out;
}

bool Flag(const std::string& value) { return Upper(value) == "TRUE"; }

}  // namespace

bool IsBareFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string::npos;
}

bool IsReservedAddInId(const std::string& id) {
  static const char* const kOwn[] = {"Installer", "SupportFiles", "SharedFiles", "ConfigEntries", "DeleteFiles"};
  for (const char* own : kOwn)
    if (strcasecmp(id.c_str(), own) == 0) return true;
  // The ten characters include the blank, so "VOKA/Draw Tools" is refused while "VOKA/Drawing" is
  // not.
  if (strncasecmp(id.c_str(), "VOKA/Draw ", 10) == 0 || strncasecmp(id.c_str(), "VOKA/Base ", 10) == 0) return true;
  // A bracket would end or open a section header in the profile file.
  return id.find_first_of("[]") != std::string::npos;
}

bool SplitFileEntry(const std::string& entry, std::string* name, std::string* destination) {
  // Only the first "=" splits, so a destination may contain more of them. An empty destination is
  // valid, and without any "=" the outputs are not written.
  size_t eq = entry.find('=');
  if (eq == std::string::npos) return false;
  *name = Trim(entry.substr(0, eq));
  *destination = Trim(entry.substr(eq + 1));
  return true;
}

InstallInfo ReadInstallInfo(const std::string& text, const std::string& infFileName) {
  InstallInfo info;
  Section section = Section::kNone;
  // Used for section lines and for the entries made from READMEFILE and INSTALLINFFILE, so those
  // names must be bare file names too.
  auto addFile = [&info](std::vector<std::string>& list, const std::string& entry) {
    std::string name, destination;
    // An entry without "=" stays (the install skips it); a name that is a
    // path never reaches a copy or a delete.
    if (SplitFileEntry(entry, &name, &destination) && !IsBareFileName(name)) {
      ++info.droppedEntries;
      return;
    }
    list.push_back(entry);
  };
  for (const std::string& raw : Lines(text)) {
    std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    size_t eq = line.find('=');
    // Upper case serves the comparison only; value and line keep their letters. Without "=" the
    // whole line is the key, which is how section headers are matched.
    std::string key = Upper(Trim(eq == std::string::npos ? line : line.substr(0, eq)));
    std::string value = eq == std::string::npos ? std::string() : Trim(line.substr(eq + 1));

    if (key == "[SUPPORT FILES]") { section = Section::kSupport; continue; }
    if (key == "[SHARED FILES]") { section = Section::kShared; continue; }
    if (key == "[DEFAULT CONFIGURATION]") { section = Section::kConfig; continue; }
    if (key == "[DELETE FILES]") { section = Section::kDelete; continue; }

    // Known keys are tried before the open section: "Size=5" below [DEFAULT CONFIGURATION] sets
    // info.size and is not kept as a configuration entry. MACMEMORY is accepted and ignored, so
    // that it does not count as unknown.
    bool header = true;
    if (key == "ID") {
      info.id = value;
    } else if (key == "NAME") {
      info.name = value;
    } else if (key == "PROGRAM") {
      info.program = value;
    } else if (key == "READMEFILE") {
      info.readMeFile = value;
      // The added "=" gives the entry an empty destination, which the install takes as the install
      // directory.
      if (!value.empty()) addFile(info.supportFiles, value + "=");
    } else if (key == "ADDINSET") {
      info.addInSet = value;
    } else if (key == "VERSION") {
      info.version = Decimal(value);
    } else if (key == "SIZE") {
      info.size = Decimal(value);
    } else if (key == "MACMEMORY") {
    } else if (key == "VERSIONCHECK") {
      info.versionCheck = Flag(value);
    } else if (key == "ABOUTCALLBACK") {
      info.aboutCallback = Flag(value);
    } else if (key == "CONFIGCALLBACK") {
      info.configCallback = Flag(value);
    } else if (key == "DISABLECALLBACK") {
      info.disableCallback = Flag(value);
    } else if (key == "INSTALLINFFILE") {
      info.infCopy = Flag(value) ? FileStem(infFileName) + ".inf" : std::string();
      if (!info.infCopy.empty()) addFile(info.supportFiles, info.infCopy + "=");
    } else if (key == "ENVIRONMENT") {
      // Any other value leaves both flags as they are, so a file that names neither host suits
      // both.
      std::string env = Upper(value);
      if (env == "VOKA/BASE") info.needsBase = true;
      if (env == "VOKA/DRAW") info.needsDraw = true;
    } else {
      header = false;
    }
    if (header) {
      // A known key also closes the open section; entries after it need a new section header.
      section = Section::kNone;
      continue;
    }
    switch (section) {
      case Section::kSupport: addFile(info.supportFiles, line); break;
      case Section::kShared: addFile(info.sharedFiles, line); break;
      case Section::kDelete: addFile(info.deleteFiles, line); break;
      case Section::kConfig: {
        // The key is written into the add-in's section: one that would
        // read back as a comment or a section header is dropped.
        std::string configKey = eq == std::string::npos ? std::string() : line.substr(0, eq);
        std::string trimmed = Trim(configKey);
        // A line without "=" is not dropped here; the install passes over it when it writes the
        // configuration.
        if (eq != std::string::npos && (trimmed.empty() || trimmed[0] == '[' || trimmed[0] == ';')) {
          ++info.droppedEntries;
        } else {
          info.configEntries.push_back(line);
        }
        break;
      }
      case Section::kNone: info.unrecognisedToken = true; break;
    }
  }
  // Judged after the loop, because a later ID line replaces an earlier one.
  info.idRefused = IsReservedAddInId(info.id);
  return info;
}

bool ReadInstallInfoFile(const std::string& path, InstallInfo* info) {
  // The path is the suite's (drive letters, backslashes).
  FILE* f = std::fopen(VokaHostPath(path.c_str()).c_str(), "rb");
  // On failure *info is not touched.
  if (f == nullptr) return false;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  *info = ReadInstallInfo(text, path);
  return true;
}

}  // namespace vokaaim
