// port_destination_menu.cpp - the port menu's fourth item: where the chosen
// port's output goes. The print system's queues by name, with their state
// and the default marked, the IPP printers it sees on the network, a file
// from the file selector, a network printer's raw port, PDF or PNG files,
// or the default file LPTn.PCL; how a print queue turns envelope pages,
// with a test envelope to see it by; and whether a PDF or PNG destination
// makes one document of the run or a file of each job. Names are typed as
// on Linux ("~/envelope.pdf"); a bare one goes to the documents folder.
// The choice is kept per port in BRX.CFG
// (written with the next save of the setups); --lpt1= and its like still
// override it for one run.
#include "app/port_destination_menu.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "envelope/turn_test_envelope.h"
#include "model/setup.h"
#include "model/user_paths.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "ui/file_selector.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/number_entry.h"
#include "ui/screen_style.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kMenu = 10;          // the spare menu, filled here for each use
constexpr int kHelpTopic = 37;     // printers and print queues
constexpr int kPromptWindow = 9;   // the wide one-line entry
constexpr int kMaxQueues = 9;      // items 1-9
constexpr unsigned kLookMs = 1500; // how long to look for printers on the network
constexpr size_t kItemChars = 52;
constexpr int kNoticeRow = 10;

// The items after the queues: hot key, text, what it asks for.
enum class Ask { File, Network, Pdf, Png, Default, Rotation, OneDocument };
struct FixedItem {
  char key;
  const char* text;
  Ask ask;
};
static constexpr FixedItem kFixedItems[] = {
    {'F', "F - a FILE (chosen in the file selector)", Ask::File},
    {'N', "N - a NETWORK printer's raw port (host, port)", Ask::Network},
    {'P', "P - PDF file, pages the envelope's size", Ask::Pdf},
    {'G', "G - PNG pictures, one file a page", Ask::Png},
    {'D', "D - the DEFAULT: the file LPTn.PCL", Ask::Default},
    {'R', "R - how a print queue TURNS envelopes (now N)", Ask::Rotation},
    {'O', "O - one document for the whole run (now N)", Ask::OneDocument},
};

// The turns a print queue's envelope pages can be given, and the test.
struct TurnItem {
  char key;
  const char* text;
  int degrees;  // -1: the test envelope
};
static constexpr TurnItem kTurnItems[] = {
    {'N', "N - NOT turned: as lp prints the envelope", 0},
    {'Q', "Q - a QUARTER turn clockwise (90 degrees)", 90},
    {'H', "H - a HALF turn (180 degrees)", 180},
    {'T', "T - THREE quarters clockwise (270 degrees)", 270},
    {'E', "E - print a test ENVELOPE: stamp end and flap", -1},
};

std::string padded(const std::string& text) {
  std::string s = " " + text;
  if (s.size() > kItemChars - 1) s = s.substr(0, kItemChars - 1);
  s.resize(kItemChars, ' ');
  return s;
}

void notice(const char* text, int back) {
  screen_style.text_color = 15;
  screen_style.back_color = static_cast<int16_t>(back);
  msg_box(0, kNoticeRow, 0, text, 1);
  plat::delay_ms(2500);
  msg_box_close();
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}

// A line typed in the wide entry window, "" when left with ESC.
std::string typed(const char* title, const std::string& start, int max_len) {
  char buffer[64] = {};
  std::snprintf(buffer, sizeof buffer, "%s", start.c_str());
  struct Closer {
    ~Closer() { restore_under(kPromptWindow, 0); }
  } closer;
  if (prompt_line(kPromptWindow, title, buffer, max_len, 1) == -1) return "";
  std::string s = buffer;
  while (!s.empty() && s.back() == ' ') s.pop_back();
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  return s;
}

// "host" and "port" for tcp:HOST:PORT; a bare IPv6 address goes in brackets.
std::string networkDestination() {
  const std::string host = typed(" PRINTER'S HOST NAME OR ADDRESS ", "", 58);
  if (host.empty()) return "";
  char text[8] = "9100";
  long port = 0;
  if (enter_number(kPromptWindow, {" PRINTER'S RAW PORT (USUALLY 9100) ", "PORT", 5, 1, 65535}, text, port) !=
      NumberAnswer::Taken)
    return "";
  const bool v6 = host.find(':') != std::string::npos && host.front() != '[';
  return "tcp:" + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string portTag(int port) { return "LPT" + std::to_string(port + 1); }

// What the name field starts with: the port's file when it goes to one of
// this kind (as it would be typed), else the default name.
std::string startName(int port, const char* prefix, const std::string& fallback) {
  const std::string destination = portDestination(port);
  if (destination.rfind(prefix, 0) != 0 || portDestinationFile(port).empty()) return fallback;
  std::string name = shownForTyping(portDestinationFile(port));
  constexpr size_t kField = 58;
  if (name.size() > kField) name = name.substr(name.rfind('/') + 1);
  return name;
}

// Whether the port goes to a plain file (or device) path.
bool kindOfFile(int port) {
  const std::string destination = portDestination(port);
  return !destination.empty() && destination == portDestinationFile(port);
}

// A destination typed in the window with its path made whole; the
// documents folder a bare name goes to is made when it is missing, as
// xdg-user-dirs would have made it.
std::string typedDestination(const std::string& typedName, const std::string& prefix) {
  const std::string destination = destinationWithPath(prefix + typedName, true);
  if (expandHome(typedName).find('/') == std::string::npos) makeDirectories(documentsDirectory());
  return destination;
}

// The spare menu shown with these texts (hot keys in hot, one a text; a
// blank one is a line to read); the choice, 0 for none.
int chooseFrom(const std::string& title, const std::string& hot, const std::vector<std::string>& texts) {
  std::vector<const char*> strings{title.c_str(), hot.c_str()};
  for (const std::string& t : texts) strings.push_back(t.c_str());
  MenuDef& m = menu_table[kMenu];
  const MenuDef saved = {m.left, m.top, m.right, m.bottom, m.item_count, m.split, m.help_topic, {}, m.strings};
  m.left = 14;
  m.top = 6;
  m.right = m.bottom = 0;
  m.item_count = static_cast<int16_t>(texts.size());
  m.split = 0;
  m.help_topic = kHelpTopic;
  m.strings = strings.data();
  int choice = 0;
  {
    SavedUnder open(kMenu, 1);
    choice = menu_choose(kMenu, 1);
  }
  m.left = saved.left;
  m.top = saved.top;
  m.right = m.bottom = 0;
  m.item_count = saved.item_count;
  m.split = saved.split;
  m.help_topic = saved.help_topic;
  m.strings = saved.strings;
  return choice >= 1 && choice <= static_cast<int>(texts.size()) ? choice : 0;
}

std::string turnText(int degrees) {
  return degrees == 0 ? "NOT TURNED" : "TURNED " + std::to_string(degrees) + " DEGREES";
}

// How the port's print queue turns envelope pages, and the test envelope
// that shows it; ESC leaves. Only print queues and IPP printers are turned.
void chooseRotation(int port) {
  if (!portIsQueue(port)) {
    notice(" ONLY A PRINT QUEUE OR IPP PRINTER TURNS ENVELOPES: CHOOSE ONE FIRST ", 4);
    return;
  }
  const std::string name = portDestinationText(port);
  for (;;) {
    std::vector<std::string> texts;
    std::string hot;
    for (const TurnItem& item : kTurnItems) {
      std::string text = item.text;
      if (item.degrees == portRotation(port)) text += " <";
      texts.push_back(padded(text));
      hot += item.key;
    }
    const std::string title = " " + portTag(port) + ": ENVELOPES FOR " + name.substr(0, 24) + " ";
    const int choice = chooseFrom(title, hot, texts);
    if (choice == 0) return;
    const TurnItem& item = kTurnItems[choice - 1];
    if (item.degrees >= 0) {
      choosePortRotation(port, item.degrees);
      continue;
    }
    const int16_t chosenPort = setup.printerPort;
    setup.printerPort = static_cast<int16_t>(port);
    printTurnTestEnvelope(turnText(portRotation(port)) + " FOR " + name);
    setup.printerPort = chosenPort;
  }
}

}  // namespace

void choosePortOutput(int port) {
  if (port < 0 || port > 2) return;
  std::vector<plat::PrintQueueInfo> queues;
  std::string why;
  {
    msg_box(0, kNoticeRow, 0, " LOOKING FOR PRINTERS ... ", 1);
    plat::print_queues(queues, kLookMs, why);
    msg_box_close();
  }
  if (queues.size() > static_cast<size_t>(kMaxQueues)) queues.resize(kMaxQueues);

  // The menu's texts live while it is shown.
  std::vector<std::string> texts;
  std::string hot;
  const std::string title = " WHERE " + portTag(port) + " SENDS ITS OUTPUT ";
  for (size_t i = 0; i < queues.size(); ++i) {
    const plat::PrintQueueInfo& q = queues[i];
    char line[96];
    std::snprintf(line, sizeof line, "%zu - %-18.18s %s%s", i + 1, q.name.c_str(),
                  q.discovered ? "IPP printer on the network" : q.state.c_str(), q.isDefault ? ", DEFAULT" : "");
    texts.push_back(padded(line));
    hot += static_cast<char>('1' + i);
  }
  if (queues.empty()) {  // a line to read: its blank hot key keeps the bar off it
    texts.push_back(padded(why.empty() ? "  (the print system has no queues)" : "  (no print system answers)"));
    hot += ' ';
  }
  for (const FixedItem& item : kFixedItems) {
    std::string text = item.text;
    if (item.ask == Ask::Default) text.replace(text.find("LPTn"), 4, portTag(port));
    if (item.ask == Ask::Rotation) text.replace(text.find("now N"), 5, "now " + std::to_string(portRotation(port)));
    if (item.ask == Ask::OneDocument) text.replace(text.find("now N"), 5, portOneDocument(port) ? "now YES" : "now NO");
    texts.push_back(padded(text));
    hot += item.key;
  }
  const int choice = chooseFrom(title, hot, texts);
  if (choice == 0) return;

  std::string destination;
  const int fixed = choice - 1 - static_cast<int>(queues.empty() ? 1 : queues.size());
  if (fixed < 0) {
    if (queues.empty()) return;
    destination = queues[static_cast<size_t>(choice - 1)].destination;
  } else {
    switch (kFixedItems[fixed].ask) {
      case Ask::File: {
        // The selector opens where the port's file is, else in the documents
        // folder, where a bare name typed for a file goes.
        const std::string now = portDestinationFile(port);
        const std::string mask =
            (kindOfFile(port) && now.find('/') != std::string::npos ? now.substr(0, now.rfind('/') + 1)
                                                                     : documentsDirectory() + "/") + "*.*";
        const char* file = select_file(" FILE FOR THE PRINTER OUTPUT ", mask.c_str(), 1);
        if (file == nullptr) return;
        destination = typedDestination(file, "");
        break;
      }
      case Ask::Network:
        destination = networkDestination();
        if (destination.empty()) return;
        break;
      case Ask::Pdf: {
        const std::string file = typed(" PDF FILE NAME ", startName(port, "pdf", portTag(port) + ".PDF"), 58);
        if (file.empty()) return;
        destination = typedDestination(file, "pdf-envelope:");
        break;
      }
      case Ask::Png: {
        const std::string prefix = typed(" PNG FILE NAMES BEGIN WITH ", startName(port, "png", portTag(port)), 58);
        if (prefix.empty()) return;
        destination = typedDestination(prefix, "png-envelope:");
        break;
      }
      case Ask::Default:
        destination.clear();
        break;
      case Ask::Rotation:
        chooseRotation(port);
        return;
      case Ask::OneDocument: {
        const bool one = !portOneDocument(port);
        choosePortOneDocument(port, one);
        notice(one ? " ONE DOCUMENT FOR THE WHOLE RUN " : " EACH JOB A PDF OR PNG FILE OF ITS OWN ", 2);
        return;
      }
    }
  }
  choosePortDestination(port, destination);
  const std::string line = " " + portLineFitting(port, 74) + " ";
  notice(line.c_str(), 2);
}
