// The profile (WIN.INI in the Windows directory under VOKA_HOME) and private
// INI files.
//
// Sections and keys are found without regard to case; the first of repeated
// sections or keys counts. Values are read with the blanks around them
// removed and one pair of matching quotes ('...' or "...") stripped. A file
// name without a directory names a file in the Windows directory. A missing,
// unreadable or malformed file reads as empty, so every call answers its
// default. Every write replaces the whole file atomically (temporary file in
// the same folder, flushed, renamed), so a crash leaves the old file or the
// new one, never half of it; writers in several processes are serialised.
//
// Results that are lists (key names, section names, whole sections) are
// NUL-separated strings ending in a double NUL. When a result does not fit,
// it is cut and the answer is nSize - 1 for a single string or nSize - 2 for
// a list (whose last string is then cut and ends in two NULs).
#pragma once

#include "platform/win_types.h"

// lpAppName NULL lists the section names; lpKeyName NULL lists the keys of
// the section. A missing key gives lpDefault (NULL as ""), its trailing
// blanks removed.
DWORD GetPrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                              LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName);
// The leading decimal number of the value (a '-' allowed), 0 when the value
// does not begin with one, nDefault when the key is missing or empty.
UINT GetPrivateProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);
// lpString NULL deletes the key; lpKeyName NULL deletes the section. All
// three NULL answers FALSE (there is no cache to flush).
BOOL WritePrivateProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                               LPCSTR lpFileName);
// The "key=value" lines of a section, comments left out.
DWORD GetPrivateProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                               LPCSTR lpFileName);
// Replaces the lines of a section by the "key=value" strings of lpString
// (NUL-separated, double NUL at the end); NULL deletes the section.
BOOL WritePrivateProfileSection(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName);
DWORD GetPrivateProfileSectionNames(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName);

DWORD GetProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                       LPSTR lpReturnedString, DWORD nSize);
UINT GetProfileInt(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault);
BOOL WriteProfileString(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString);
DWORD GetProfileSection(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize);
BOOL WriteProfileSection(LPCSTR lpAppName, LPCSTR lpString);
