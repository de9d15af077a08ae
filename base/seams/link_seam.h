// The structure link with the drawing program is built in the link folder.
#pragma once

#include "base/link/transfer_link.h"
