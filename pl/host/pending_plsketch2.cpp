#include "pl/host/pending_plsketch2.h"


