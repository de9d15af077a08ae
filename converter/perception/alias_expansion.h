// Alias expansion: a label such as OMe, CO2H, (CH2)3CH3 or Ph becomes real
// atoms and bonds, left hidden for the clean in mode 1 to lay out.
#pragma once

#include <cstdint>

constexpr int kAliasTokens = 60;
constexpr int kAliasTextSize = 160;  // marked and expanded texts, with NUL

int QvxSetExpandAliases(int value);
int QvxGetExpandAliases();
// out holds kAliasTextSize bytes; longer labels are cut.
int QvxAliasPrepare(const char* label, char* out);
// Writes out parenthesised groups; 0 when the result would not fit.
int QvxAliasExpandGroups(char* text);
int QvxAliasParse(const char* text);
int QvxAliasOrder(int direction);
int QvxAliasFlatten();
int QvxAliasInsert(int16_t slot, int atom);
int QvxExpandAlias(int16_t slot, int atom, const char* text);
int QvxExpandSpecialSymbols(int16_t slot);
