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
  info = netinfo = net_t{};
  sinfo = serialinfo = minfo = modeminfo = serial_t{};
}
