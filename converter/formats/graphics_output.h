// The graphics outputs of the conversion driver: slot 1 drawn as WPG, EPS,
// HP-GL, CGM, EPS with a metafile preview, or a Windows metafile (kept in
// memory or written as a placeable file).
#pragma once

#include <cstdint>

// True for the output formats drawn by the graphics devices.
bool FyIsGraphicsFormat(uint16_t format);
// Draws slot 1 to the state's output name in the state's output format.
// Null on success, else the failure message.
const char* FyWriteGraphics();
// The EPS file with the metafile in front, behind the binary EPS header.
int FyAssembleEpsWmf(const char* eps_path, const char* wmf_path, const char* out_path);
