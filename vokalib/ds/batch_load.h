// The batch-load state an import keeps in the layer's switches: whether one
// runs, and whether the user asked it to stop. Internal to vokalib.
#pragma once

// Starts or ends a batch load; either way a stop asked before is forgotten.
void SetInBatchLoad(bool on);
bool BatchAbortRequested();
