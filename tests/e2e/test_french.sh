#!/bin/bash
# The program's own lines in French where the locale asks for it: --help,
# the refusals, the terminal's size message and a note given after the
# terminal is back; the screens stay as they are.  English where no locale
# asks for French, or where the locale's character set is not UTF-8.
. "$(dirname "$0")/lib.sh" "$1" "$2"
locale -a 2>/dev/null | grep -qix 'fr_FR\.utf-\?8' || { echo "no fr_FR.UTF-8 locale (locale-gen): skipped"; exit 77; }
[ -d "$(dirname "$BIN")/locale" ] || { echo "built without gettext's msgfmt, so without the catalogues: skipped"; exit 77; }
cd "$GAME"
# French puts a no-break space before a colon or a semicolon.
nb=$(printf '\302\240')
french() { env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=fr_FR.UTF-8 "$@"; }

out=$(french "$BIN" --help < /dev/null) || fail "--help: status $?"
[ "$(printf '%s\n' "$out" | head -n 1)" = "Utilisation${nb}: gorxsetup [-config FICHIER] [-cdrom] [ARGUMENT...]" ] ||
  fail "--help said: $out"
printf '%s\n' "$out" | grep -q 'Usage\|argument is' && fail "--help is partly English: $out"
status=0
french GORX_DISPLAY=bogus "$BIN" < /dev/null 2> err.txt || status=$?
[ $status = 2 ] || fail "GORX_DISPLAY=bogus: status $status"
[ "$(cat err.txt)" = "gorxsetup: GORX_DISPLAY=\"bogus\" est inconnu${nb}; les valeurs possibles sont window et terminal." ] ||
  fail "GORX_DISPLAY=bogus: $(cat err.txt)"
french "$BIN" < /dev/null 2> err.txt && fail "no terminal: it started"
[ "$(cat err.txt)" = "gorxsetup: l'entrée standard n'est pas un terminal${nb}; il faut un terminal d'au moins 80x23." ] ||
  fail "no terminal: $(cat err.txt)"
french "$BIN" --help < /dev/null > /dev/full 2> err.txt && fail "--help > /dev/full: status 0"
grep -q "^gorxsetup: erreur d'écriture${nb}: " err.txt || fail "--help > /dev/full: $(cat err.txt)"

# The manual page in French: what groff and man find to warn about
# (nothing), the English page's variables and version, so that it follows
# the English one.
EN=$SRC/doc/gorxsetup.6 FR=$SRC/doc/fr/gorxsetup.6
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -L fr -l "$FR" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man -L fr: $warnings"
warnings=$(preconv "$FR" | groff -man -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff -ww: $warnings"
tags() {
  awk -v s="$2" '/^\.SH/ { env = ($2 == s) } env && tag { print; tag = 0 } env && /^\.TP/ { tag = 1 }' "$1" |
    sed -E 's/^\.B //; s/\\f[BRI]//g; s/\\%//g' | tr ',' '\n' | tr -d ' ' | grep . | sort -u
}
[ "$(tags "$EN" ENVIRONMENT)" = "$(tags "$FR" ENVIRONNEMENT)" ] ||
  fail "ENVIRONNEMENT is not ENVIRONMENT: $(diff <(tags "$EN" ENVIRONMENT) <(tags "$FR" ENVIRONNEMENT) | tr '\n' ' ')"
footer() { sed -nE 's/^\.TH GORXSETUP 6 "[^"]*" "(gorxsetup [^"]*)".*/\1/p' "$1"; }
[ "$(footer "$FR")" = "$(footer "$EN")" ] || fail "the French page is of $(footer "$FR"), the English of $(footer "$EN")"

# Which variable counts, as for every program: LC_ALL before LC_MESSAGES
# before LANG, and LANGUAGE's list where a locale is set; a locale whose
# character set is not UTF-8 (the program writes UTF-8 or ASCII) keeps the
# English.
while read -r expected env; do
  env -u LC_ALL -u LC_MESSAGES -u LANGUAGE -u LANG $env "$BIN" --help < /dev/null | head -n 1 > out.txt
  grep -q "^$expected" out.txt || fail "$env: $(cat out.txt)"
done << 'CASES'
Usage:       LC_ALL=C.UTF-8 LANG=fr_FR.UTF-8
Utilisation  LC_MESSAGES=fr_FR.UTF-8 LANG=C.UTF-8
Utilisation  LANG=en_US.UTF-8 LANGUAGE=fr
Usage:       LANG=fr_FR.ISO-8859-1
Usage:       LANG=C
CASES

# The catalogues beside a copy of the program count only when they are its
# owner's: another user's, in a directory others may write, are left alone
# (whatever an installed catalogue says then).
if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1 && command -v msgfmt > /dev/null; then
  mkdir -p copy/locale/fr/LC_MESSAGES && cp "$BIN" copy/
  sed 's/^"Utilisation/"Plant\xc3\xa9/' "$SRC/po/fr.po" | msgfmt -o copy/locale/fr/LC_MESSAGES/gorxsetup.mo -
  french copy/gorxsetup --help < /dev/null | head -n 1 | grep -q '^Planté' || fail "the owner's catalogue beside a copy"
  chown -R nobody copy/locale
  french copy/gorxsetup --help < /dev/null | head -n 1 | grep -q '^Planté' && fail "another user's catalogue was taken"
  rm -rf copy
fi

# In the terminal: the size message, then a note after the terminal is back
# (a save refused: the file is not one of ours), its rows broken at blanks.
export LANG=fr_FR.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=
printf 'hello world\r\n' > default.cfg
COLS=70 start
wait_for "Terminal trop petit${nb}: il faut 80x23, il fait 70x25."
$T resize-window -t e2e -x 80 -y 25
wait_for "Menu Principal"
keys Escape
wait_for "avant de quitter?"
keys Enter
[ "$(exit_status)" = 0 ] || fail "exit status"
screen | tr '\n' ' ' | grep -qF "gorxsetup: \"default.cfg\" non enregistré${nb}: aucun réglage n'y a été trouvé, ce n'est donc pas un fichier de configuration${nb}: indiquez-en un autre avec -config" ||
  fail "the note after the terminal is back"
printf 'hello world\r\n' | cmp -s - default.cfg || fail "the file was replaced"
rm -f out.txt err.txt
echo ok
