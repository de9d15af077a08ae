// Batch conversion and the conversion log.
#include "converter/fylgar32/batch_conversion.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converter/formats/conversion_driver.h"
#include "converter/formats/format_table.h"
#include "converter/formats/output_guard.h"
#include "converter/formats/output_names.h"
#include "converter/formats/sd_collection.h"
#include "converter/store/config.h"
#include "converter/store/file_utils.h"
#include "converter/store/messages.h"
#include "platform/files.h"

namespace {
struct Search {
  std::vector<std::string> names;
  size_t next = 0;
};
Search g_search;
FyBatchSummary g_summary;
FILE* g_log = nullptr;

std::string CurrentDir() {
  std::vector<char> buf(4096);
  while (!getcwd(buf.data(), buf.size())) {
    if (buf.size() > (1u << 20)) return ".";
    buf.resize(buf.size() * 2);
  }
  return buf.data();
}

bool IsDriveOnly(const std::string& p) {
  return p.size() == 2 && p[1] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
}

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Log(FILE* log, const char* format, const std::string& a, const std::string& b = "") {
  if (log) std::fprintf(log, format, a.c_str(), b.c_str());
}

void LogNote(const char* line) {
  if (g_log) std::fprintf(g_log, "%s\r\n", line);
}

// Every file the search matched, in the order the batch converts them.
std::vector<std::string> MatchedFiles() {
  std::vector<std::string> all;
  std::string path;
  while (FyNextFile(&path) == 0) all.push_back(path);
  g_search.next = 0;
  return all;
}

// The collection file of an SD-file or multi-SMILES output: named after the
// first file, unless that name is one of the batch's own inputs to the file
// search (which ignores case: "a.SDF" is the input a.sdf); then a dashed
// name, which may be the last run's collection again when the wildcard left
// it out as that (`skipped`). False when another run is writing it. *made:
// the batch made the file anew (and removes it when no record comes).
bool StartCollection(ConversionState& st, const std::string& input, const std::string& skipped, bool* made) {
  std::string name = FyOutputName(st.output_format, input);
  if (FyNamesBatchInput(name)) name = FyFreeDashedName(name, skipped);
  if (st.output_format == FY_SD) {
    int started = FyStartCollection(name);
    *made = started == 1;
    return started >= 0;
  }
  st.collection = name;
  std::remove(name.c_str());
  return true;
}

// The collection file the last run named in its log ("SD File: ..." or
// "Multi-SMILES File: ..."), read before the log is rewritten.
std::string LastCollection(int fd) {
  std::string text;
  char buf[65536];
  ssize_t n = 0;
  while (text.size() < (1u << 22) && (n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
  std::string found;
  for (const char* key : {"\nSD File: ", "\nMulti-SMILES File: "}) {
    size_t at = text.rfind(key);
    if (at == std::string::npos) continue;
    at += std::char_traits<char>::length(key);
    size_t end = text.find_first_of("\r\n", at);
    found = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
  }
  return found;
}

// The conversion log, rewritten by every batch and locked while it runs;
// null (with *problem set) when another run is writing it, null alone when
// it cannot be made (the batch then runs without it). *last gets the
// collection the log's run wrote.
FILE* OpenLog(std::string* problem, std::string* last) {
  char path[4096];
  FyMakePath("PROGPATH", "fy.log", path, sizeof path);
  int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    *problem = std::string("The conversion log ") + path + " is in use by another conversion.";
    return nullptr;
  }
  *last = LastCollection(fd);
  FILE* f = ftruncate(fd, 0) == 0 && lseek(fd, 0, SEEK_SET) == 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) close(fd);
  return f;
}

// Changes into the folder the user named. The bytes given come first: a
// name that is not UTF-8 (a Latin-1 folder) names its own folder, not its
// re-encoded twin. Only a name that is no folder as given goes through the
// Windows forms (drive letters, trailing dots, case).
bool ChangeInto(const std::string& dir) {
  std::string given = dir;
  std::replace(given.begin(), given.end(), '\\', '/');
  struct stat st;
  if (stat(given.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return chdir(given.c_str()) == 0;
  return chdir(VokaTranslatePath(dir.c_str()).c_str()) == 0;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}
}  // namespace

const FyBatchSummary& FyLastBatch() { return g_summary; }

int FyBatchSucceeded() {
  const FyBatchSummary& s = g_summary;
  return s.problem.empty() && s.tried > 0 && s.converted == s.tried &&
                 s.records_written == s.records_read && s.records_left == 0
             ? 1
             : 0;
}

int FyChangeDirectory(std::string* path) {
  std::string& p = *path;
  if (p.size() > 1 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
  if (p.empty()) return 0;
  // There are no drives here; a drive letter alone changes nothing.
  if (IsDriveOnly(p)) return 1;
  // Windows forms (backslashes, a drive letter for the root) are accepted.
  return ChangeInto(p) ? 1 : 0;
}

int FyBeginFileSearch(const char* mask) {
  std::string m = mask ? mask : "";
  std::replace(m.begin(), m.end(), '\\', '/');
  size_t slash = m.rfind('/');
  std::string pattern = slash == std::string::npos ? m : m.substr(slash + 1);
  if (slash != std::string::npos) {
    if (!ChangeInto(slash == 0 ? "/" : m.substr(0, slash))) {
      // The directory is not there: nothing matches.
      g_search = Search{};
      g_search.next = 0;
      FyConfigSetString("DATAPATH", CurrentDir().c_str());
      return 1;
    }
  }
  // The whole directory is kept: long Linux paths must not be cut.
  FyConfigSetString("DATAPATH", CurrentDir().c_str());
  g_search = Search{};
  char name[4096];
  if (!pattern.empty() && FILE_findfirst(pattern.c_str(), name, sizeof name) == 0) {
    do {
      if (IsRegularFile(name)) g_search.names.push_back(name);
    } while (FILE_findnext(name, sizeof name) == 0);
  }
  // A stable order makes logs comparable from run to run.
  std::sort(g_search.names.begin(), g_search.names.end());
  return 1;
}

int FyNextFile(std::string* path) {
  if (g_search.next >= g_search.names.size()) return 1;
  char dir[4096] = {0};
  FyConfigGetString("DATAPATH", dir, sizeof dir);
  if (!dir[0]) FyConfigGetString("PROGPATH", dir, sizeof dir);
  std::string d = dir;
  if (!d.empty() && d.back() != '/') d += "/";
  *path = d + g_search.names[g_search.next++];
  return 0;
}

int FyConvertBatch(const char* mask, int quiet, bool memory_metafile) {
  ConversionState& st = FyState();
  st.input_format = static_cast<uint16_t>(FyConfigGetInt("INPUT") & 0x7FFF);
  st.output_format = static_cast<uint16_t>(FyConfigGetInt("OUTPUT") & 0x7FFF);
  // The memory metafile is made for the clipboard and DDE partners; a
  // batch writes files, so it writes the metafile's disk form (the same
  // extension) rather than leaving nothing anywhere.
  bool metafile_on_disk = st.output_format == FY_WMF && !memory_metafile;
  if (metafile_on_disk) st.output_format = FY_WMFILE;
  char ext[256];
  FyFormatExtension(st.output_format, ext, sizeof ext);
  st.output_ext = ext;
  g_summary = FyBatchSummary{};
  // The log is taken first: a run refused because another holds it
  // changes nothing, not even the settings file.
  std::string last_collection;
  FILE* log = OpenLog(&g_summary.problem, &last_collection);
  if (!g_summary.problem.empty()) {
    if (!quiet) FyErrorBox("%s", g_summary.problem.c_str());
    return 1;
  }
  FyBeginFileSearch(mask);
  // A wildcard does not take in the collection the last run wrote: run
  // twice with *.sdf, the second run would read the first one's output back
  // as an input of its own. A collection named on its own is read.
  std::string skipped;
  if (!last_collection.empty() && mask && std::strpbrk(mask, "*?")) {
    std::vector<std::string> kept;
    for (size_t i = 0; i < g_search.names.size(); ++i) {
      g_search.next = i;
      std::string path;
      FyNextFile(&path);
      if (SameFile(path, last_collection)) skipped = path;
      else kept.push_back(g_search.names[i]);
    }
    g_search.names = kept;
    g_search.next = 0;
  }
  FyConfigSave();
  // Every matched file is known before the first output is written, so
  // that no output of the batch replaces one of its inputs.
  FyBatchBegin(MatchedFiles(), true);
  bool first = true;
  g_log = log;
  FySetLogNote(LogNote);
  char from[512], to[512];
  FyFormatName("INPUT", from, sizeof from);
  FyFormatName("OUTPUT", to, sizeof to);
  Log(log, "Converting all files matching %s\r\n\r\n", mask ? mask : "");
  Log(log, "From: %s\r\n", from);
  Log(log, "  To: %s\r\n\r\n", to);
  if (metafile_on_disk) Log(log, "The metafiles are written as files: %s\r\n\r\n", "WMF - Windows metafile (disk)");
  if (!skipped.empty()) Log(log, "Not converted, the last conversion's output: %s\r\n\r\n", skipped);
  std::string input;
  bool made_collection = false;
  while (FyNextFile(&input) == 0) {
    FySetStatusFile(input.c_str());
    FySetStatusText("Converting...");
    FyRepaintStatus();
    ++g_summary.tried;
    if ((st.output_format == FY_SD || st.output_format == FY_SMM) && first) {
      first = false;
      if (!StartCollection(st, input, skipped, &made_collection)) {
        g_summary.problem = st.status;
        break;
      }
    }
    st.input_name = input;
    int ok = FyConvertFile();
    g_summary.records_read += st.records_read;
    g_summary.records_written += st.records_written;
    g_summary.records_left += st.records_left;
    g_summary.hetero_left_out += st.hetero_left_out;
    if (ok) {
      ++g_summary.converted;
      if (log) {
        std::fprintf(log, "%3d.  %s  (%s)\r\n", g_summary.converted, input.c_str(),
                     st.status.c_str());
      }
    } else {
      Log(log, "=>   (%s) %s\r\n", input, st.status);
    }
  }
  if (g_summary.tried == 0) {
    g_summary.problem = std::string("No file matches ") + (mask ? mask : "") + ".";
  }
  bool collects = st.output_format == FY_SD || st.output_format == FY_SMM;
  // A batch that wrote no record leaves no empty collection behind, and
  // names none.
  if (collects && g_summary.records_written == 0 && !st.collection.empty()) {
    if (made_collection) std::remove(st.collection.c_str());
    if (made_collection || st.output_format == FY_SMM) st.collection.clear();
  }
  if (log) {
    if (!g_summary.problem.empty()) std::fprintf(log, "%s\r\n", g_summary.problem.c_str());
    if (collects && !st.collection.empty()) {
      std::fprintf(log, "\r\n%s%s\r\n", st.output_format == FY_SD ? "SD File: " : "Multi-SMILES File: ",
                   st.collection.c_str());
    }
    std::fprintf(log, "\r\nConverted %d of %d files; records: %d read, %d written, %d failed", g_summary.converted,
                 g_summary.tried, g_summary.records_read, g_summary.records_written,
                 g_summary.records_read - g_summary.records_written);
    if (g_summary.records_left) {
      std::fprintf(log, "; %d more in the files not read (see above)", g_summary.records_left);
    }
    if (g_summary.hetero_left_out) {
      std::fprintf(log, "; %d HETATM atom%s left out (see above)", g_summary.hetero_left_out,
                   g_summary.hetero_left_out > 1 ? "s" : "");
    }
    std::fprintf(log, ".\r\n");
    std::fprintf(log, "\r\n*** End of conversion ***\r\n");
    std::fclose(log);
  }
  FySetLogNote(nullptr);
  g_log = nullptr;
  FyEndCollection();
  if (!quiet) {
    if (!g_summary.problem.empty()) FyErrorBox("%s", g_summary.problem.c_str());
    FyNotify("Converted %d of %d files", g_summary.converted, g_summary.tried);
    if (g_summary.records_left) FyNotify("%d more records in the files were not read.", g_summary.records_left);
    if (!st.collection.empty()) {
      if (st.output_format == FY_SD) FyNotify("SD File: %s", st.collection.c_str());
      if (st.output_format == FY_SMM) FyNotify("Multi-SMILES File: %s", st.collection.c_str());
    }
  }
  return 1;
}

int FyAskFileMask(std::string* mask) {
  char data[4096] = {0};
  if (FyConfigGetString("DATAPATH", data, sizeof data) && data[0]) {
    std::string d = data;
    FyChangeDirectory(&d);
  }
  for (;;) {
    std::string cwd = CurrentDir();
    if (cwd.size() > 49) cwd = cwd.substr(cwd.size() - 49);
    char prompt[128];
    std::snprintf(prompt, sizeof prompt, "Enter file/mask (%s):", cwd.c_str());
    char answer[kFyPromptSize] = {0};
    if (!FyPrompt(prompt, answer)) return 0;
    std::string a = answer;
    if (!a.empty()) {
      std::string copy = a;
      if (FyChangeDirectory(&copy)) continue;
    }
    *mask = a;
    return 1;
  }
}
