// Structure data embedded in other data (clipboard pictures): data blocks
// framed by the "KorvEmbed" marker, written in one of four forms and found
// again in any byte stream.
#pragma once

#include <cstdint>

struct FileBuffer;

constexpr int kEmbedBinaryStored = 5;
constexpr int kEmbedBinaryPacked = 6;
constexpr int kEmbedTextPacked = 10;
constexpr int kEmbedPostScript = 26;

int EmbedPutMarker(FileBuffer* b, int form);
int EmbedPutHeader(FileBuffer* b, int form, int32_t length, const char* type_name,
                   const char* second_name);
int EmbedPutText(FileBuffer* b, int form, const char* text);
int EmbedPutEnd(FileBuffer* b, int form);
int EmbedPutByte(FileBuffer* b, int form, int value);
// The data part: stored bytes (form 5), or the splay-compressed bytes, raw
// (form 6) or as hexadecimal lines (forms 10 and 26).
int EmbedPutData(FileBuffer* b, int form, const void* data, uint32_t length);
int EmbedDateText(char* out);  // out holds 20 characters

// Without a target: the data length of the n-th block named type_name, 0
// when there is none. With a target: the data copied into it and its
// length, or the number of hits when there is no n-th block.
int32_t EmbedFind(FileBuffer* b, const char* type_name, int n, FileBuffer* target);
// Entries of the block directory of the buffer searched last (tests).
int EmbedDirectoryCountForTest();
