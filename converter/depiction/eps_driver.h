// Encapsulated PostScript output: CR LF text lines in points with one
// decimal, after a comment header and the fonts of the prolog file.
#pragma once

// The prolog copied into every picture ("eps.ini" until changed).
void EpsSetPrologPath(const char* path);
const char* EpsPrologPath();
int EpsResolution();
