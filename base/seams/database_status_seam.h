// What browsing needs of the data-source status callback until it is
// built: the user interrupt that a search reads afterwards.
#pragma once

#include <cstdint>

// Reads and clears the interrupt recorded while the data source worked.
int32_t TakeUserInterrupt();
