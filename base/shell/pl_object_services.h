// What the database program answers to extension libraries and controls
// that ask about its objects or have a PL sketch written as a file.
#pragma once

// Installs the services 11912 (an object's date, time and description),
// 11913 (a sketch as a molfile) and 11914 (as an rxnfile).
void InstallBasePLObjectServices();
