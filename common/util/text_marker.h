// The marker of an English source text that is stored, not shown (tables of captions, names and messages):
// the build's text extraction knows N_ as a keyword, so the text reaches the catalogue template, and the
// program translates it later, where it is shown. Plain C++, so the Qt-free units can mark their tables too.
#pragma once

#define N_(text) text
