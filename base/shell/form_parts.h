// The boxes and tables of each form window, with their columns, told to a
// checker in another process that acts where the user sees them (the test
// agent's drawn parts).
#pragma once

// Once per process, at the program's start.
void DescribeFormPartsToCheckers();
