// Stand-ins for what other work in progress builds.
#pragma once

// Stand-in until the Attach Data dialog lands: there is no dialog to keep,
// so it always closes (1).
int CloseAttachDataDialog(int selectDefaultTool, int interactive);
