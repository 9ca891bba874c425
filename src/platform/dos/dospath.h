// DOS names to host paths (for the platform's files and its tests).
#pragma once

#include <cstddef>

#include "platform/settings.h"

// The host directory that stands for drive C: ($GORX_DRIVE_C, else
// $XDG_DATA_HOME/gorxsetup/drive_c when that is absolute, else
// ~/.local/share/gorxsetup/drive_c).
bool DriveCRoot(const settings_t &settings, char *out, size_t n);
// The settings the DOS files take their drive C: from, given at the start.
void UseDriveC(const settings_t &settings);
// Whether a save follows a link in the game's directory that leads out of
// it (GORX_FOLLOW_LINKS), as the settings given at the start say.
void UseLinkSetting(const settings_t &settings);
// Drive C: as the settings given to UseDriveC say.
bool DriveCRoot(char *out, size_t n);
// "c:\gorxdata\x" -> "<drive C>/gorxdata/x"; other names with '\' -> '/'.
bool DosToHostPath(const char *dos, char *out, size_t n);
// As DosToHostPath, then the last component found regardless of case when
// the exact name is missing (left as spelled when nothing matches).
bool FindHostFile(const char *dos, char *out, size_t n);

// Whether a DOS name starts with a drive letter and a colon.
bool IsDrivePath(const char *dos);
// The directory standing for drive C:, with the directories above it, made
// as DOS had its drive before the first file was written to it.
void MakeDriveRoot();
// Whether something (a dangling link included) is at the host path.
bool HostPathExists(const char *path);
