// The dialogs' records as a run starts.
#pragma once

// Every dialog's records back to their value at start: the games' settings,
// the number picked from the phone list, the key names.  For tests that run
// the program more than once in a process.
void ResetDialogs();
