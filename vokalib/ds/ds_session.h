// Data-source calls: lifecycle, current-database stack, status callback and
// error reporting. Text outs keep to their size (size-1 bytes, whole
// characters); unsized text outs take at most 31 bytes.
#pragma once

#include "vokalib/ds/ds_types.h"

int32_t DSInit(int32_t version, DSStatusProc callback);  // registers the one status callback; 1 ok
void DSEnd();  // closes every database and forgets the callback
void DSQualifyDBName(const char* name, char* path, int32_t size);  // a bare name gains ".db"
int32_t DSOpen(const char* path);  // database id, negative with an error pending on failure
int32_t DSClose(int32_t id);  // 1 ok; the last close of a file checkpoints it into one file
int32_t DSPushDB(int32_t id);  // makes id current, remembering the previous; 0 when unknown
int32_t DSPopDB();  // back to the database current before the matching push
int32_t DSGetCurDBID();  // the current database id, -1 none
int32_t DSAlreadyOpen(const char* name);  // id of an open database of that file, -1 none
int32_t DSDBIsDuplicateOpen();  // 1 when the current file is open under another id too
int32_t DSRemote();  // 1 for a remote database
int32_t DSRemoteID();  // host id of a remote database, -1 local
int32_t DSLocalFileIsWriteable();  // 0 for a file used as a private read-only copy
int32_t DSGetVersion();  // schema version after open
int32_t DSGetOriginalVersion();  // schema version the file had before an upgrade
void DSGetDbName(char* buffer, int32_t size);  // the database's file name without folder
void DSGetDbPath(char* buffer, int32_t size);  // the path the database was opened from, empty none
int32_t DSGetDDflag(int32_t mask);  // data-dictionary flag bits under mask
void DSSetDDflag(int32_t mask, int32_t on);  // sets or clears data-dictionary flag bits
int32_t DSPeekError();  // 1 while an error is pending
int32_t DSGetErrorText(char* buffer, int32_t size, int32_t* major, int32_t* minor);  // 1 when a text was given; clears
int32_t DSPeekErrorText(char* buffer, int32_t size);  // as DSGetErrorText, but the error stays pending
int32_t DSStatus(int32_t code, int32_t value);  // reports to the layer; the callback's answer
int32_t DSStatus2(int32_t code, int32_t value, int32_t third);  // calls the callback from the program's side
int32_t DSReportStatus(int32_t code, int32_t value, int32_t third);  // the layer's own call of the callback
DSStatusProc DSGetStatusCallback();  // the callback now in force
const char* DSStatusText();  // the text of the status being reported (the user name for 10), else ""

DSStatusProc DSSetStatusCallback(DSStatusProc callback);  // replaces it; the previous one
int32_t DSGetBaseStatusCallback(int32_t code, int32_t value, int32_t third);  // calls the callback DSInit registered
void DSSetUserResponse(const char* text);  // text answer to the question being asked
QELGlobalHandle DSSaveDBSearchState();  // search state token, 0 none
void DSRestoreDBSearchState(QELGlobalHandle state);  // puts a saved search state back and frees it
int32_t DSSetDBLogging(const char* path, int32_t logging, const char* password);  // durability and password of a file; 1 ok
int32_t DSGetDBLogging(const char* path);  // 1 logging, 0 not, below -1 unreadable
int32_t DSGetLogging(int32_t creationHandle);  // logging flag of a database being created
void DSLIBSetCurrentWindowCallback(void* (*callback)());  // how the layer finds the current form window
