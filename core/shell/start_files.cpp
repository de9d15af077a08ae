// The start-file list: command-line words joined into the names of files
// that exist, in command-line order.
#include "core/shell/start_files.h"

#include "core/files/directories.h"
#include "core/files/resource_strings.h"
#include "core/shell/shell_services.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// Counts files, not table slots. The table starts with ten slots and grows by threes, so its own
// slot count does not tell how many files were found.
int32_t g_count = 0;
QELSTable g_list = 0;

// Splits on blanks only, so tabs and quotes stay inside a word. Runs of blanks give no empty
// words, and the parser joins words again with a single blank.
std::vector<std::string> Words(const char* line) {
  std::vector<std::string> words;
  std::string word;
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *p;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// The absolute form of a name; empty when it would be too long.
std::string FullPath(const std::string& name) {
  std::string host = VokaTranslatePath(name.c_str());
  if (host.empty()) return host;
  if (host[0] != '/') {
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd) == nullptr) return std::string();
    host = std::string(cwd) + "/" + host;
  }
  // The limit covers the whole absolute path, current directory included: 260 characters pass, 261
  // give the empty string, which makes the parser stop lengthening that name.
  if (host.size() > static_cast<size_t>(kQELStartNameMax)) return std::string();
  return host;
}

// A directory fails the regular-file test, so a folder on the command line never counts as a start
// file.
bool IsReadableFile(const std::string& path) {
  std::string host = VokaHostPath(path.c_str());
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(host.c_str(), R_OK) == 0;
}

// Needs an absolute path, as FullPath returns. "/docs/a.b.skc" is stored as "/docs/", "a.b.skc"
// and ".skc"; the third file takes slots 7 to 9.
void Append(const std::string& path) {
  size_t slash = path.find_last_of('/');
  std::string dir = path.substr(0, slash + 1);
  std::string name = path.substr(slash + 1);
  size_t dot = name.find_last_of('.');
  std::string ext = dot == std::string::npos ? std::string() : name.substr(dot);
  // By slot, so that an empty extension keeps its place.
  int32_t first = g_count * kQELStartFileStrings + 1;
  QELSetSTableString(&g_list, first, dir.c_str());
  QELSetSTableString(&g_list, first + 1, name.c_str());
  QELSetSTableString(&g_list, first + 2, ext.c_str());
  ++g_count;
}

}  // namespace

int32_t qelParseStartFileList(const char* command_line) {
  // Frees the list of the previous parse, so a handle taken earlier from QELGetStartFileRef is
  // dead from here on.
  QELDisposStartFileRef(g_list);
  g_list = QELCreateSTable(10);
  if (command_line == nullptr) return 0;
  std::vector<std::string> words = Words(command_line);
  // Dropped before the word limit is applied, so the switch does not use up one of the ten words.
  if (!words.empty() && strcasestr(words[0].c_str(), "Embedding") != nullptr) {
    words.erase(words.begin());
  }
  if (words.size() > static_cast<size_t>(kQELStartWordsMax)) words.resize(kQELStartWordsMax);
  size_t i = 0;
  while (i < words.size()) {
    std::string joined;
    size_t used = 0;
    // Tries the shortest name first and adds one word at a time. For "/d/two words.skc" it tests
    // "/d/two", then "/d/two words.skc", and consumes both words. If "/d/two" were a file it would
    // win, and the search would go on at "words.skc".
    for (size_t j = i; j < words.size(); ++j) {
      joined += (j == i ? "" : " ") + words[j];
      std::string full = FullPath(joined);
      if (full.empty()) break;
      if (IsReadableFile(full)) {
        Append(full);
        used = j - i + 1;
        break;
      }
    }
    // When no name starts at this word, only this word is skipped, so the following ones still get
    // their turn as a first word.
    i += used > 0 ? used : 1;
  }
  return g_count;
}

int32_t QELGetStartFileCount(QELEvent*) { return g_count; }

QELSTable QELGetStartFileRef(QELEvent*) { return g_list; }

int32_t QELFileTypeOfExtension(const char* extension) {
  if (extension == nullptr || extension[0] == '\0') return kFileTypeAll;
  for (int32_t id = 30; id <= 55; ++id) {
    char pattern[16] = {};
    if (QELLoadString(id, pattern, sizeof pattern) <= 1) continue;
    // Skipping the pattern's first character turns "*.skc" into ".skc", the form in which the list
    // stores extensions. The lowest matching id wins.
    if (strcasecmp(pattern + 1, extension) == 0) return id;
  }
  return kFileTypeAll;
}

void QELGetStartFileInfo(QELSTable list, int32_t index, char* name, int32_t* type) {
  // Both results are set before the checks, so a null list or an index below 1 still leaves an
  // empty name and type 40.
  if (name != nullptr) name[0] = '\0';
  if (type != nullptr) *type = kFileTypeAll;
  if (list == 0 || index < 1) return;
  int32_t first = (index - 1) * kQELStartFileStrings + 1;
  char dir[kQELStartNameMax + 2] = {};
  char ext[kQELStartNameMax + 2] = {};
  QELGetSTableString(list, first, dir, kQELStartNameMax + 1);
  // An index past the end reads an empty directory, and then the current setting is left alone.
  if (dir[0] != '\0') QELSetDirStr(dir, 91);
  if (name != nullptr) QELGetSTableString(list, first + 1, name, 256);
  QELGetSTableString(list, first + 2, ext, kQELStartNameMax + 1);
  if (type != nullptr) *type = QELFileTypeOfExtension(ext);
}

void QELDisposStartFileRef(QELSTable list) {
  if (list != 0) QELFreeSTable(list);
  // Clearing the handle keeps the next parse, which disposes of g_list first, from freeing the
  // same table twice.
  if (list == g_list) g_list = 0;
  g_count = 0;
}
