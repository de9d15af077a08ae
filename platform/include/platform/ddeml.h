// The DDE management library on the plain DDE messages of dde.h: instances
// with a callback, string handles (the shared global atoms, so a handle
// means the same name in every process of the user), data handles,
// service names, conversations between hidden windows, synchronous client
// transactions with a time-out during which this process's callbacks keep
// running, hot and warm advise links, wild connects and user handles.
//
// A conversation is a pair of hidden top-level windows, one in the client
// instance and one in the server's, so the partner may be a plain DDE
// program that answers the messages itself. A server instance answers
// WM_DDE_INITIATE for the service names it registered (or for any name
// unless it filters inits). Conversation contexts do not travel: a server
// callback sees a connection without one.
#pragma once

#include "platform/dde.h"
#include "platform/windows.h"

// HCONV, HSZ and HDDEDATA are 32-bit handles like every other: a string
// handle is the atom of its name, data and conversation handles number
// the library's records.

typedef HDDEDATA (*PFNCALLBACK)(UINT wType, UINT wFmt, HCONV hConv, HSZ hsz1, HSZ hsz2, HDDEDATA hData,
                                ULONG_PTR dwData1, ULONG_PTR dwData2);

// Transaction classes and types.
#define XCLASS_MASK 0xFC00
#define XCLASS_BOOL 0x1000
#define XCLASS_DATA 0x2000
#define XCLASS_FLAGS 0x4000
#define XCLASS_NOTIFICATION 0x8000
#define XTYPF_NOBLOCK 0x0002
#define XTYPF_NODATA 0x0004
#define XTYPF_ACKREQ 0x0008
#define XTYP_MASK 0x00F0
#define XTYP_SHIFT 4
#define XTYP_ERROR (0x0000 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_ADVDATA (0x0010 | XCLASS_FLAGS)
#define XTYP_ADVREQ (0x0020 | XCLASS_DATA | XTYPF_NOBLOCK)
#define XTYP_ADVSTART (0x0030 | XCLASS_BOOL)
#define XTYP_ADVSTOP (0x0040 | XCLASS_NOTIFICATION)
#define XTYP_EXECUTE (0x0050 | XCLASS_FLAGS)
#define XTYP_CONNECT (0x0060 | XCLASS_BOOL | XTYPF_NOBLOCK)
#define XTYP_CONNECT_CONFIRM (0x0070 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_XACT_COMPLETE (0x0080 | XCLASS_NOTIFICATION)
#define XTYP_POKE (0x0090 | XCLASS_FLAGS)
#define XTYP_REGISTER (0x00A0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_REQUEST (0x00B0 | XCLASS_DATA)
#define XTYP_DISCONNECT (0x00C0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_UNREGISTER (0x00D0 | XCLASS_NOTIFICATION | XTYPF_NOBLOCK)
#define XTYP_WILDCONNECT (0x00E0 | XCLASS_DATA | XTYPF_NOBLOCK)

#define DDE_FNOTPROCESSED 0x0000
#define CP_WINANSI 1004

// Instance flags of DdeInitialize.
#define APPCLASS_STANDARD 0x00000000
#define APPCMD_CLIENTONLY 0x00000010
#define APPCMD_FILTERINITS 0x00000020

// DdeNameService commands.
#define DNS_REGISTER 0x0001
#define DNS_UNREGISTER 0x0002
#define DNS_FILTERON 0x0004
#define DNS_FILTEROFF 0x0008

// Data handle flags and transaction ids.
#define HDATA_APPOWNED 0x0001
#define QID_SYNC 0xFFFFFFFF
#define TIMEOUT_ASYNC 0xFFFFFFFF

// Error codes of DdeGetLastError.
#define DMLERR_NO_ERROR 0
#define DMLERR_ADVACKTIMEOUT 0x4000
#define DMLERR_BUSY 0x4001
#define DMLERR_DATAACKTIMEOUT 0x4002
#define DMLERR_DLL_NOT_INITIALIZED 0x4003
#define DMLERR_DLL_USAGE 0x4004
#define DMLERR_EXECACKTIMEOUT 0x4005
#define DMLERR_INVALIDPARAMETER 0x4006
#define DMLERR_LOW_MEMORY 0x4007
#define DMLERR_MEMORY_ERROR 0x4008
#define DMLERR_NOTPROCESSED 0x4009
#define DMLERR_NO_CONV_ESTABLISHED 0x400a
#define DMLERR_POKEACKTIMEOUT 0x400b
#define DMLERR_POSTMSG_FAILED 0x400c
#define DMLERR_REENTRANCY 0x400d
#define DMLERR_SERVER_DIED 0x400e
#define DMLERR_SYS_ERROR 0x400f
#define DMLERR_UNADVACKTIMEOUT 0x4010
#define DMLERR_UNFOUND_QUEUE_ID 0x4011

// The conversation context: 36 bytes in the documented layout, kept as
// plain fields (the quality-of-service record flattened).
struct CONVCONTEXT {
  UINT cb;
  UINT wFlags;
  int wCountryID;
  int iCodePage;
  DWORD dwLangID;
  DWORD dwSecurity;
  DWORD qosLength;
  DWORD qosImpersonationLevel;
  BYTE qosContextTrackingMode;
  BYTE qosEffectiveOnly;
  BYTE qosPadding[2];
};
typedef CONVCONTEXT* PCONVCONTEXT;

// One service/topic pair of a wild connect answer; a pair of zeros ends
// the list.
struct HSZPAIR {
  HSZ hszSvc;
  HSZ hszTopic;
};

// Conversation states of CONVINFO.
#define XST_CONNECTED 2
#define ST_CONNECTED 0x0001
#define ST_CLIENT 0x0010
#define ST_ISLOCAL 0x0004

struct CONVINFO {
  DWORD cb;
  DWORD_PTR hUser;
  HCONV hConvPartner;
  HSZ hszSvcPartner;
  HSZ hszServiceReq;
  HSZ hszTopic;
  HSZ hszItem;
  UINT wFmt;
  UINT wType;
  UINT wStatus;
  UINT wConvst;
  UINT wLastError;
  HCONV hConvList;
  CONVCONTEXT ConvCtxt;
  HWND hwnd;
  HWND hwndPartner;
};
typedef CONVINFO* PCONVINFO;

UINT DdeInitializeA(LPDWORD pidInst, PFNCALLBACK pfnCallback, DWORD afCmd, DWORD ulRes);
BOOL DdeUninitialize(DWORD idInst);
UINT DdeGetLastError(DWORD idInst);

HSZ DdeCreateStringHandleA(DWORD idInst, LPCSTR psz, int iCodePage);
BOOL DdeFreeStringHandle(DWORD idInst, HSZ hsz);
BOOL DdeKeepStringHandle(DWORD idInst, HSZ hsz);
DWORD DdeQueryStringA(DWORD idInst, HSZ hsz, LPSTR psz, DWORD cchMax, int iCodePage);
// 0 when both name the same string (without regard to case), -1 or 1 by
// the order of the handles otherwise, as documented.
int DdeCmpStringHandles(HSZ hsz1, HSZ hsz2);

HDDEDATA DdeCreateDataHandle(DWORD idInst, const BYTE* pSrc, DWORD cb, DWORD cbOff, HSZ hszItem, UINT wFmt,
                             UINT afCmd);
HDDEDATA DdeAddData(HDDEDATA hData, const BYTE* pSrc, DWORD cb, DWORD cbOff);
DWORD DdeGetData(HDDEDATA hData, LPBYTE pDst, DWORD cbMax, DWORD cbOff);
LPBYTE DdeAccessData(HDDEDATA hData, LPDWORD pcbDataSize);
BOOL DdeUnaccessData(HDDEDATA hData);
BOOL DdeFreeDataHandle(HDDEDATA hData);

HDDEDATA DdeNameService(DWORD idInst, HSZ hsz1, HSZ hsz2, UINT afCmd);
HCONV DdeConnect(DWORD idInst, HSZ hszService, HSZ hszTopic, PCONVCONTEXT pCC);
BOOL DdeDisconnect(HCONV hConv);
HDDEDATA DdeClientTransaction(LPBYTE pData, DWORD cbData, HCONV hConv, HSZ hszItem, UINT wFmt, UINT wType,
                              DWORD dwTimeout, LPDWORD pdwResult);
BOOL DdePostAdvise(DWORD idInst, HSZ hszTopic, HSZ hszItem);
UINT DdeQueryConvInfo(HCONV hConv, DWORD idTransaction, PCONVINFO pConvInfo);
BOOL DdeSetUserHandle(HCONV hConv, DWORD id, DWORD_PTR hUser);

inline UINT DdeInitialize(LPDWORD i, PFNCALLBACK f, DWORD c, DWORD r) { return DdeInitializeA(i, f, c, r); }
inline HSZ DdeCreateStringHandle(DWORD i, LPCSTR s, int cp) { return DdeCreateStringHandleA(i, s, cp); }
inline DWORD DdeQueryString(DWORD i, HSZ h, LPSTR s, DWORD n, int cp) { return DdeQueryStringA(i, h, s, n, cp); }
