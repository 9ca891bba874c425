// The summary of the setup state on the main screen.
#pragma once

// Rewrites the controller and the two sound devices in the summary on the
// bottom layer: restores that layer, writes the names and saves it again.
// A dialog that changes one of them calls it after restoring its own layer.
void DrawCurrentConfig();
