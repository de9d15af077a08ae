// Text between X and the code page (x11_text.cpp), apart from X itself so
// the fuzz target can reach it.
#pragma once

#include <string>

namespace voka {

// X text (UTF8_STRING, or STRING in Latin-1 when latin1) to the code page;
// characters outside it become '?'; a NUL ends the text.
std::string XTextToCodePage(const std::string& bytes, bool latin1);
// One character to the code page; empty when the code page lacks it.
std::string XCharToCodePage(char32_t cp);
// Code-page text as Latin-1 (the STRING type), '?' for what it lacks.
std::string XTextLatin1FromCodePage(const std::string& text);

}  // namespace voka
