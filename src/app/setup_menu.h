// setup_menu.h - the setup menu's list of the twenty stored setups.
#pragma once

#include "app/setup_store.h"

// Item n of the setup list menu becomes " L - " with the slot's letter, the
// description padded with blanks to 23 characters, and a blank.
void fillSetupList();
