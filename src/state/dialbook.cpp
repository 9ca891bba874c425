// The address book MODEM.ADR and the addresses the emulated modem dials.
#include "state/dialbook.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/platform.h"

namespace {

constexpr size_t kLineMax = 128;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The characters of a phone number the phone list keeps, in order, in
// `digits`; false for a text that is no phone number (one holding anything
// but those, blanks, dashes and brackets), or one with nothing to dial.
bool PhoneDigits(const char *text, char (&digits)[kLineMax]) {
  size_t n = 0;
  for (const char *c = text; *c; c++) {
    if (IsDigit(*c) || *c == '#' || *c == '*' || *c == ',') {
      if (n == sizeof digits - 1)
        return false;
      digits[n++] = *c;
    } else if (!IsBlank(*c) && *c != '-' && *c != '(' && *c != ')') {
      return false;
    }
  }
  digits[n] = 0;
  return n > 0;
}

// `len` decimal digits at `text` as a port, 1 to 65535; 0 when they are none.
long Port(const char *text, size_t len) {
  if (len == 0 || len > 5)
    return 0;
  long port = 0;
  for (size_t i = 0; i < len; i++) {
    if (!IsDigit(text[i]))
      return 0;
    port = port * 10 + (text[i] - '0');
  }
  return port <= 65535 ? port : 0;
}

// Numbers and dots, read as the system reads an IPv4 address (the last part
// fills the bytes the others leave) but every part in decimal, into `quad`
// as four decimal parts.  False for anything else, a dotless number
// included: that is a phone number.
bool NumericHost(const char *host, size_t len, char (&quad)[16]) {
  uint64_t parts[4];
  int n = 0;
  uint64_t value = 0;
  size_t digits = 0;
  for (size_t i = 0; i <= len; i++) {
    if (i == len || host[i] == '.') {
      if (digits == 0 || n == 4)
        return false;
      parts[n++] = value;
      value = digits = 0;
    } else if (IsDigit(host[i]) && ++digits <= 10) {
      value = value * 10 + static_cast<uint64_t>(host[i] - '0');
    } else {
      return false;
    }
  }
  if (n == 1)
    return false;
  uint32_t address = 0;
  for (int i = 0; i < n - 1; i++) {
    if (parts[i] > 255)
      return false;
    address |= static_cast<uint32_t>(parts[i]) << (24 - 8 * i);
  }
  if (parts[n - 1] >> (32 - 8 * (n - 1)))
    return false;
  address |= static_cast<uint32_t>(parts[n - 1]);
  std::snprintf(quad, sizeof quad, "%u.%u.%u.%u", unsigned{address >> 24}, unsigned{address >> 16 & 0xFF},
                unsigned{address >> 8 & 0xFF}, unsigned{address & 0xFF});
  return true;
}

// What is dialled, with the port this machine answers on (0 for none) for
// an address given without one: the other side is taken to answer on the
// same.
struct dial_t {
  long answer;
  char out[kDialMax + 1];
};

// `host` (an IPv4 address in decimal or a host name) and `port` (0: none)
// into the dial; false when it does not fit.
bool Write(const char *host, long port, dial_t &d) {
  if (!port)
    port = d.answer;
  const int n =
      port ? std::snprintf(d.out, sizeof d.out, "%s:%ld", host, port) : std::snprintf(d.out, sizeof d.out, "%s", host);
  return n > 0 && static_cast<size_t>(n) < sizeof d.out;
}

// "HOST" or "HOST:PORT", a host name or an IPv4 address, written out.
bool Address(const char *text, dial_t &d) {
  const char *colon = std::strchr(text, ':');
  const size_t len = colon ? static_cast<size_t>(colon - text) : std::strlen(text);
  long port = 0;
  if (colon && !(port = Port(colon + 1, std::strlen(colon + 1))))
    return false;
  if (len == 0 || len > kDialMax)
    return false;
  char quad[16];
  if (NumericHost(text, len, quad))
    return Write(quad, port, d);
  bool letter = false;
  for (size_t i = 0; i < len; i++) {
    const char c = text[i];
    const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    letter = letter || alpha;
    if (!alpha && !IsDigit(c) && c != '.' && c != '-')
      return false;
  }
  if (!letter) // digits, dots and dashes that make no address
    return false;
  char host[kDialMax + 1];
  std::memcpy(host, text, len);
  host[len] = 0;
  return Write(host, port, d);
}

// The emulator's way of writing an address with digits alone: four parts of
// three digits, then up to three of a port.
bool TwelveDigits(const char *digits, dial_t &d) {
  const size_t len = std::strlen(digits);
  if (len < 12 || len > 15 || std::strspn(digits, "0123456789") != len)
    return false;
  char text[20];
  std::snprintf(text, sizeof text, "%.3s.%.3s.%.3s.%.3s", digits, digits + 3, digits + 6, digits + 9);
  long port = 0;
  if (len > 12 && !(port = Port(digits + 12, len - 12)))
    return false;
  char quad[16];
  return NumericHost(text, std::strlen(text), quad) && Write(quad, port, d);
}

// One line of the file without its end, false at the end of the file.  A
// line too long for `line` comes back empty.
bool ReadLine(DosFile *f, char (&line)[kLineMax]) {
  size_t n = 0;
  bool whole = true;
  int c = DosGetc(f);
  if (c < 0)
    return false;
  for (; c >= 0 && c != '\n'; c = DosGetc(f)) {
    if (n < sizeof line - 1)
      line[n++] = static_cast<char>(c);
    else
      whole = false;
  }
  while (n > 0 && (IsBlank(line[n - 1]) || line[n - 1] == '\r' || line[n - 1] == 0x1A))
    n--;
  line[whole ? n : 0] = 0;
  return true;
}

// Each line of the book that is a phone number, blanks and an address, in
// order: the number's dialable characters and what is dialled for it.
struct entry_t {
  std::string digits, address;
};
std::vector<entry_t> Book(long answer) {
  std::vector<entry_t> book;
  DosFile *f = DosOpenRead("MODEM.ADR");
  if (!f)
    return book;
  char line[kLineMax], digits[kLineMax];
  while (ReadLine(f, line)) {
    char *address = line + std::strlen(line);
    while (address > line && !IsBlank(address[-1]))
      address--;
    if (address == line)
      continue;
    address[-1] = 0;
    dial_t d{answer, {}};
    if (PhoneDigits(line, digits) && Address(address, d))
      book.push_back({digits, d.out});
  }
  DosClose(f);
  return book;
}

// The address of the first line of the book whose number has the dialable
// characters `digits`.
bool Lookup(const char *digits, dial_t &d) {
  for (const entry_t &e : Book(d.answer))
    if (e.digits == digits) {
      std::snprintf(d.out, sizeof d.out, "%s", e.address.c_str());
      return true;
    }
  return false;
}

long AnswerPort(const char *answerport) { return answerport ? Port(answerport, std::strlen(answerport)) : 0; }

} // namespace

std::string DialString(const char *number, const char *answerport) {
  dial_t d{AnswerPort(answerport), {}};
  char digits[kLineMax];
  const bool dialled = PhoneDigits(number, digits) ? Lookup(digits, d) || TwelveDigits(digits, d) : Address(number, d);
  return dialled ? d.out : number;
}

dosdial_t BookDial(const char *number, const char *answerport) {
  dosdial_t dial;
  char digits[kLineMax];
  if (!PhoneDigits(number, digits))
    return dial;
  const std::vector<entry_t> book = Book(AnswerPort(answerport));
  for (const entry_t &e : book)
    if (e.digits == digits)
      dial.number = digits;
  if (!dial.number.empty())
    for (const entry_t &e : book)
      dial.book += e.digits + " " + e.address + "\n";
  return dial;
}
