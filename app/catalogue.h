// The language catalogue the program carries: a packed container of the languages'
// language.llf streams, held as base64 text and decoded once when the main window is built.
// Each language is an entry "C:\VOR\<NAME>.LLF" whose value is the stream behind "C!1",
// followed by an entry of the same name behind "|" with 26 bytes of file attributes.
// The build makes it from the work texts in content/languages/.
#pragma once

#include <string>

// Decodes the carried catalogue in place (only the first call decodes) and gives its bytes;
// empty when the program carries none.
const std::string& DecodedCatalogue();

// The English flag the program carries, as TEP text.
const char* EnglishFlagTep();
