// The network user: the name the current user is known by, for dialogs
// that offer it as the default account name.
#pragma once

#include "platform/win_types.h"

// The user name (local name null or empty: the current user). NO_ERROR, or
// ERROR_MORE_DATA with the needed size in *length when the buffer is too
// small, ERROR_NOT_CONNECTED when no name is known.
DWORD WNetGetUserA(LPCSTR localName, LPSTR userName, LPDWORD length);
inline DWORD WNetGetUser(LPCSTR l, LPSTR u, LPDWORD n) { return WNetGetUserA(l, u, n); }

#ifndef NO_ERROR
#define NO_ERROR 0L
#endif
#ifndef ERROR_NOT_CONNECTED
#define ERROR_NOT_CONNECTED 2250L
#endif
