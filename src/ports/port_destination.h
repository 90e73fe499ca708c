// port_destination.h - where each printer port's output goes, in words, for
// every place the program names a port: the status panel, the notice after
// a job, the list job's summary, the command-line jobs' messages, the
// welcome screen; and the port's destination chosen in the program, kept in
// BRX.CFG and overridden for one run by --lpt1= and its like.
#pragma once

#include <cstddef>
#include <string>

// The destination as people know it: "Office (cups)", "LPT1.PCL",
// "10.0.0.7:9100 (network)", "envelopes.pdf (PDF)".
std::string portDestinationText(int port);
// "LPT1 -> Office (cups)"; after a print queue's job, until the next job
// begins, with its outcome: "LPT1 -> Office (cups): COMPLETED".
std::string portLine(int port);
// Whether the destination is a print queue or IPP printer.
bool portIsQueue(int port);
// Whether the bytes go straight to a printer (a device, a network printer's
// raw port, a program): only there can someone be feeding envelopes by hand.
// Files, renderings and print queues are not.
bool portIsPrinter(int port);

// The job's start on port: notes whether its output file was left by an
// earlier run (and is about to be replaced), and forgets the last outcome.
void notePortJobStart(int port);
// The outcome of the port's last job, for portLine: "COMPLETED", "NOT
// PRINTED", "IN THE QUEUE, NOT CONFIRMED".
void notePortJobOutcome(int port, const std::string& outcome);
// The notice after a job that printed: "SENT TO Office: COMPLETED"; a file
// is named with its full name the first time in a run, and a file of an
// earlier run being replaced is said.
std::string portSentText(int port);

// The destinations stored in BRX.CFG (lptN.destination), given to the
// ports at start unless the command line gave one for this run.
void applyStoredDestinations(const std::string (&commandLine)[3]);
// Sets where port's output goes from now on and stores it ("" the default
// file LPTn.PCL); written with the next save of the setups.
void choosePortDestination(int port, const std::string& destination);
// What the program sends to port now ("" the default file).
std::string portDestination(int port);
// The file (or PNG prefix) the destination names, "" for one that names none.
std::string portDestinationFile(int port);
// The destination with its file name made a path: "~", "~/" and "$HOME"
// expanded; typed in the window, a bare name is in the documents folder.
std::string destinationWithPath(const std::string& destination, bool inWindow);
// portLine in at most width characters, a long name cut from its left
// ("LPT1 -> ...ments/retlabels.pdf (PDF)").
std::string portLineFitting(int port, size_t width);

// A pdf: or png: destination chosen in the program writes each job to a
// file of its own (NAME.pdf, NAME-2.pdf, ...) unless the port's "one
// document for the whole run" is chosen (lptN.one_document = yes in
// BRX.CFG); one given on the command line is always one document.
bool portOneDocument(int port);
void choosePortOneDocument(int port, bool one);

// How the port's print queue or IPP printer turns envelope pages: 0, 90, 180
// or 270 degrees clockwise. Stored with the destination (lptN.rotation) and
// forgotten when another destination is chosen; it applies only while the
// port sends to the stored destination.
int portRotation(int port);
void choosePortRotation(int port, int degrees);
