#include "pl/host/pending_plsketch2.h"


// Stand-in until template attaching lands.
int AttachTemplateSketch(Sketch*, Sketch*, int32_t, int32_t, int, int) { return 0; }

