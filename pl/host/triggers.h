// Named PL triggers: routines that loaded programs define and the host calls
// at events, asked from the highest program slot down.
#pragma once

#include <cstdint>

namespace pl {

// The chain's answer, 0 when no program defines the trigger.
int32_t PLGeneralAppCallback(const char* name);

// Above 0: the command is not carried out.
int32_t FirePreMenuTrigger(int32_t command);
void FirePostMenuTrigger(int32_t command);
void FireMenuDownTrigger();
// Above 0: the host neither opens nor loads the file.
int32_t FireStartFileTrigger(const char* fileName, int32_t kind);
// True when the trigger answered for the box (its answer in *answer).
bool FireAppMessageDialogTrigger(uint32_t style, int32_t stringId, const char* argument1,
                                 const char* argument2, int32_t* answer);
// The module instance to take the template from (0: the program's own);
// *flag 1 when a PL dialog procedure was accepted, negative for a claim.
int32_t FireSubclassAppDialogTrigger(int32_t templateId, int32_t* flag);
void FireInitWindowTrigger();

}  // namespace pl
