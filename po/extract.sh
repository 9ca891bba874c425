#!/bin/sh
# Writes the template of the program's own lines (gorxsetup.pot) to the
# standard output: xgettext over every source, with the functions that take
# a line to look up as its keywords.  A bare "%s" (a note passed on whole)
# is no line to translate.  Without a creation date, the template changes
# only when a line does.
set -e
cd "$(dirname "$0")/../src"
find . -name '*.cpp' -o -name '*.h' | LC_ALL=C sort | sed 's|^\./||' |
  xgettext --files-from=- --output=- --language=C++ --from-code=UTF-8 --sort-by-file --add-location=file \
    --package-name=gorxsetup --msgid-bugs-address=gorxsetup@example.org --add-comments=TRANSLATORS: \
    --keyword= --keyword=Tr --keyword=TrFormat --keyword=N_ --keyword=DosNote --keyword=DosLateNote --keyword=Refuse \
    --flag=TrFormat:1:c-format --flag=DosNote:1:c-format --flag=DosLateNote:1:c-format --flag=Refuse:1:c-format |
  sed -e '/^"POT-Creation-Date: /d' -e 's/charset=CHARSET/charset=UTF-8/' |
  msggrep --invert-match --msgid --extended-regexp --regexp='^%s$'
