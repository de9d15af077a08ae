// Test hook beside VokaFailNextAllocation (platform/memory.h): fails one
// allocation further on, so a test can reach a failure deep inside an
// operation whose first allocations must succeed.
#pragma once

// Only the allocation after the next `skip` ones fails; a later
// VokaFailNextAllocation(0) ends it when it was not reached.
void VokaFailAllocationAfter(int skip);
