// The administration stand-ins are declared in admin_seam.h; this name
// stays for the callers that include it.
#pragma once

#include "base/seams/admin_seam.h"
