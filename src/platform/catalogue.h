// The program's own lines in the user's language: the message catalogue.
#pragma once

#include <string>

// Marks a line that is looked up where it is used, not where it is written
// (a keyword of xgettext, like Tr and the note functions).
#define N_(text) text

// From now on Tr looks lines up in the catalogue of the language the
// environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), where the
// program's text goes out in UTF-8 (`utf8`, the locale's character set): the
// only text it writes that is not ASCII.  The catalogue is opened at the
// first lookup, so a start that says nothing does not pay for it.  Until it
// is called (the unit tests), every line stays as it is written.
void UseCatalogue(bool utf8);

// `text` in the user's language, or `text` itself.  A format keeps the
// conversions of the original (msgfmt checks them), so the compiler checks
// the arguments against the original.
const char *Tr(const char *text) __attribute__((format_arg(1)));

// Tr's line for `fmt`, formatted with the arguments.
std::string TrFormat(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
