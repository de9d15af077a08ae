// The converter's byte-order copies: each copies a value from a byte
// source into a destination in host order; applied to a host value they
// produce file order, so readers and writers use the same calls.
#pragma once

#include <cstdint>

void GetLE16(void* dest, const void* src);
void GetLE32(void* dest, const void* src);
void GetBE16(void* dest, const void* src);
void SwapWords(uint16_t* a, uint16_t* b);
// Probed at run time: a word whose first byte is 1 reads 1 on a
// little-endian host.
int HostIsBigEndian();
