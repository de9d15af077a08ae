// Connects the connection-table line medium of the sketch code to the PL
// file and string-buffer I/O, so molfiles and rxnfiles are read from and
// written into PL string buffers.
#pragma once

void InstallPLLineBuffer();
