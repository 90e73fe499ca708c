// port_destination_menu.h - where a printer port's output goes, chosen in
// the program (the port menu's fourth item).
#pragma once

// Lists the print queues and IPP printers the system knows, files, a
// network printer's raw port and PDF/PNG files; the choice is kept for the
// port in BRX.CFG with the next save.
void choosePortOutput(int port);
