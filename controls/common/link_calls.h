// The calls one control makes on another control's form link, and the
// shared names under which controls register their links in the core.
// Link calls put the first argument in element 0 of the argument array
// (the form link reads them in that order); only S_OK counts as success,
// and a null target makes no call.
#pragma once

#include "platform/com.h"

#include <cstdint>
#include <string>

// The dispatch ids of the form-link operations.
enum : DISPID {
  kLinkDataFill = 1,
  kLinkGetDisplayString = 2,
  kLinkSetDataOrQuery = 3,
  kLinkSetDBID = 4,
  kLinkGetDBID = 5,
  kLinkRefreshBox = 7,
  kLinkClearData = 8,
  kLinkDataSync = 14,
};

bool LinkDataFill(IDispatch* target, int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag);
// The text is emptied first and set only when the call returned S_OK; true
// when it is not empty.
bool LinkGetDisplayString(IDispatch* target, int32_t dbId, int32_t structureNumber, int32_t* context,
                          std::string* text);
bool LinkDataOrQuery(IDispatch* target, int32_t dataOrQuery);
bool LinkSetDBID(IDispatch* target, int32_t dbId);
bool LinkGetDBID(IDispatch* target, int32_t* dbId);
bool LinkRefreshBox(IDispatch* target, int32_t dbId);
bool LinkClearData(IDispatch* target, int32_t clear);
// The path's array travels as it is (not copied); an empty path sends an
// empty array.
bool LinkDataSync(IDispatch* target, int32_t dbId, int32_t index, int32_t clearIfMissing, int32_t flag,
                  const VARIANT* path);

// A base name is cut to this many characters so that the name with its
// underscore and a 64-bit identity in hexadecimal fits 79 characters.
constexpr size_t kMaxSharedBaseName = 62;
// "<base>_<identity in lower-case hexadecimal>": the container's identity,
// or the process id when the control has no container (identity 0).
std::string MakeSharedName(uintptr_t containerIdentity, const char* baseName);
