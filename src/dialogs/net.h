// The IPX network game dialog.
#pragma once

#include <cstdint>

struct net_t {
  int16_t numberOfPlayers;
  int16_t skillLevel;
  int16_t deathMatch;
  uint16_t networkSocket;
  int16_t episode;
};
// The settings being edited, and those the game was launched with.
extern net_t info, netinfo;
int NetworkConfig();
