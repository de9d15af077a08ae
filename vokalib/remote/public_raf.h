// The public remote-access file: the objects a group shares (forms,
// queries, lists ...), copied into the user's own file when a remote
// database opens. Nothing of the user's is overwritten unasked.
#pragma once

#include "vokalib/store/database.h"

// For the session just opened (current): copies in every public object
// the user's file lacks; an object of the same type and name but other
// contents asks status 53 with the user's object (after 54 once): the
// answer 1 after the user renamed theirs copies the public one in beside
// it, 1 otherwise replaces it, 0 cancels the opening. False when cancelled
// or the public file cannot be read (an error pending).
bool CopyPublicObjects(Session* session);
