// The multiplayer chooser.
#pragma once

void ChooseNetplay();
