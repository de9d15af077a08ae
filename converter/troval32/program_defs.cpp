// Program definitions: the table, its file, the Programs menu and the
// "ProgDef" dialog. The file keeps its 100-byte records; what the records
// cache at run time lives only in memory.
#include "converter/troval32/program_defs.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "converter/formats/format_table.h"
#include "converter/store/config.h"
#include "converter/store/messages.h"
#include "converter/store/program_dir.h"

namespace {
// The slot index ties a record to its menu item: slot i gets id 20000 + i. A record with format 0
// is a free slot, and a deletion can leave one between used records.
ProgramDef g_table[kQzPrograms];
ProgramDef g_working;  // the record the dialog edits

struct FormatButton {
  int id;
  uint16_t code;
};
// The ids run from 201 to 218 without a gap, because CheckRadioButton takes the group by its first
// and last id.
const FormatButton kButtons[] = {
    {201, FY_MPG}, {202, FY_MOL}, {203, FY_SKC}, {204, FY_SK1}, {205, FY_HIN}, {206, FY_ALC},
    {207, FY_SMI}, {208, FY_ROS}, {209, FY_CDT}, {210, FY_TGF}, {211, FY_WMF}, {212, FY_SCF},
    {213, FY_TPL}, {214, FY_SY2}, {215, FY_PCM}, {216, FY_CDP}, {217, FY_SLN}, {218, FY_CHP},
};

void CopyText(char* out, size_t size, const char* in) {
  std::snprintf(out, size, "%s", in ? in : "");
}

// Zeroing the handle makes a second call on the same record harmless.
void FreeCache(ProgramDef* d) {
  if (d->cached) GlobalFree(d->cached);
  d->cached = 0;
}

// A plain title must open the window's title; one marked with '>' may stand anywhere in it. The
// comparison heeds case, so both texts must already be upper case. An empty title is turned away
// first, since strncmp over zero characters would match any window; a lone '>' matches nothing
// either.
bool Matches(const char* title, const char* window) {
  if (!title[0]) return false;
  if (title[0] == '>') return title[1] && std::strstr(window, title + 1) != nullptr;
  return std::strncmp(window, title, std::strlen(title)) == 0;
}
}  // namespace

ProgramDef* QzProgramsForTest() { return g_table; }

// Little-endian numbers at 0, 4 and 8, title at 12, clip_file at 28. Copying 15 and 59 characters
// leaves bytes 27 and 87 zero, so both texts end within their fields.
void QzRecordToBytes(const ProgramDef& d, uint8_t b[kQzRecordSize]) {
  std::memset(b, 0, kQzRecordSize);
  voka::PutLE32(b, static_cast<uint32_t>(d.format));
  voka::PutLE32(b + 4, static_cast<uint32_t>(d.kind));
  voka::PutLE32(b + 8, static_cast<uint32_t>(d.menu_id));
  std::memcpy(b + 12, d.title, 15);
  std::memcpy(b + 28, d.clip_file, 59);
}

void QzRecordFromBytes(const uint8_t b[kQzRecordSize], ProgramDef* d) {
  *d = ProgramDef{};
  d->format = voka::GetLE32s(b);
  d->kind = voka::GetLE32s(b + 4);
  d->menu_id = voka::GetLE32s(b + 8);
  std::memcpy(d->title, b + 12, 15);
  std::memcpy(d->clip_file, b + 28, 59);
}

std::string QzProgramsPath() {
  char path[4096] = {};
  FyMakePath("PROGPATH", "chemapps.fmt", path, sizeof path);
  std::string p = path;
  // A path without a slash is a bare file name and is placed in the program's own folder.
  if (p.find('/') == std::string::npos) p = FyProgramDir() + "/" + p;
  return p;
}

// Returns the number of records read, 0 when the file can't be opened. The table is emptied in
// either case, and each cache is freed before its record is cleared, as the handle would be lost
// otherwise.
int QzLoadPrograms() {
  for (ProgramDef& d : g_table) {
    FreeCache(&d);
    d = ProgramDef{};
  }
  FILE* f = std::fopen(QzProgramsPath().c_str(), "rb");
  if (!f) return 0;
  int n = 0;
  uint8_t rec[kQzRecordSize];
  // Reading ends at a full table, a short record or a record with format 0.
  while (n < kQzPrograms && std::fread(rec, 1, sizeof rec, f) == sizeof rec) {
    ProgramDef d;
    QzRecordFromBytes(rec, &d);
    if (d.format == 0) break;
    // The stored id can be out of date because saving drops gaps: a record saved from slot 2 as
    // 20002 may come back in slot 1 and then needs 20001.
    d.menu_id = kQzFirstProgramId + n;
    g_table[n++] = d;
  }
  std::fclose(f);
  return n;
}

// Packs the used records together and ends them with one zero record, where QzLoadPrograms stops;
// a full table takes 21 records, 2100 bytes. Success is kQzPrograms however many were written,
// failure is 0.
int QzSavePrograms() {
  FILE* f = std::fopen(QzProgramsPath().c_str(), "wb");
  if (!f) return 0;
  uint8_t rec[kQzRecordSize];
  bool ok = true;
  for (const ProgramDef& d : g_table) {
    if (d.format == 0) continue;
    QzRecordToBytes(d, rec);
    ok = ok && std::fwrite(rec, 1, sizeof rec, f) == sizeof rec;
  }
  std::memset(rec, 0, sizeof rec);
  ok = ok && std::fwrite(rec, 1, sizeof rec, f) == sizeof rec;
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed save.
  if (std::fclose(f) != 0) ok = false;
  return ok ? kQzPrograms : 0;
}

void QzBuildProgramsMenu(HWND main) {
  HMENU bar = main ? GetMenu(main) : 0;
  HMENU programs = bar ? GetSubMenu(bar, 1) : 0;
  // All 20 possible ids are removed, not just those in use, so the item of a record deleted since
  // the last build goes too.
  for (int i = 0; i < kQzPrograms; ++i) {
    if (programs) DeleteMenu(programs, kQzFirstProgramId + i, MF_BYCOMMAND);
  }
  for (int i = 0; i < kQzPrograms; ++i) {
    ProgramDef& d = g_table[i];
    if (d.format == 0) continue;
    d.menu_id = kQzFirstProgramId + i;
    // "CHEMDRAW" is shown as "Chemdraw", while ">NOTEPAD" becomes ">notepad" because the mark
    // takes the first place. The record's own title stays upper case for matching.
    std::string text = d.title;
    for (size_t k = 0; k < text.size(); ++k)
      text[k] = static_cast<char>(k == 0 ? std::toupper(static_cast<unsigned char>(text[k]))
                                         : std::tolower(static_cast<unsigned char>(text[k])));
    if (programs) AppendMenuA(programs, MF_STRING, static_cast<UINT_PTR>(d.menu_id), text.c_str());
  }
  if (main) DrawMenuBar(main);
}

void QzFreeProgramCaches() {
  for (ProgramDef& d : g_table) FreeCache(&d);
}

// Format 0 is a valid request: it finds the first free slot, which is how QzDefineProgram gets
// room for a new record.
ProgramDef* QzFindProgramByFormat(int32_t format) {
  for (ProgramDef& d : g_table)
    if (d.format == format) return &d;
  return nullptr;
}

// The first match in table order wins, so an earlier, shorter title can hide a later one.
ProgramDef* QzFindProgramByTitle(const char* upper_title) {
  for (ProgramDef& d : g_table)
    if (d.format != 0 && Matches(d.title, upper_title ? upper_title : "")) return &d;
  return nullptr;
}

ProgramDef* QzFindProgramByMenuId(int id) {
  for (ProgramDef& d : g_table)
    if (d.format != 0 && d.menu_id == id) return &d;
  return nullptr;
}

// Ids from 20000 up edit the record with that menu id; lower ones add a record. The dialog works
// on g_working, so the table changes only after its result is checked.
int QzDefineProgram(HWND main, int id) {
  ProgramDef* target = nullptr;
  if (id >= kQzFirstProgramId) {
    target = QzFindProgramByMenuId(id);
    if (!target) return 0;
    g_working = *target;
  } else {
    target = QzFindProgramByFormat(0);
    if (!target) {
      // Every record is in use: nothing to add to.
      FyErrorBox("All %d program definitions are in use.", kQzPrograms);
      return 0;
    }
    g_working = ProgramDef{};
  }
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "ProgDef", main, QzProgDefDlgProc, 0);
  if (result == IDOK) {
    // A refused entry returns before the table, the menu or the file is touched.
    if (!g_working.title[0]) {
      FyErrorBox("The program must have a name!");
      return 0;
    }
    if (g_working.kind == kQzKindFile && !g_working.clip_file[0]) {
      FyErrorBox("When File is chosen a clip file must be entered");
      return 0;
    }
    for (char* c = g_working.title; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    // The working copy holds the handle as it was before the dialog ran. The record's current
    // handle is kept instead, so the table stays its owner.
    HGLOBAL cached = target->cached;
    *target = g_working;
    target->cached = cached;
  } else if (result == 3) {
    if (FyAsk("Delete program %s from the list?", target->title)) {
      FreeCache(target);
      *target = ProgramDef{};
    }
  }
  QzBuildProgramsMenu(main);
  if (!QzSavePrograms()) FyErrorBox("The program definitions could not be saved to %s.", QzProgramsPath().c_str());
  return static_cast<int>(result);
}

INT_PTR CALLBACK QzProgDefDlgProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM) {
  if (msg == WM_INITDIALOG) {
    if (g_working.kind != kQzKindFile) g_working.kind = kQzKindClipboard;
    CheckRadioButton(dialog, 101, 102, g_working.kind == kQzKindFile ? 102 : 101);
    // A new record has format 0, which no button carries, so the first button stays chosen.
    int checked = 201;
    for (const FormatButton& b : kButtons)
      if (b.code == g_working.format) checked = b.id;
    CheckRadioButton(dialog, 201, 218, checked);
    SetDlgItemTextA(dialog, 103, g_working.title);
    SetDlgItemTextA(dialog, 105, g_working.clip_file);
    // With format 0 the record is new and there is nothing to delete.
    if (g_working.format == 0) EnableWindow(GetDlgItem(dialog, 3), FALSE);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case IDOK: {
      char text[80] = {};
      // The count includes the closing zero, so at most 14 characters of the title are read, and
      // 58 of the clip file below.
      GetDlgItemTextA(dialog, 103, text, 15);
      CopyText(g_working.title, sizeof g_working.title, text);
      GetDlgItemTextA(dialog, 105, text, 59);
      CopyText(g_working.clip_file, sizeof g_working.clip_file, text);
      g_working.format = FY_MPG;
      for (const FormatButton& b : kButtons)
        if (IsDlgButtonChecked(dialog, b.id) == BST_CHECKED) g_working.format = b.code;
      g_working.kind = IsDlgButtonChecked(dialog, 102) == BST_CHECKED ? kQzKindFile : kQzKindClipboard;
      EndDialog(dialog, 1);
      return 1;
    }
    case IDCANCEL: EndDialog(dialog, 0); return 1;
    case 3: EndDialog(dialog, 3); return 1;
    default: return 1;
  }
}
