// GetOpenFileName and GetSaveFileName: a dialog with the file name field,
// the files of the current folder that match the chosen type, the folders
// to change into and the type list. With OFN_EXPLORER a hook or template
// runs in a child dialog under the standard controls; without it the hook
// sees the dialog's own messages first and a template replaces the
// standard layout (and must hold its control ids).
#include "commdlg_internal.h"
#include "control_internal.h"

#include "platform/files.h"
#include "platform/resources.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace voka;
namespace fs = std::filesystem;

namespace {

// Run reads at most this many filter pairs; later ones do not reach the type list.
constexpr size_t kMaxFilters = 64;

// State of one Run call, kept on its stack and reached through the dialog's DWLP_USER. Run fills
// it, FileProc and its helpers change it as the user moves about, and Accept or AcceptSeveral
// copies the result into ofn before ending the dialog.
struct FileDlg {
  OPENFILENAMEA* ofn = nullptr;
  bool save = false;
  bool explorer = false;
  // Run and ChangeDir strip a trailing slash unless the folder is the root. Join and the ".." test
  // in Refill rely on that form.
  std::string dir;
  // Description and pattern list of each type. The selection index of cmb1 is used directly as an
  // index here, so the two must keep the same order.
  std::vector<std::pair<std::string, std::string>> filters;
  std::string pattern = "*.*";
  // Explorer form: the child dialog that carries the hook or template. While it is 0, NotifyChild
  // does nothing and answers 0.
  HWND child = 0;
  // Registered message that asks an old-form hook to approve the choice; 0 when there is no such
  // hook.
  UINT fileok_msg = 0;
  // A buffer that is too small ends the dialog with IDCANCEL, and this flag lets Run tell that
  // from the user's own Cancel.
  bool too_small = false;
};

FileDlg* Of(HWND dlg) { return reinterpret_cast<FileDlg*>(GetWindowLongPtrA(dlg, DWLP_USER)); }

// A drive prefix is enough, so "C:name" counts as absolute too.
bool Absolute(const std::string& s) {
  return (!s.empty() && (s[0] == '/' || s[0] == '\\')) || (s.size() >= 2 && s[1] == ':');
}

// Index of the first character after the last slash, backslash or colon: 3 for "/a/b.txt", 0 for
// "b.txt". A path ending in a separator gives its own length, meaning an empty name.
size_t NameStart(const std::string& p) {
  size_t k = p.find_last_of("/\\:");
  return k == std::string::npos ? 0 : k + 1;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// Tries each pattern of a list such as "*.txt; *.doc", dropping blanks before each one and
// ignoring case. An empty list matches nothing.
bool Matches(const std::string& name, const std::string& patterns) {
  size_t p = 0;
  while (p <= patterns.size()) {
    size_t q = patterns.find(';', p);
    std::string one = patterns.substr(p, q == std::string::npos ? std::string::npos : q - p);
    while (!one.empty() && one.front() == ' ') one.erase(0, 1);
    // "*.*" has to match names without a dot as well, which fnmatch would refuse.
    if (one == "*.*" || one == "*") return true;
    if (!one.empty() && fnmatch(one.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    if (q == std::string::npos) break;
    p = q + 1;
  }
  return false;
}

// The error_code overload keeps a bad or unreadable path from throwing; it simply counts as no
// folder.
bool IsDir(const std::string& p) {
  std::error_code ec;
  return fs::is_directory(VokaHostPath(p.c_str()), ec);
}
bool Exists(const std::string& p) {
  std::error_code ec;
  return fs::exists(VokaHostPath(p.c_str()), ec);
}

// The folder as its label can show it: a path too long for the label keeps
// its first folder and as many of its last ones as fit, the middle given
// as "..." ("/work/.../build/out"), so the user still sees where it is; a
// last folder too long by itself keeps the end of its name ("...ngFolder").
std::string FittedFolder(HWND label, const std::string& dir) {
  RECT rc = {0, 0, 0, 0};
  if (label == 0 || !GetClientRect(label, &rc) || rc.right <= 0) return dir;
  HDC dc = GetDC(label);
  if (dc == 0) return dir;
  // Measuring must use the label's own font, or the text would be fitted to the wrong width.
  HFONT font = static_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0));
  HGDIOBJ old = font != 0 ? SelectObject(dc, font) : 0;
  auto fits = [&](const std::string& t) {
    SIZE sz = {0, 0};
    GetTextExtentPoint32A(dc, t.c_str(), static_cast<int>(t.size()), &sz);
    return sz.cx <= rc.right;
  };
  std::vector<std::string> parts;
  for (size_t at = 0; at <= dir.size();) {
    size_t next = dir.find_first_of("/\\", at);
    if (next == std::string::npos) next = dir.size();
    // Empty parts are dropped, so doubled slashes do not produce blank folders.
    if (next > at) parts.push_back(dir.substr(at, next - at));
    at = next + 1;
  }
  std::string out = dir;
  if (!fits(out) && parts.size() > 1) {
    std::string head = (dir.empty() || (dir[0] != '/' && dir[0] != '\\') ? "" : "/") + parts[0] + "/...";
    out.clear();
    // Tails are tried from longest to shortest, so the first that fits shows the most. For
    // "/work/a/b/out" the tries are "/work/.../a/b/out", "/work/.../b/out" and "/work/.../out".
    for (size_t k = 1; k < parts.size() && out.empty(); ++k) {
      std::string tail;
      for (size_t i = k; i < parts.size(); ++i) tail += "/" + parts[i];
      if (fits(head + tail)) out = head + tail;
    }
    if (out.empty()) {
      const std::string& last = parts.back();
      out = ".../" + last;
      // Cuts one more character from the front each time. The loop ends with two characters of the
      // name left, and that form is used even if it is still too wide.
      for (size_t cut = 1; !fits(out) && cut + 1 < last.size(); ++cut) out = "..." + last.substr(cut);
    }
  }
  // The old font goes back before the DC is released, so the label's font is not left selected in
  // it.
  if (old != 0) SelectObject(dc, old);
  ReleaseDC(label, dc);
  return out;
}

// Rebuilds both lists and the folder label from fd->dir and fd->pattern, so a caller changes those
// first and then calls this.
void Refill(HWND dlg, FileDlg* fd) {
  SendDlgItemMessageA(dlg, lst1, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessageA(dlg, lst2, LB_RESETCONTENT, 0, 0);
  SetDlgItemTextA(dlg, stc1, FittedFolder(GetDlgItem(dlg, stc1), fd->dir).c_str());
  std::error_code ec;
  std::vector<std::string> files, dirs;
  std::string host = VokaHostPath(fd->dir.c_str());
  // The error_code forms keep an unreadable folder from throwing: the loop ends and the lists hold
  // what was read so far.
  for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
    std::string n = it->path().filename().string();
    std::error_code e2;
    // Folders skip the pattern, so the user can still move through them when no file matches.
    if (it->is_directory(e2)) dirs.push_back(n);
    else if (Matches(n, fd->pattern)) files.push_back(n);
  }
  auto ci = [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; };
  std::sort(files.begin(), files.end(), ci);
  std::sort(dirs.begin(), dirs.end(), ci);
  for (const std::string& f : files) SendDlgItemMessageA(dlg, lst1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.c_str()));
  // The iterator does not report "..", so it is added by hand, ahead of the sorted folders; the
  // root has no parent to offer.
  if (fd->dir != "/") SendDlgItemMessageA(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(".."));
  for (const std::string& d : dirs) SendDlgItemMessageA(dlg, lst2, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(d.c_str()));
}

void ChangeDir(HWND dlg, FileDlg* fd, const std::string& to) {
  std::error_code ec;
  // The ".." picked in the folder list is resolved here by text: "/a/b/.." normalises to "/a/" and
  // becomes "/a" once the slash is removed. Through a symbolic link this leads to the parent in
  // the shown path and not to that of the link's target.
  fs::path p = fs::path(VokaHostPath(to.c_str())).lexically_normal();
  std::string s = p.string();
  if (s.size() > 1 && s.back() == '/') s.pop_back();
  fd->dir = s.empty() ? "/" : s;
  Refill(dlg, fd);
  // The child is told after dir and the lists have changed, so a hook that answers with
  // CDM_GETFOLDERPATH gets the new folder.
  if (fd->child != 0) {
    OFNOTIFYA n = {};
    n.lpOFN = fd->ofn;
    CtlNotifyHdr(dlg, CDN_FOLDERCHANGE, &n.hdr);
    n.hdr.hwndFrom = dlg;
    SendMessageA(fd->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  }
}

// Returns 0 when no hook is set, which callers read as "not handled, carry on".
UINT_PTR CallHook(FileDlg* fd, HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (!(fd->ofn->Flags & OFN_ENABLEHOOK) || fd->ofn->lpfnHook == nullptr) return 0;
  return fd->ofn->lpfnHook(h, msg, wp, lp);
}

LRESULT NotifyChild(FileDlg* fd, HWND dlg, UINT code, const char* file) {
  if (fd->child == 0) return 0;
  OFNOTIFYA n = {};
  n.hdr.hwndFrom = dlg;
  n.hdr.idFrom = 0;
  n.hdr.code = code;
  n.lpOFN = fd->ofn;
  n.pszFile = const_cast<char*>(file);
  // Cleared first so that an answer left from an earlier message cannot be taken for a reply to
  // this one. For CDN_FILEOK a nonzero reply refuses the choice.
  SetWindowLongPtrA(fd->child, DWLP_MSGRESULT, 0);
  SendMessageA(fd->child, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
  // The hook may have destroyed the child while handling the message.
  return IsWindow(fd->child) ? GetWindowLongPtrA(fd->child, DWLP_MSGRESULT) : 0;
}

std::string Title(FileDlg* fd) {
  if (fd->ofn->lpstrTitle != nullptr) return fd->ofn->lpstrTitle;
  return fd->save ? "Save As" : "Open";
}

bool MultiSelect(const FileDlg* fd) { return (fd->ofn->Flags & OFN_ALLOWMULTISELECT) != 0; }

// The names of a field holding several quoted names ("a.skc" "b.skc");
// empty when the field holds one name (quoted or not). A name with a
// folder part is refused (empty).
std::vector<std::string> QuotedNames(const std::string& text) {
  std::vector<std::string> names;
  size_t p = 0;
  while (true) {
    p = text.find_first_not_of(' ', p);
    if (p == std::string::npos) break;
    // Text outside quotes, like an unclosed quote below, means the field is not a list, so the
    // names gathered so far are dropped.
    if (text[p] != '"') return {};
    size_t q = text.find('"', p + 1);
    if (q == std::string::npos) return {};
    std::string n = text.substr(p + 1, q - p - 1);
    if (n.empty() || n.find_first_of("/\\") != std::string::npos) return {};
    names.push_back(n);
    p = q + 1;
  }
  return names.size() >= 2 ? names : std::vector<std::string>();
}

// Several files chosen at once: in the explorer form the buffer gets the
// folder, a NUL, each name followed by a NUL, and one more NUL; in the old
// form the folder and the names separated by blanks. nFileOffset points at
// the first name.
void AcceptSeveral(HWND dlg, FileDlg* fd, const std::vector<std::string>& names) {
  OPENFILENAMEA* ofn = fd->ofn;
  std::string title = Title(fd);
  // All names are checked before anything is written; the first missing one is reported and the
  // dialog stays open.
  for (const std::string& n : names) {
    if ((ofn->Flags & OFN_FILEMUSTEXIST) && !Exists(Join(fd->dir, n))) {
      MessageBoxA(dlg, (n + "\nFile not found.\nCheck the file name and try again.").c_str(), title.c_str(),
                  MB_OK | MB_ICONEXCLAMATION);
      return;
    }
  }
  // For folder "/w" with names a and b the explorer form is "/w", NUL, "a", NUL, "b", NUL, NUL: 8
  // bytes. The old form is "/w a b" and a NUL: 7 bytes. out.size() counts these terminators, so it
  // can be compared with nMaxFile directly.
  std::string out = fd->dir;
  if (fd->explorer) {
    out.push_back('\0');
    for (const std::string& n : names) {
      out += n;
      out.push_back('\0');
    }
  } else {
    for (const std::string& n : names) out += " " + n;
  }
  out.push_back('\0');
  if (fd->explorer) {
    // The hook is asked before the file name buffer is touched, so a refusal leaves that buffer as
    // it was and the dialog open.
    if (NotifyChild(fd, dlg, CDN_FILEOK, out.c_str()) != 0) return;
  } else if (fd->fileok_msg != 0 && CallHook(fd, dlg, fd->fileok_msg, 0, reinterpret_cast<LPARAM>(ofn)) != 0) {
    return;
  }
  if (ofn->lpstrFile == nullptr || out.size() > ofn->nMaxFile) {
    // The needed size takes two bytes, so a smaller buffer is left alone. Sizes above 65535 are
    // reported as 65535.
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
      WORD need = static_cast<WORD>(std::min<size_t>(out.size(), 0xFFFF));
      memcpy(ofn->lpstrFile, &need, 2);
    }
    fd->too_small = true;
    EndDialog(dlg, IDCANCEL);
    return;
  }
  memcpy(ofn->lpstrFile, out.data(), out.size());
  // Skips the folder and the one NUL or blank after it: 3 for "/w".
  ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(fd->dir.size() + 1, 0xFFFF));
  ofn->nFileExtension = 0;
  // With several names there is no single title to give.
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) ofn->lpstrFileTitle[0] = '\0';
  if (IsDlgButtonChecked(dlg, chx1)) ofn->Flags |= OFN_READONLY;
  else ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(fd->dir.c_str());
  EndDialog(dlg, IDOK);
}

// The field shows what is chosen in the file list: one name as it is,
// several quoted.
void ShowChosen(HWND dlg) {
  HWND lb = GetDlgItem(dlg, lst1);
  int n = static_cast<int>(SendMessageA(lb, LB_GETSELCOUNT, 0, 0));
  // The count is 0 when nothing is selected and negative when the list does not allow several; in
  // both cases the field keeps its text.
  if (n <= 0) return;
  std::vector<int> sel(static_cast<size_t>(n));
  // From here n is the number of indexes actually copied, which bounds the loop below.
  n = static_cast<int>(SendMessageA(lb, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(sel.data())));
  std::string text;
  for (int k = 0; k < n; ++k) {
    int i = sel[static_cast<size_t>(k)];
    // A name that would not fit the buffer with its NUL is left out.
    if (SendMessageA(lb, LB_GETTEXTLEN, i, 0) >= MAX_PATH) continue;
    char name[MAX_PATH];
    SendMessageA(lb, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
    if (n == 1) text = name;
    else text += (text.empty() ? "\"" : " \"") + std::string(name) + "\"";
  }
  SetDlgItemTextA(dlg, edt1, text.c_str());
}

// Decides what the field's text means, in order: several quoted names, a pattern, a folder to
// enter, and last a file name. A file name then passes the path and file checks, the prompts, the
// hook and the buffer size. Each return without EndDialog leaves the dialog open.
void Accept(HWND dlg, FileDlg* fd) {
  OPENFILENAMEA* ofn = fd->ofn;
  char buf[MAX_PATH * 8] = {};
  GetDlgItemTextA(dlg, edt1, buf, sizeof buf);
  std::string text = buf;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) return;
  if (MultiSelect(fd) && !fd->save && text.find('"') != std::string::npos) {
    std::vector<std::string> names = QuotedNames(text);
    if (!names.empty()) {
      AcceptSeveral(dlg, fd, names);
      return;
    }
    // One quoted name is that name.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
        text.find('"', 1) == text.size() - 1)
      text = text.substr(1, text.size() - 2);
  }
  if (text.find_first_of("*?") != std::string::npos) {  // a pattern: list by it
    // The typed pattern stays in force, also across folder changes, until another is typed or a
    // type is picked.
    fd->pattern = text;
    Refill(dlg, fd);
    return;
  }
  std::string full = Absolute(text) ? text : Join(fd->dir, text);
  // Tested before the default extension is added, so that typing "docs" enters the folder instead
  // of naming "docs.txt".
  if (IsDir(full)) {
    ChangeDir(dlg, fd, full);
    SetDlgItemTextA(dlg, edt1, "");
    return;
  }
  size_t ns = NameStart(full);
  // The search for a dot starts at the name, so one in a folder does not count: with "txt" as
  // default, "/a.b/report" becomes "/a.b/report.txt". A name that already holds a dot stays as
  // typed.
  if (full.find('.', ns) == std::string::npos && ofn->lpstrDefExt != nullptr && ofn->lpstrDefExt[0] != '\0')
    full += std::string(".") + ofn->lpstrDefExt;
  // For "/a/b.txt" ns is 3 and the folder "/a". For "/b.txt" the part before the slash is empty,
  // which stands for the root.
  std::string folder = ns > 0 ? full.substr(0, ns - 1) : fd->dir;
  if (folder.empty()) folder = "/";
  std::string title = Title(fd);
  if ((ofn->Flags & OFN_PATHMUSTEXIST) && !IsDir(folder)) {
    MessageBoxA(dlg, (full + "\nPath does not exist.\nCheck the path and try again.").c_str(), title.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  bool exists = Exists(full);
  if (!fd->save && (ofn->Flags & OFN_FILEMUSTEXIST) && !exists) {
    MessageBoxA(dlg, (full + "\nFile not found.\nCheck the file name and try again.").c_str(), title.c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Any answer but Yes returns to the dialog, so the user can choose another name.
  if (fd->save && (ofn->Flags & OFN_OVERWRITEPROMPT) && exists &&
      MessageBoxA(dlg, (full + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                  MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
    return;
  if (!fd->save && (ofn->Flags & OFN_CREATEPROMPT) && !exists &&
      MessageBoxA(dlg, (full + "\nThis file does not exist.\nDo you want to create it?").c_str(), title.c_str(),
                  MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The explorer form gets its answer through the child's DWLP_MSGRESULT, the old form as the
  // hook's return value; nonzero refuses in both.
  if (fd->explorer) {
    if (NotifyChild(fd, dlg, CDN_FILEOK, full.c_str()) != 0) return;
  } else if (fd->fileok_msg != 0 && CallHook(fd, dlg, fd->fileok_msg, 0, reinterpret_cast<LPARAM>(ofn)) != 0) {
    return;
  }
  if (ofn->lpstrFile == nullptr || full.size() + 1 > ofn->nMaxFile) {
    // Too small: the first word of the buffer tells the size needed.
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
      // The size includes the NUL: a path of 300 characters with a buffer of 260 stores 301 in the
      // first two bytes and writes nothing else to it.
      WORD need = static_cast<WORD>(std::min<size_t>(full.size() + 1, 0xFFFF));
      memcpy(ofn->lpstrFile, &need, 2);
    }
    fd->too_small = true;
    EndDialog(dlg, IDCANCEL);
    return;
  }
  memcpy(ofn->lpstrFile, full.c_str(), full.size() + 1);
  size_t off = NameStart(full);
  size_t dot = full.find_last_of('.');
  ofn->nFileOffset = static_cast<WORD>(off);
  // For "/w/a.txt" the offset is 3 and the extension 5. A dot before the name, as in "/w.d/a",
  // does not count; the extension offset then points at the closing NUL.
  ofn->nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= off ? dot + 1 : full.size());
  std::string ext = dot != std::string::npos && dot >= off ? full.substr(dot + 1) : std::string();
  // The comparison ignores case, and the flag is cleared when the caller gave no default
  // extension.
  if (ofn->lpstrDefExt != nullptr && strcasecmp(ext.c_str(), ofn->lpstrDefExt) != 0) ofn->Flags |= OFN_EXTENSIONDIFFERENT;
  else ofn->Flags &= ~static_cast<DWORD>(OFN_EXTENSIONDIFFERENT);
  if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0) {
    std::string name = full.substr(off);
    // A title that is too long is cut without an error: 12 characters into a buffer of 8 keep the
    // first 7.
    size_t n = std::min<size_t>(name.size(), ofn->nMaxFileTitle - 1);
    memcpy(ofn->lpstrFileTitle, name.data(), n);
    ofn->lpstrFileTitle[n] = '\0';
  }
  // Flags serves both ways: the caller's OFN_READONLY set the box at the start, and the box's
  // state goes back here.
  if (IsDlgButtonChecked(dlg, chx1)) ofn->Flags |= OFN_READONLY;
  else ofn->Flags &= ~static_cast<DWORD>(OFN_READONLY);
  // Moves the current directory to the chosen folder, which relative paths used after the dialog
  // depend on, unless the caller asked to keep it.
  if (!(ofn->Flags & OFN_NOCHANGEDIR)) SetCurrentDirectory(folder.c_str());
  EndDialog(dlg, IDOK);
}

INT_PTR CALLBACK ChildProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  // The child holds no state of its own, so the parent's DWLP_USER must be set before the child is
  // created, as FileProc does.
  FileDlg* fd = Of(GetParent(h));
  if (fd == nullptr) return FALSE;
  // The child is created with a parameter of 0; the hook expects the caller's structure in its
  // place.
  if (msg == WM_INITDIALOG) lp = reinterpret_cast<LPARAM>(fd->ofn);
  return static_cast<INT_PTR>(CallHook(fd, h, msg, wp, lp));
}

// Copies as much as fits and returns the full size with the NUL, cut or not: "abc" into 3 bytes
// stores "ab" and returns 4. A null buffer or size 0 just asks for the size.
LRESULT CopyOut(const std::string& s, WPARAM size, LPARAM buf) {
  if (buf != 0 && size > 0) {
    size_t n = std::min<size_t>(s.size(), size - 1);
    memcpy(reinterpret_cast<char*>(buf), s.data(), n);
    reinterpret_cast<char*>(buf)[n] = '\0';
  }
  return static_cast<LRESULT>(s.size() + 1);
}

INT_PTR CALLBACK FileProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_INITDIALOG) {
    FileDlg* fd = reinterpret_cast<FileDlg*>(lp);
    // Stored before anything else, since the messages sent by the setup below, and ChildProc
    // later, look it up.
    SetWindowLongPtrA(h, DWLP_USER, lp);
    OPENFILENAMEA* ofn = fd->ofn;
    for (auto& f : fd->filters)
      SendDlgItemMessageA(h, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
    if (!fd->filters.empty()) {
      // nFilterIndex counts from 1, so 2 selects entry 1; 0 or a number past the end selects the
      // first type.
      size_t idx = ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= fd->filters.size() ? ofn->nFilterIndex - 1 : 0;
      SendDlgItemMessageA(h, cmb1, CB_SETCURSEL, idx, 0);
      fd->pattern = fd->filters[idx].second;
    }
    // Bounded by nMaxFile, so the buffer need not hold a NUL. The name part alone is shown, as Run
    // has already looked at the folder part.
    std::string file = ofn->lpstrFile != nullptr ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile)) : "";
    SetDlgItemTextA(h, edt1, file.substr(NameStart(file)).c_str());
    if (ofn->Flags & OFN_HIDEREADONLY) ShowWindow(GetDlgItem(h, chx1), SW_HIDE);
    CheckDlgButton(h, chx1, (ofn->Flags & OFN_READONLY) ? BST_CHECKED : BST_UNCHECKED);
    // Runs after the pattern is taken from the chosen type, so the first listing is already
    // filtered.
    Refill(h, fd);
    if (fd->explorer && ((ofn->Flags & OFN_ENABLEHOOK) || (ofn->Flags & OFN_ENABLETEMPLATE))) {
      DlgSpec child;
      bool have = false;
      if (ofn->Flags & OFN_ENABLETEMPLATE) {
        HRSRC r = FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG);
        const void* p = r != 0 ? LockResource(LoadResource(ofn->hInstance, r)) : nullptr;
        have = p != nullptr && ParseDialogTemplate(p, SizeofResource(ofn->hInstance, r), &child);
      }
      // A hook without a template still needs a window to run in, so an empty child is made. This
      // also drops whatever a failed parse left in the spec.
      if (!have) child = DlgSpec();
      // Whatever styles the template asks for, the child must sit inside the dialog; DS_CONTROL
      // lets the Tab key move into its controls.
      child.style = (child.style & ~(WS_POPUP | WS_CAPTION | WS_VISIBLE)) | WS_CHILD | DS_CONTROL;
      RECT rc;
      GetClientRect(h, &rc);
      // Gives the pixel height of 8 dialog units, needed to turn the client height back into
      // units. With 16 pixels for 8 units, a client area 280 pixels high puts the child at y =
      // 140, right under the standard controls.
      RECT du = {0, 0, 4, 8};
      MapDialogRect(h, &du);
      child.x = 0;
      child.y = static_cast<int>(rc.bottom * 8 / std::max<LONG>(1, du.bottom));
      HWND c = DlgCreateFromSpec(ofn->hInstance, child, h, ChildProc, 0, false);
      fd->child = c;
      if (c != 0) {
        ShowWindow(c, SW_SHOW);
        RECT cr, wr;
        GetWindowRect(c, &cr);
        GetWindowRect(h, &wr);
        // The dialog grows by the child's full height and widens if the child is wider.
        SetWindowPos(h, 0, 0, 0, std::max(wr.right - wr.left, cr.right - cr.left), wr.bottom - wr.top + cr.bottom - cr.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Sent last, when fd->child is set and the window has its final size, so the hook can
        // arrange the controls.
        NotifyChild(fd, h, CDN_INITDONE, nullptr);
      }
    }
    if (!fd->explorer && CallHook(fd, h, WM_INITDIALOG, wp, reinterpret_cast<LPARAM>(ofn)) == 0) return TRUE;
    return TRUE;
  }
  FileDlg* fd = Of(h);
  if (fd == nullptr) return FALSE;
  // In the old form the hook comes first and a nonzero answer replaces the handling below; in the
  // explorer form the hook hears of events through the child.
  if (!fd->explorer && CallHook(fd, h, msg, wp, lp) != 0) return TRUE;
  switch (msg) {
    case WM_COMMAND: {
      int id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK) {
        Accept(h, fd);
      } else if (id == IDCANCEL) {
        EndDialog(h, IDCANCEL);
      } else if (id == lst1 && code == LBN_SELCHANGE && MultiSelect(fd) && !fd->save) {
        ShowChosen(h);
        NotifyChild(fd, h, CDN_SELCHANGE, nullptr);
      } else if (id == lst1 && code == LBN_DBLCLK && MultiSelect(fd) && !fd->save) {
        ShowChosen(h);
        Accept(h, fd);
      } else if (id == lst1 && (code == LBN_SELCHANGE || code == LBN_DBLCLK)) {
        char name[MAX_PATH];
        int i = static_cast<int>(SendDlgItemMessageA(h, lst1, LB_GETCURSEL, 0, 0));
        // An index of -1 means nothing is selected, and the length test keeps the text within the
        // buffer.
        if (i >= 0 && SendDlgItemMessageA(h, lst1, LB_GETTEXTLEN, i, 0) < MAX_PATH) {
          SendDlgItemMessageA(h, lst1, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
          SetDlgItemTextA(h, edt1, name);
          if (code == LBN_DBLCLK) Accept(h, fd);
          else NotifyChild(fd, h, CDN_SELCHANGE, nullptr);
        }
      } else if (id == lst2 && code == LBN_DBLCLK) {
        char name[MAX_PATH];
        int i = static_cast<int>(SendDlgItemMessageA(h, lst2, LB_GETCURSEL, 0, 0));
        if (i >= 0 && SendDlgItemMessageA(h, lst2, LB_GETTEXTLEN, i, 0) < MAX_PATH) {
          SendDlgItemMessageA(h, lst2, LB_GETTEXT, i, reinterpret_cast<LPARAM>(name));
          // ".." takes the same path as a folder name; ChangeDir resolves it.
          ChangeDir(h, fd, Join(fd->dir, name));
        }
      } else if (id == cmb1 && code == CBN_SELCHANGE) {
        int i = static_cast<int>(SendDlgItemMessageA(h, cmb1, CB_GETCURSEL, 0, 0));
        if (i >= 0 && static_cast<size_t>(i) < fd->filters.size()) {
          fd->pattern = fd->filters[static_cast<size_t>(i)].second;
          // Stored at once, counted from 1, so the caller sees the new type even if the dialog is
          // cancelled later.
          fd->ofn->nFilterIndex = static_cast<DWORD>(i + 1);
          Refill(h, fd);
          NotifyChild(fd, h, CDN_TYPECHANGE, nullptr);
        }
      }
      return TRUE;
    }
    case CDM_GETSPEC: {
      char buf[MAX_PATH];
      GetDlgItemTextA(h, edt1, buf, sizeof buf);
      // A dialog procedure's return value just says whether the message was handled, so the real
      // answer to the sender goes through DWLP_MSGRESULT.
      SetWindowLongPtrA(h, DWLP_MSGRESULT, CopyOut(buf, wp, lp));
      return TRUE;
    }
    case CDM_GETFILEPATH: {
      char buf[MAX_PATH];
      GetDlgItemTextA(h, edt1, buf, sizeof buf);
      std::string t = buf;
      SetWindowLongPtrA(h, DWLP_MSGRESULT, CopyOut(Absolute(t) ? t : Join(fd->dir, t), wp, lp));
      return TRUE;
    }
    case CDM_GETFOLDERPATH:
      SetWindowLongPtrA(h, DWLP_MSGRESULT, CopyOut(fd->dir, wp, lp));
      return TRUE;
    case CDM_SETCONTROLTEXT:
      SetDlgItemTextA(h, static_cast<int>(wp), reinterpret_cast<const char*>(lp));
      return TRUE;
    case CDM_HIDECONTROL:
      ShowWindow(GetDlgItem(h, static_cast<int>(wp)), SW_HIDE);
      return TRUE;
    default:
      return FALSE;
  }
}

// Builds the dialog used when no old-form template replaces it. Each label comes directly before
// its control so that its mnemonic leads there.
DlgSpec StandardLayout(FileDlg* fd) {
  DlgSpec d = CdDialog(Title(fd), 280, 164);
  d.items.push_back(CdItem(0x82, SS_LEFT, 6, 6, 90, 9, stc3, "File &name:"));
  d.items.push_back(CdItem(0x81, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 6, 16, 90, 12, edt1));
  DWORD files_style = WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY;
  // The same condition guards the multiple-selection branches in FileProc; the two must agree,
  // because ShowChosen needs a list that allows several selections.
  if ((fd->ofn->Flags & OFN_ALLOWMULTISELECT) && !fd->save) files_style |= LBS_EXTENDEDSEL;
  d.items.push_back(CdItem(0x83, files_style, 6, 32, 90, 68, lst1));
  d.items.push_back(CdItem(0x82, SS_LEFT, 110, 6, 50, 9, -1, "&Folders:"));
  // SS_NOPREFIX shows an "&" in a folder name as it is instead of underlining the next letter.
  d.items.push_back(CdItem(0x82, SS_LEFT | SS_NOPREFIX, 110, 16, 92, 9, stc1));
  d.items.push_back(CdItem(0x83, WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 110, 32, 92, 68, lst2));
  d.items.push_back(CdItem(0x82, SS_LEFT, 6, 104, 90, 9, stc2, fd->save ? "Save file as &type:" : "List files of &type:"));
  // The height of 60 includes the list that drops down, not just the closed box.
  d.items.push_back(CdItem(0x85, WS_TABSTOP | CBS_DROPDOWNLIST, 6, 114, 90, 60, cmb1));
  d.items.push_back(CdItem(0x80, WS_TABSTOP | BS_AUTOCHECKBOX, 110, 114, 70, 12, chx1, "&Read only"));
  d.items.push_back(CdItem(0x80, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 214, 6, 60, 14, IDOK, fd->save ? "&Save" : "&Open"));
  d.items.push_back(CdItem(0x80, WS_TABSTOP | BS_PUSHBUTTON, 214, 24, 60, 14, IDCANCEL, "Cancel"));
  if (fd->ofn->Flags & OFN_SHOWHELP)
    d.items.push_back(CdItem(0x80, WS_TABSTOP | BS_PUSHBUTTON, 214, 46, 60, 14, pshHelp, "&Help"));
  d.items[0].id = stc3;
  for (DlgItemSpec& it : d.items)
    if (it.id == -1) it.id = 0xFFFF;
  d.cy = 140;
  return d;
}

// Checks the structure, gathers the types and the start folder, builds the dialog and runs it. The
// result fields are filled by Accept or AcceptSeveral while the dialog runs; here the outcome
// becomes a return value and an error code.
BOOL Run(OPENFILENAMEA* ofn, bool save) {
  CommDlgSetError(0);
  if (ofn == nullptr || ofn->lStructSize < 76) {
    CommDlgSetError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook == nullptr) {
    CommDlgSetError(CDERR_NOHOOK);
    return FALSE;
  }
  FileDlg fd;
  fd.ofn = ofn;
  fd.save = save;
  fd.explorer = (ofn->Flags & OFN_EXPLORER) != 0;
  if (ofn->lpstrFilter != nullptr) {
    const char* p = ofn->lpstrFilter;
    // The filter is a run of strings in pairs ended by an empty one: "Text", NUL, "*.txt", NUL,
    // NUL gives one pair.
    while (*p != '\0' && fd.filters.size() < kMaxFilters) {
      std::string desc = p;
      p += desc.size() + 1;
      std::string pat = p;
      p += pat.size() + 1;
      fd.filters.emplace_back(desc, pat.empty() ? "*.*" : pat);
      // An empty pattern is already the end of the list, so reading on would go past it. The
      // description is kept and lists all files.
      if (pat.empty()) break;
    }
  }
  std::string file = ofn->lpstrFile != nullptr && ofn->nMaxFile > 0
                         ? std::string(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile))
                         : std::string();
  char cwd[MAX_PATH * 2] = {};
  GetCurrentDirectory(sizeof cwd, cwd);
  // The start folder is the initial folder if it exists, else the folder of the preset file name,
  // else the current directory.
  if (ofn->lpstrInitialDir != nullptr && ofn->lpstrInitialDir[0] != '\0' && IsDir(ofn->lpstrInitialDir)) {
    fd.dir = VokaHostPath(ofn->lpstrInitialDir);
  } else if (NameStart(file) > 0 && IsDir(file.substr(0, NameStart(file) - 1))) {
    fd.dir = VokaHostPath(file.substr(0, NameStart(file) - 1).c_str());
  } else {
    fd.dir = cwd;
  }
  if (fd.dir.size() > 1 && fd.dir.back() == '/') fd.dir.pop_back();
  if (!fd.explorer && (ofn->Flags & OFN_ENABLEHOOK)) fd.fileok_msg = RegisterWindowMessageA(FILEOKSTRING);
  DlgSpec spec;
  if (!fd.explorer && (ofn->Flags & OFN_ENABLETEMPLATE)) {
    HRSRC r = FindResourceA(ofn->hInstance, ofn->lpTemplateName, RT_DIALOG);
    const void* p = r != 0 ? LockResource(LoadResource(ofn->hInstance, r)) : nullptr;
    if (p == nullptr) {
      // Tells a template that was not found from one that was found but could not be loaded.
      CommDlgSetError(r == 0 ? CDERR_FINDRESFAILURE : CDERR_LOADRESFAILURE);
      return FALSE;
    }
    if (!ParseDialogTemplate(p, SizeofResource(ofn->hInstance, r), &spec)) {
      CommDlgSetError(CDERR_NOTEMPLATE);
      return FALSE;
    }
    // The template becomes an owned top-level window, and like the standard layout it does not ask
    // to be visible itself.
    spec.style &= ~(WS_CHILD | WS_VISIBLE);
    // The caller's title stands above the template's caption.
    if (ofn->lpstrTitle != nullptr) spec.title = ofn->lpstrTitle;
  } else {
    spec = StandardLayout(&fd);
  }
  HWND owner = ofn->hwndOwner != 0 && IsWindow(ofn->hwndOwner) ? GetAncestor(ofn->hwndOwner, GA_ROOT) : 0;
  HWND dlg = DlgCreateFromSpec(ofn->hInstance, spec, owner, FileProc, reinterpret_cast<LPARAM>(&fd), true);
  if (dlg == 0) {
    CommDlgSetError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  INT_PTR r = DlgRunModal(dlg, owner);
  // Checked before the dialog's result, which is IDCANCEL here as for a plain cancel; that one
  // returns FALSE with the error still 0.
  if (fd.too_small) {
    CommDlgSetError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  return r == IDOK;
}

}  // namespace

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, false); }
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return Run(ofn, true); }

// Returns 0 on success, -1 when there is no name (a null path or one ending in a separator) and
// otherwise the buffer size needed. "/a/b.txt" with a size of 4 returns 6 and writes nothing.
short GetFileTitleA(LPCSTR file, LPSTR buf, WORD size) {
  if (file == nullptr) return -1;
  std::string f = file;
  std::string name = f.substr(NameStart(f));
  if (name.empty()) return -1;
  if (buf == nullptr || size < name.size() + 1) return static_cast<short>(name.size() + 1);
  memcpy(buf, name.c_str(), name.size() + 1);
  return 0;
}
