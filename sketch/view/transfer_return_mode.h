// The return mode of transfer windows: the form mode (1 Query, 2 Browse,
// 3 Update) in which a structure goes back to the database program when
// its link was opened in Browse mode. It is one value for the program,
// kept with the template settings.
#pragma once

#include <cstdint>

// 0 means not chosen yet (taken as Query where used); values of 4 and
// more are kept as 1.
void SetReturnMode(int32_t mode);
int32_t GetReturnMode();
