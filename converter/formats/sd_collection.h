// The SD collection file: every molecule of an SD-file output, appended as
// one molfile record followed by "$$$$".
#pragma once

#include <string>

// 1 when the collection starts empty, 0 when an existing one is kept (its
// records stay and new ones are appended), -1 when another run is writing
// it (status says so). The collection stays locked against other runs
// until FyEndCollection.
int FyStartCollection(const std::string& name);
void FyEndCollection();
// Appends one whole record (its molfile and "$$$$"), or nothing.
int FyAppendRecord(const std::string& record);
// The same to the file `name`, which stays open for the records that
// follow until FyCloseAppends: a record loop does not open its output
// once per record.
int FyAppendTo(const std::string& name, const std::string& record);
void FyCloseAppends();
// True while `name` is held open by FyAppendTo: its checks were made when
// it was opened in this conversion.
bool FyHoldsAppend(const std::string& name);

enum SDRecordResult { kSDRecordWritten = 0, kSDTempFailed = 1, kSDAppendFailed = 2 };
// The write step of FY_SD: slot 1 appended to the collection file. Tells
// which step failed: building the record or the append.
SDRecordResult FyWriteSDRecord(const std::string& output_name);
