// The shell's file associations: which program opens a document. The
// associations are the profile's [extensions] section, as old Windows kept
// them ("xls=/opt/excel/excel.exe ^.xls").
#pragma once

#include "platform/win_types.h"

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_NOASSOC 31

// The program associated with the document's extension into lpResult
// (MAX_PATH characters): a value above 32 on success. SE_ERR_FNF when the
// document does not exist, SE_ERR_NOASSOC when its extension has no
// association; lpResult is then empty. The document is looked up in
// lpDirectory when that is given and the name is not a path.
HINSTANCE FindExecutable(LPCSTR lpFile, LPCSTR lpDirectory, LPSTR lpResult);
