// The sort roles kept per database, dropped by the data-source layer when
// a database closes (DSClose) and all at once when the layer ends (DSEnd).
#pragma once

#include <cstdint>

void SrtForgetDatabaseRoles(int32_t id);
void SrtForgetAllRoles();
