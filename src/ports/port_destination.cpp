// port_destination.cpp - the printer ports' destinations in words, and the
// destination chosen in the program (BRX.CFG, lptN.destination).
#include "ports/port_destination.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "model/app_settings.h"
#include "model/user_paths.h"
#include "platform/platform.h"
#include "ports/printer_port.h"
#include "ports/render_port.h"

namespace {

constexpr int kPorts = 3;

// What a run has told about each port's file.
struct PortNotes {
  bool named = false;     // its full name was shown once
  bool started = false;   // a job of this run went to it
  bool replaces = false;  // the job about to go replaces a file of an earlier run
  std::string outcome;    // of the last job, until the next begins
  std::string namedFile;  // a file of a chosen destination last named in full
};
PortNotes notes[kPorts];

bool validPort(int port) { return port >= 0 && port < kPorts; }

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

std::string portName(int port) { return "LPT" + std::to_string(port + 1); }

// "lpt1.destination": a port's key in BRX.CFG.
std::string settingKey(int port, const char* what) { return "lpt" + std::to_string(port + 1) + "." + what; }

// 0, 90, 180 or 270 from a setting's text; -1 for anything else.
int validRotation(const std::string& text) {
  for (int degrees : {0, 90, 180, 270})
    if (text == std::to_string(degrees)) return degrees;
  return -1;
}

// A destination's kind by its prefix, and how the kind is shown.
struct DestinationKind {
  const char* prefix;
  const char* label;  // after the name, in brackets; "" for none
};
static constexpr DestinationKind kKinds[] = {
    {"cups:", "cups"},           // a print queue of the print system
    {"ipp://", "IPP"},           // an IPP printer
    {"ipps://", "IPP"},          // an IPP printer, encrypted
    {"tcp:", "network"},         // a network printer's raw port
    {"pdf-envelope:", "PDF"},    // envelope pages as PDF
    {"png-envelope:", "PNG"},    // envelope pages as PNG
    {"pdf:", "PDF"},             // pages as PDF
    {"png:", "PNG"},             // pages as PNG
    {"|", "program"},            // a program's standard input
};

const DestinationKind* kindOf(const std::string& destination) {
  for (const DestinationKind& k : kKinds)
    if (startsWith(destination, k.prefix)) return &k;
  return nullptr;
}

// The file a destination writes, or "" when it writes none of its own.
std::string outputFile(int port, const std::string& destination) {
  if (destination.empty()) return portName(port) + ".PCL";
  const DestinationKind* kind = kindOf(destination);
  if (kind == nullptr) return destination;
  const std::string rest = destination.substr(std::string_view(kind->prefix).size());
  if (rest.empty() || rest[0] == '|') return "";
  if (std::string_view(kind->label) == "PDF") return rest;
  if (std::string_view(kind->label) == "PNG") return render::pngPageName(rest, 1);
  return "";
}

std::string fullName(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char* cwd = getcwd(nullptr, 0);
  std::string full = cwd ? std::string(cwd) + "/" + path : path;
  std::free(cwd);
  return full;
}

// Where the file name starts in a destination that names a file ("" and the
// program ones name none): npos for none.
size_t fileNameAt(const std::string& destination) {
  if (destination.empty()) return std::string::npos;
  const DestinationKind* kind = kindOf(destination);
  if (kind == nullptr) return 0;
  const std::string_view label = kind->label;
  if (label != "PDF" && label != "PNG") return std::string::npos;
  const size_t at = std::string_view(kind->prefix).size();
  return at < destination.size() && destination[at] != '|' ? at : std::string::npos;
}

// A pdf: or png: destination writing files: a chosen one may write a file per job.
bool rendersToFiles(const std::string& destination) {
  const size_t at = fileNameAt(destination);
  return at != std::string::npos && at > 0;
}

// Tells the port whether its destination was chosen in the program, and so
// whether each job is a file of its own.
void tellFilesPerJob(int port, bool chosen) {
  const bool renders = chosen && rendersToFiles(portDestination(port));
  plat::printer_set_file_per_job(port, renders, renders && !portOneDocument(port));
}

// The name a program destination is known by: its first word.
std::string programWord(const std::string& command) {
  const size_t start = command.find_first_not_of(" \t|");
  if (start == std::string::npos) return "program";
  return command.substr(start, command.find_first_of(" \t", start) - start);
}

}  // namespace

std::string portDestination(int port) { return validPort(port) ? plat::printer_destination(port) : ""; }

std::string portDestinationText(int port) {
  const std::string destination = portDestination(port);
  if (destination.empty()) return portName(port) + ".PCL";
  const DestinationKind* kind = kindOf(destination);
  if (kind == nullptr) return destination;
  std::string rest = destination.substr(std::string_view(kind->prefix).size());
  const std::string_view label = kind->label;
  const std::string& known = plat::printer_queue_name(port);
  if (label == "cups") return (!known.empty() ? known : rest.empty() ? std::string("default queue") : rest) + " (cups)";
  if (label == "IPP") return (!known.empty() ? known : rest.substr(0, rest.find('/'))) + " (IPP)";
  if (label == "program") return programWord(destination) + " (program)";
  if (!rest.empty() && rest[0] == '|') return programWord(rest) + " (" + std::string(label) + " to a program)";
  if (label == "PNG") rest = render::pngPageName(rest, 1);
  return rest + " (" + std::string(label) + ")";
}

std::string portLine(int port) {
  std::string line = portName(port) + " -> " + portDestinationText(port);
  if (portRotation(port) != 0) line += ", ENVELOPES TURNED " + std::to_string(portRotation(port));
  return validPort(port) && !notes[port].outcome.empty() ? line + ": " + notes[port].outcome : line;
}

bool portIsQueue(int port) { return plat::is_queue_destination(portDestination(port)); }

bool portIsPrinter(int port) {
  const std::string destination = portDestination(port);
  if (destination.empty()) return false;
  const DestinationKind* kind = kindOf(destination);
  if (kind != nullptr) return std::string_view(kind->label) == "network" || std::string_view(kind->label) == "program";
  // A path: a device or a FIFO is a printer; a file, or none yet, is not.
  struct stat st {};
  return stat(destination.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

std::string destinationWithPath(const std::string& destination, bool inWindow) {
  const size_t at = fileNameAt(destination);
  if (at == std::string::npos) return destination;
  const std::string name = destination.substr(at);
  return destination.substr(0, at) + (inWindow ? typedInWindow(name) : expandHome(name));
}

std::string portDestinationFile(int port) {
  const std::string destination = portDestination(port);
  const size_t at = fileNameAt(destination);
  return at == std::string::npos ? "" : destination.substr(at);
}

std::string portLineFitting(int port, size_t width) {
  std::string line = portLine(port);
  if (line.size() <= width) return line;
  // The name is cut from its left: its end (the file's own name) tells most.
  const std::string head = portName(port) + " -> ";
  const std::string name = portDestinationText(port);
  const size_t bracket = name.rfind(" (");
  const std::string own = bracket == std::string::npos ? name : name.substr(0, bracket);
  const std::string tail = line.substr(head.size() + own.size());
  constexpr size_t kLeast = 8;  // "..." and a few characters of the name
  if (head.size() + tail.size() + kLeast > width) return line.substr(0, width);
  const size_t keep = width - head.size() - tail.size() - 3;
  return head + "..." + own.substr(own.size() - keep) + tail;
}

bool portOneDocument(int port) { return validPort(port) && appSetting(settingKey(port, "one_document")) == "yes"; }

void choosePortOneDocument(int port, bool one) {
  if (!validPort(port)) return;
  if (one)
    setAppSetting(settingKey(port, "one_document"), "yes");
  else
    clearAppSetting(settingKey(port, "one_document"));
  // From the next job on; a destination of the command line is not the chosen one.
  if (portDestination(port) == appSetting(settingKey(port, "destination"))) tellFilesPerJob(port, true);
}

void notePortJobStart(int port) {
  if (!validPort(port) || plat::printer_captured(port)) return;
  PortNotes& n = notes[port];
  n.replaces = false;
  n.outcome.clear();
  if (n.started) return;
  const std::string file = outputFile(port, portDestination(port));
  struct stat st {};
  n.replaces = !file.empty() && stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

void notePortJobOutcome(int port, const std::string& outcome) {
  if (validPort(port)) notes[port].outcome = outcome;
}

std::string portSentText(int port) {
  if (!validPort(port)) return "SENT";
  PortNotes& n = notes[port];
  n.started = true;
  const std::string outcome = plat::printer_job_outcome(port);
  bool replaces = false;
  const std::string jobFile = plat::printer_job_file(port, replaces);
  if (!jobFile.empty()) {
    // A destination chosen in the program: the job's own file, or the
    // run's document, named in full the first time.
    std::string text = "SENT TO " + (jobFile != n.namedFile ? fullName(jobFile) : jobFile);
    n.namedFile = jobFile;
    if (replaces) text += " (REPLACES AN EARLIER RUN'S FILE)";
    n.replaces = false;
    return text;
  }
  const std::string file = outputFile(port, portDestination(port));
  std::string text = "SENT TO ";
  if (!file.empty() && !n.named) {
    text += fullName(file);
    n.named = true;
  } else if (portIsQueue(port)) {
    const std::string name = portDestinationText(port);
    text += name.substr(0, name.rfind(" ("));
  } else {
    text += file.empty() ? portDestinationText(port) : file;
  }
  if (!outcome.empty()) text += ": " + outcome;
  if (n.replaces) text += " (REPLACES AN EARLIER RUN'S FILE)";
  n.replaces = false;
  return text;
}

void applyStoredDestinations(const std::string (&commandLine)[3]) {
  for (int port = 0; port < kPorts; ++port) {
    const std::string stored = destinationWithPath(appSetting(settingKey(port, "destination")), false);
    const std::string chosen = commandLine[port].empty() ? stored : destinationWithPath(commandLine[port], false);
    if (chosen != plat::printer_destination(port)) plat::printer_set_destination(port, chosen);
    tellFilesPerJob(port, commandLine[port].empty());
    const std::string turn = appSetting(settingKey(port, "rotation"));
    if (turn.empty() || chosen != stored) continue;
    const int degrees = validRotation(turn);
    if (degrees < 0)
      std::fprintf(stderr, "brevix: BRX.CFG: %s = %s is not 0, 90, 180 or 270; the envelopes are not turned\n",
                   settingKey(port, "rotation").c_str(), turn.c_str());
    plat::printer_set_envelope_rotation(port, std::max(degrees, 0));
  }
}

void choosePortDestination(int port, const std::string& destination) {
  if (!validPort(port)) return;
  const std::string key = settingKey(port, "destination");
  const bool same = destination == appSetting(key);
  if (!same) clearAppSetting(settingKey(port, "rotation"));  // it was the old printer's
  if (destination.empty())
    clearAppSetting(key);
  else
    setAppSetting(key, destination);
  plat::printer_set_destination(port, destination);
  if (same) plat::printer_set_envelope_rotation(port, std::max(validRotation(appSetting(settingKey(port, "rotation"))), 0));
  tellFilesPerJob(port, true);
  notes[port] = PortNotes{};
}

int portRotation(int port) { return validPort(port) ? plat::printer_envelope_rotation(port) : 0; }

void choosePortRotation(int port, int degrees) {
  if (!validPort(port) || validRotation(std::to_string(degrees)) < 0) return;
  // The destination is stored with it: the turn is this printer's.
  const std::string destination = portDestination(port);
  setAppSetting(settingKey(port, "destination"), destination);
  if (degrees == 0)
    clearAppSetting(settingKey(port, "rotation"));
  else
    setAppSetting(settingKey(port, "rotation"), std::to_string(degrees));
  plat::printer_set_envelope_rotation(port, degrees);
}
