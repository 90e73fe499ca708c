// print_menu.h - the print menu of the main menu's P item.
#pragma once

void printMenu();
