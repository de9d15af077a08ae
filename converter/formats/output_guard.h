// The files a batch reads and the files it has written, known by device
// and inode so that another spelling, a link or a case-insensitive lookup
// of the same file is caught; an input is also known by its name without
// regard to case, as the file search matches names. No output may replace an input, and a batch
// never replaces a file it wrote itself.
#pragma once

#include <string>
#include <vector>

// Starts a batch: forgets what the last one read and wrote, and protects
// every file of `inputs`. `searched`: the inputs came from the file search,
// which ignores case, so an output named as one of them in any case would
// be read back as an input by the next run over the same mask.
void FyBatchBegin(const std::vector<std::string>& inputs, bool searched = false);
// 1 when the running batch's inputs came from the file search.
int FyBatchSearched();
// Protects one more file (the one a conversion is about to read).
void FyProtectInput(const std::string& path);
// 1 when `path` is a protected input (the same file).
int FyIsBatchInput(const std::string& path);
// 1 when `path` is a protected input or names one in its folder without
// regard to case, as the file search reads names: a name the next run
// over the same wildcard would take for the input.
int FyNamesBatchInput(const std::string& path);
// Remembers that the batch wrote `path`.
void FyNoteWritten(const std::string& path);
// 1 when the batch wrote `path`.
int FyWrittenByBatch(const std::string& path);
// The next number to try for names built from `key` in this batch, and its
// update, so that a run of records with one name probes each name once.
int FyNextNumber(const std::string& key);
void FySetNextNumber(const std::string& key, int k);
// `name` with "-1", "-2" ... before its extension: the first such name that
// names no input and no existing file other than `reusable` (a file the
// caller replaces anyway, such as the last run's collection).
std::string FyFreeDashedName(const std::string& name, const std::string& reusable = "");
