// Progress of long writes. A poll answers 1 to go on and 0 once the user
// interrupted, so only an explicit 0 from a registered callback stops.
#include "platform/clock.h"
#include "vokalib/ds/ds_session.h"
#include "vokalib/ds/session_state.h"
#include "vokalib/ds/status_codes.h"

bool ProgressGoesOn(int32_t done) {
  if (done <= 0 || done % kProgressStep != 0) return true;
  if (!DSGetStatusCallback()) return true;
  return DSReportStatus(kStatusProgress, done, 0) != 0;
}

int LayerBusyPoll(void*, int attempt) {
  if (DSReportStatus(kStatusBusy, attempt, kStatusBusyLockWait) == 1) return 0;
  // A file's lock is asked for again at once; a short pause spares the
  // processor (a server's wait lasts its own step). The pause is the
  // platform's, so the time a wait has lasted is read on the same clock.
  Sleep(2);
  return 1;
}

void ReportNewerDatabase(const std::string& path) {
  SetStatusText(path);
  DSReportStatus(kStatusNewerDatabase, 0, 1);
  SetStatusText("");
}
