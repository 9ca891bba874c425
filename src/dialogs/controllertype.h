// The controller type dialog.
#pragma once

int ChooseController();
