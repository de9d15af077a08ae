// The mode in which atoms answer for their label rather than for their
// whole drawing (geometry and repaint areas).
#pragma once

// While the current window's effective tool is the ungrouped form (1101)
// and Molecule Select is not its current tool.
bool AtomsMeasuredByLabel();
