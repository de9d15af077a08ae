// One recursive lock per process for calls into the database core's
// automation object. Every client in the process, whichever module it lives
// in, takes the same lock, and the thread that holds it may take it again
// (the core calls back into a client during a call, and the client may call
// the core from there). Nothing outside the process can see, hold or
// pre-create it.
#pragma once

void VokaCallLockEnter();
void VokaCallLockLeave();
// How deep the calling thread holds the lock (0 when it does not), for tests.
int VokaCallLockDepth();
