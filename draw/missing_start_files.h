// Names on the command line that look like files but name none: the start
// files' parser passes over them, so the user is told once the program has
// opened what it found.
#pragma once

#include <string>
#include <vector>

// Keeps the command line's words and parses the start files as the core
// does; installed as the drawing program's start-file parser.
void ParseDrawStartFiles(const char* commandLine);
// The words that look like file names and are part of no start file's
// path (each path given whole: directory and name).
std::vector<std::string> FindMissingStartFiles(const std::vector<std::string>& startPaths);
