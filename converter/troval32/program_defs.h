// troval32's program definitions: for each program, the title matched
// against the foreground window's title, the chemical format it wants on
// the clipboard and whether the converted data also goes into a file. 20
// records, kept in "chemapps.fmt" as 100-byte records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

constexpr int kQzPrograms = 20;
constexpr int kQzRecordSize = 100;
constexpr int kQzFirstProgramId = 20000;
constexpr int kQzAddProgramId = 11000;
constexpr int32_t kQzKindClipboard = 'C';
constexpr int32_t kQzKindFile = 'F';

struct ProgramDef {
  int32_t format = 0;  // 0: unused
  int32_t kind = 0;
  int32_t menu_id = 0;
  char title[16] = {};      // upper case
  char clip_file[60] = {};
  // Run time only: the clipboard text converted for this program. It is
  // never stored; the file's run-time fields are written as zeros.
  HGLOBAL cached = 0;
};

ProgramDef* QzProgramsForTest();  // the table of 20
// The record's 100 bytes as stored, and back (run-time fields cleared).
void QzRecordToBytes(const ProgramDef& def, uint8_t bytes[kQzRecordSize]);
void QzRecordFromBytes(const uint8_t bytes[kQzRecordSize], ProgramDef* def);
// The definitions file in the PROGPATH folder (the program's by default).
std::string QzProgramsPath();
int QzLoadPrograms();
int QzSavePrograms();
void QzBuildProgramsMenu(HWND main);
void QzFreeProgramCaches();
ProgramDef* QzFindProgramByFormat(int32_t format);
ProgramDef* QzFindProgramByTitle(const char* upper_title);
ProgramDef* QzFindProgramByMenuId(int id);
int QzDefineProgram(HWND main, int id);
INT_PTR CALLBACK QzProgDefDlgProc(HWND dialog, UINT msg, WPARAM wparam, LPARAM lparam);
