// The database program's own PL built-in groups (7000 and 8000) belong to
// the object properties subsystem, not built yet.
#pragma once

// Installs the database program's groups over the shared ones; until they
// exist, a call into group 8000 stops the program as a built-in that is
// not available (group 7000 has no descriptors yet).
void InstallBasePLGroups();
