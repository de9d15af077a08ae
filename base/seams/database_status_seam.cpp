// The least of the status callback: no interrupt is ever recorded.
#include "base/seams/database_status_seam.h"
