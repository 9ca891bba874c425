// The dialogs' records as a run starts, each dialog's in one place.
#include "dialogs/reset.h"

#include <cstring>

#include "dialogs/bindings.h"
#include "dialogs/modem.h"
#include "dialogs/net.h"
#include "dialogs/serial.h"

void ResetDialogs() {
  std::memset(keydesc, 0, sizeof keydesc);
  std::memset(chosenPhoneNum, 0, sizeof chosenPhoneNum);
  info = net_t{};
  sinfo = minfo = serial_t{};
}
