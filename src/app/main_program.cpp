// main_program.cpp - reads the command line, starts the platform and hands
// over to the interactive program or to a command-line job.
#include "app/main_program.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "brevix_version.h"
#include "app/main_loop.h"
#include "barcode/imb.h"
#include "commands/address_check_command.h"
#include "commands/address_command.h"
#include "commands/print_command.h"
#include "model/app_settings.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "platform/platform.h"
#include "platform/safe_file.h"
#include "ports/port_destination.h"
#include "postal/country_table.h"
#include "ports/printer_port.h"
#include "softfonts/font_samples.h"

namespace {

#define BREVIX_SYNOPSIS                                            \
  "usage: brevix [USER] [--lpt1=DEST] [--lpt2=DEST] [--lpt3=DEST]\n" \
  "              [--print | --print-list FILE | --labels FILE |\n"    \
  "               --labels FILE --label-sheet NAME [--start-label N] |\n" \
  "               --headless --script FILE [--no-mouse]]\n"             \
  "       brevix [USER] [--lpt1=DEST] --print-samples\n"                \
  "       brevix [USER] --import FILE --into LIST [--keep-no-address]\n" \
  "                     [--standardize] [--map ROLES] [--sheet NAME]\n"     \
  "                     [--keep-unprintable]\n"                           \
  "       brevix [USER] --import FILE [--into LIST] [--map ROLES] --dry-run\n" \
  "       brevix [USER] --export LIST --to FILE\n"                     \
  "       brevix [USER] --check LIST\n"                                \
  "       brevix [USER] --standardize LIST [--dry-run]\n"              \
  "       brevix --imb-encode TRACKING [ROUTING]\n"                     \
  "       brevix --label-sheets\n"                                       \
  "       brevix --help\n"

const char kShortUsage[] = BREVIX_SYNOPSIS "Try 'brevix --help' for more.\n";

const char kUsage[] =
    BREVIX_SYNOPSIS
    "\n"
    "Prints envelopes on a PCL laser printer. Without --print, --print-list,\n"
    "--labels or --headless it opens its window.\n"
    "\n"
    "options:\n"
    "  USER           (first argument, any case) keep the setup file BRX.OVL in\n"
    "                 the current directory instead of the program's directory\n"
    "  --lpt1=DEST    where printer port LPT1 sends its bytes (also --lpt2, --lpt3);\n"
    "                 without it, LPTn writes the file LPTn.PCL in the current\n"
    "                 directory\n"
    "  --print        print one envelope of the current setup without a window\n"
    "                 and exit\n"
    "  --print-list FILE\n"
    "                 print every record of the mail list FILE (a path) as an\n"
    "                 envelope of the current setup, without a window and without\n"
    "                 pauses; Ctrl-C, SIGTERM or SIGHUP stop it after the envelope\n"
    "                 being sent\n"
    "  --labels FILE  print the mail list FILE on label sheets, likewise: the\n"
    "                 setup slot's sheet (the built-in 30-up letter sheet unless\n"
    "                 another was chosen in the print menu's L)\n"
    "  --label-sheet NAME\n"
    "                 with --labels: the label product to print on, by name, the\n"
    "                 name of an equivalent product or the part number alone,\n"
    "                 case, blanks and dashes ignored (\"Avery 5163\", \"l7160\",\n"
    "                 \"built-in\"); a part number of several products names them\n"
    "                 and exits 1. What will not print whole is told first, and\n"
    "                 the job exits 3\n"
    "  --start-label N\n"
    "                 with --labels: begin at label N of the first sheet (a sheet\n"
    "                 already partly used), numbered across each row, then down\n"
    "                 (the built-in sheet down each column)\n"
    "  --label-sheets list the label products (maker, name, label size, labels a\n"
    "                 sheet, paper, description) one a line, and exit; they come\n"
    "                 from the label template data of the glabels-data package\n"
    "  --imb MAILERID[,SERVICETYPE[,BARCODEID]]\n"
    "                 with --print, --print-list or --labels: print Intelligent Mail\n"
    "                 barcodes with these IDs for this run (barcode ID 00 unless\n"
    "                 given); a MAILERID alone takes the service type and\n"
    "                 barcode ID of the setup's line in BRX.IMB; nothing is\n"
    "                 saved; needs --imb-serial\n"
    "  --imb-serial N the serial number of the run's first envelope; the others\n"
    "                 count up from it\n"
    "  --imb-encode TRACKING [ROUTING]\n"
    "                 print the 65 bars of an Intelligent Mail barcode as the\n"
    "                 letters F (full), A (ascender), D (descender), T (tracker)\n"
    "                 and exit; TRACKING has 20 digits, ROUTING 0, 5, 9 or 11\n"
    "  --print-samples\n"
    "                 print a sample sheet of every soft font (.SFL, .USL) in the\n"
    "                 program's directory without a window and exit\n"
    "  --headless     run without a window, taking keys and clicks from a script\n"
    "  --script FILE  the script of --headless, one event a line\n"
    "  --no-mouse     run as if no mouse were installed\n"
  "  --import FILE  add the addresses of a CSV, vCard or spreadsheet (.xlsx,\n"
  "                 .ods, .xls) file to the mail list\n"
  "  --into LIST    LIST (a path; created when missing), at its end or in\n"
  "                 alphabetical order as the setup's insert order says\n"
  "  --keep-no-address\n"
  "                 with --import: also add contacts that have no postal\n"
  "                 address (only a name, a telephone number or an e-mail\n"
  "                 address); without it they are skipped and counted\n"
  "  --map ROLES    with --import: which CSV column holds which part of the\n"
  "                 address, over what the header's words say: ROLE=COLUMN,...\n"
  "                 with the column's header text (any case) or its number from\n"
  "                 1, e.g. \"street=Ship Address1,city=Ship City,zip=7\"; roles:\n"
  "                 name, first, middle, last, suffix, company, attention,\n"
  "                 street, street2, street3, house, pobox, city, state, zip,\n"
  "                 country, label, order, line1 ... line6, ignore\n"
  "  --sheet NAME   with --import of a spreadsheet: the sheet to read (the\n"
  "                 first unless given)\n"
  "  --keep-unprintable\n"
  "                 with --import: also add addresses that would print mostly as\n"
  "                 '?' (kanji, hangul, Cyrillic, ... that the list's code page\n"
  "                 lacks); without it they are left out and named\n"
  "  --export LIST  write the mail list LIST to FILE as CSV, tab separated\n"
  "  --to FILE      text or vCard, by FILE's extension: .csv, .tsv or .vcf\n"
    "  --check LIST   check every address of the mail list LIST (a path): the\n"
    "                 CITY, ST ZIP line, the state code, the ZIP Code's state, a\n"
    "                 missing ZIP Code, lines too wide or too many for the\n"
    "                 envelope and fonts of the current setup, the same address\n"
    "                 twice, a foreign postal code's form; one line per finding\n"
    "                 (RECORD:LINE: what is wrong); exit code 3 when any\n"
    "  --standardize LIST\n"
    "                 rewrite the addresses of LIST in USPS standard form\n"
    "                 (capitals, ST, AVE, APT, N, IL, ...); foreign addresses get\n"
    "                 capitals only, and an address it cannot read is left as it\n"
    "                 is; with --import: standardize the imported addresses\n"
    "  --dry-run      with --standardize LIST: show each changed line before (-)\n"
    "                 and after (+) and write nothing; with --import FILE: show\n"
    "                 each column's role and group and the first 3 records as\n"
    "                 they will print, and write nothing (--into may be left out)\n"
    "  --help         show this text and exit\n"
    "  --version      show the program's version and exit\n"
    "\n"
    "printer destinations (DEST):\n"
    "  PATH           a file or device, e.g. out.pcl or /dev/usb/lp0\n"
    "  tcp:HOST:PORT  a network printer's raw port, e.g. tcp:192.168.1.20:9100\n"
    "  '|PROGRAM ARG...'\n"
    "                 a program (started without a shell) that reads the bytes on\n"
    "                 its standard input; a job has printed when it has read them\n"
    "                 all and exited with status 0\n"
    "  pdf:FILE       the run's pages as one PDF document: the first job writes it,\n"
    "                 each later job appends its pages (e.g. pdf:envelopes.pdf)\n"
    "  'pdf:|PROGRAM ARG...'\n"
    "                 each job's pages as a PDF on a program's standard input\n"
    "                 (e.g. 'pdf:|lp -d Office')\n"
    "  png:PREFIX     one 300-dpi PNG per page: PREFIX-001.png, PREFIX-002.png ...\n"
    "  pdf-envelope:FILE, 'pdf-envelope:|PROGRAM ARG...', png-envelope:PREFIX\n"
    "                 the same, but each envelope is a page of its own size with\n"
    "                 everything at its place on the envelope (label, test and\n"
    "                 sample sheets stay sheets)\n"
    "  cups:QUEUE     the print system's queue QUEUE (cups: alone: the default\n"
    "                 queue); the job has printed when the queue reports it\n"
    "                 completed\n"
    "  ipp://HOST[:PORT]/PATH, ipps://...\n"
    "                 an IPP printer, e.g. ipp://10.0.0.7/ipp/print; queues and\n"
    "                 printers that take PCL get it as it is, others a PDF of\n"
    "                 envelope pages\n"
    "  Without --lpt1= a port goes where MENU TWO, O, item 4 set it (BRX.CFG).\n"
    "  A destination that takes no bytes for 30 seconds cancels the job.\n"
    "\n"
    "exit codes:\n"
    "  0  the program was quit normally, or the job printed\n"
    "  1  the job failed (the reason is on standard error: the printer is not\n"
    "     ready, the mail list is missing, not a mail list or has no records,\n"
    "     or a write failed, as on a full disk, leaving the file that was\n"
    "     there as it was), --imb-encode was given a bad field, or no display;\n"
    "     an --import found a postal address in no row (the message names the\n"
    "     columns and suggests a --map) or added nothing to a full list; or\n"
    "     the setup (BRX.OVL, BRX.CFG) could not be saved at quit\n"
    "  2  the command line was wrong, or the script could not be read\n"
    "  3  a job printed with warnings: something asked for was replaced or left\n"
    "     out (POSTNET instead of IMb, a soft font, a picture), named in the\n"
    "     summary line on standard error; --check found something; an --import\n"
    "     added fewer addresses than the file holds (the list filled up, or\n"
    "     addresses would print mostly as '?'), saying why; or the\n"
    "     --headless script ended while the program waited for input\n"
    "  4  a job was handed to a print queue or IPP printer and not confirmed\n"
    "     printed: it is in the queue and may still print (held, waiting, a\n"
    "     stopped queue, a printer out of reach); the message names the job\n"
    "     and how to follow or cancel it (lpstat -o QUEUE, cancel QUEUE-N)\n"
    "  128+N  a job was stopped by signal N (130 Ctrl-C, 143 SIGTERM, 129\n"
    "     SIGHUP) after the envelope, label or font sample being sent; the job\n"
    "     ended with the reset and said what was printed\n"
    "  A data file that is a FIFO or device (BRX.OVL, BRX.IMB, a soft font, a\n"
    "  picture, a mail list) is refused at once with exit code 1, named.\n";

bool wantsHelp(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  return false;
}

// Like --help, --version anywhere answers before the rest is checked.
bool wantsVersion(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--version") == 0) return true;
  return false;
}

// --standardize is a switch of --import, or a job of its own.
bool importing(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--import") == 0) return true;
  return false;
}

// "--lpt2=DEST": the port number 0-2 and the destination, or -1.
int lptOption(const char* a, const char*& destination) {
  if (std::strncmp(a, "--lpt", 5) != 0 || a[5] < '1' || a[5] > '3' || a[6] != '=') return -1;
  destination = a + 7;
  return a[5] - '1';
}

// "MAILERID[,SERVICETYPE[,BARCODEID]]"; the fields are checked later. A
// mailer ID alone leaves the service type empty: the job takes it from
// BRX.IMB.
bool parseImbIds(const std::string& text, CommandLine& out, std::string& error) {
  std::string field[3];
  int n = 0;
  for (const char c : text) {
    if (c == ',') {
      if (++n > 2) break;
    } else {
      field[n] += c;
    }
  }
  if (n > 2 || field[0].empty()) {
    error = "--imb needs MAILERID[,SERVICETYPE[,BARCODEID]]";
    return false;
  }
  if (n > 0 && field[1].empty()) {
    error = "--imb needs the service type ID after the mailer ID (MAILERID,SERVICETYPE)";
    return false;
  }
  out.imb = true;
  out.imbMailerId = field[0];
  out.imbServiceType = field[1];
  if (n == 2) out.imbBarcodeId = field[2];
  return true;
}

// A printer that takes no bytes for this long fails the job (BRX.CFG's
// printer.stall_seconds; 30 seconds when unset or out of range).
void applyStallLimit() {
  const std::string text = appSetting("printer.stall_seconds");
  char* end = nullptr;
  const long seconds = text.empty() ? 0 : std::strtol(text.c_str(), &end, 10);
  // A bad value was named, with its line, as BRX.CFG was read.
  if (seconds >= 1 && seconds <= 3600 && end != nullptr && *end == '\0')
    plat::printer_set_stall_timeout(static_cast<unsigned>(seconds) * 1000);
}

// BRX.CFG's sender.country names a country of BRX.CTY (when the table could
// be read: without it no country is known, and none is wrong).
const char* senderCountryCheck(std::string_view value) {
  return addr::countryTable().empty() || addr::findCountry(value) != nullptr ? nullptr
                                                                             : "a country of BRX.CTY (a code or a name)";
}

// The checks of BRX.CFG's values that need more than the settings know.
void addSettingChecks() {
  static bool added = false;
  if (added) return;
  added = true;
  addSettingCheck("sender.country", senderCountryCheck, "US");
}

// What a killed run left in the directories we write: the program's data
// directory, the setup file's (the current one in USER mode) and the
// current one (LPTn.PCL).
void sweepLeftovers() {
  const std::string setupDir = plat::directory_of(programPath("BRX.OVL"));
  const std::string dirs[] = {programDir(), setupDir, std::string()};
  for (size_t i = 0; i < 3; ++i)
    if (std::find(dirs, dirs + i, dirs[i]) == dirs + i) plat::sweep_stale_temps(dirs[i]);  // each once
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    const char* destination = nullptr;
    if (strcasecmp(a, "USER") == 0) {
      if (i != 1) {
        error = "USER must be the first argument";
        return false;
      }
      out.userMode = true;
    } else if (const int port = lptOption(a, destination); port >= 0) {
      if (*destination == '\0') {
        error = std::string("--lpt") + a[5] + "= needs a destination (a file, tcp:HOST:PORT or |PROGRAM)";
        return false;
      }
      out.lpt[port] = destination;
    } else if (std::strcmp(a, "--print") == 0) {
      out.print = true;
    } else if (std::strcmp(a, "--print-list") == 0 || std::strcmp(a, "--labels") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = std::string(a) + " needs a mail list FILE";
        return false;
      }
      (a[2] == 'p' ? out.printList : out.labels) = argv[++i];
    } else if (std::strcmp(a, "--label-sheet") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--label-sheet needs the NAME of a label product (see --label-sheets)";
        return false;
      }
      out.labelSheet = argv[++i];
    } else if (std::strcmp(a, "--start-label") == 0) {
      char* end = nullptr;
      const long n = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : 0;
      if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || n < 1 || n > 9999) {
        error = "--start-label needs the number N of a label (1 is the sheet's first)";
        return false;
      }
      out.startLabel = static_cast<int>(n);
      ++i;
    } else if (std::strcmp(a, "--label-sheets") == 0) {
      out.labelSheets = true;
    } else if (std::strcmp(a, "--print-samples") == 0) {
      out.printSamples = true;
    } else if (std::strcmp(a, "--headless") == 0) {
      out.headless = true;
    } else if (std::strcmp(a, "--script") == 0) {
      if (i + 1 >= argc) {
        error = "--script needs a FILE";
        return false;
      }
      out.script = argv[++i];
    } else if (std::strcmp(a, "--imb-encode") == 0) {
      if (i + 1 >= argc) {
        error = "--imb-encode needs a TRACKING code";
        return false;
      }
      out.imbEncode = true;
      out.imbTracking = argv[++i];
      if (i + 1 < argc && argv[i + 1][0] != '-') out.imbRouting = argv[++i];
    } else if (std::strcmp(a, "--imb") == 0) {
      if (i + 1 >= argc || !parseImbIds(argv[++i], out, error)) {
        if (error.empty()) error = "--imb needs MAILERID[,SERVICETYPE[,BARCODEID]]";
        return false;
      }
    } else if (std::strcmp(a, "--imb-serial") == 0) {
      char* end = nullptr;
      if (i + 1 >= argc || argv[i + 1][0] < '0' || argv[i + 1][0] > '9' ||
          (out.imbSerial = std::strtoll(argv[i + 1], &end, 10), *end != '\0') || out.imbSerial > 999999999) {
        error = "--imb-serial needs the serial number N (digits, at most 9)";
        return false;
      }
      ++i;
    } else if (std::strcmp(a, "--check") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--check needs a mail LIST";
        return false;
      }
      out.checkList = argv[++i];
    } else if (std::strcmp(a, "--standardize") == 0) {
      // With --import it is a switch; otherwise it names the list.
      if (importing(argc, argv)) {
        out.importStandardize = true;
      } else if (i + 1 >= argc || argv[i + 1][0] == '\0' || argv[i + 1][0] == '-') {
        error = "--standardize needs a mail LIST (or --import FILE --into LIST)";
        return false;
      } else {
        out.standardizeList = argv[++i];
      }
    } else if (std::strcmp(a, "--dry-run") == 0) {
      out.dryRun = true;
    } else if (std::strcmp(a, "--no-mouse") == 0) {
      out.noMouse = true;
    } else if (std::strcmp(a, "--keep-no-address") == 0) {
      out.keepNoAddress = true;
    } else if (std::strcmp(a, "--keep-unprintable") == 0) {
      out.keepUnprintable = true;
    } else if (std::strcmp(a, "--sheet") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--sheet needs the NAME of a spreadsheet's sheet";
        return false;
      }
      out.importSheet = argv[++i];
    } else if (std::strcmp(a, "--map") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = "--map needs the ROLES (ROLE=COLUMN,..., e.g. \"street=Ship Address1,city=Ship City\")";
        return false;
      }
      out.importMap += (out.importMap.empty() ? "" : ",") + std::string(argv[++i]);
    } else if (std::strcmp(a, "--import") == 0 || std::strcmp(a, "--into") == 0 ||
               std::strcmp(a, "--export") == 0 || std::strcmp(a, "--to") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        const bool list = std::strcmp(a, "--into") == 0 || std::strcmp(a, "--export") == 0;
        error = std::string(a) + (list ? " needs a LIST" : " needs a FILE");
        return false;
      }
      std::string& value = std::strcmp(a, "--import") == 0   ? out.importFile
                           : std::strcmp(a, "--into") == 0   ? out.intoList
                           : std::strcmp(a, "--export") == 0 ? out.exportList
                                                             : out.exportTo;
      value = argv[++i];
    } else {
      error = std::string("unknown option: ") + a;
      return false;
    }
  }
  const int jobs = out.print + !out.printList.empty() + !out.labels.empty() + out.printSamples +
                   !out.importFile.empty() + !out.exportList.empty() + out.headless +
                   !out.checkList.empty() + !out.standardizeList.empty() + out.labelSheets;
  if (jobs > 1) {
    error = "--print, --print-list, --labels, --label-sheets, --print-samples, --import, --export, --check, "
            "--standardize and --headless cannot be used together";
    return false;
  }
  if ((!out.labelSheet.empty() || out.startLabel > 0) && out.labels.empty()) {
    error = "--label-sheet and --start-label are for --labels FILE";
    return false;
  }
  if (out.dryRun && out.standardizeList.empty() && out.importFile.empty()) {
    error = "--dry-run is for --standardize LIST and --import FILE";
    return false;
  }
  if (out.imbEncode && (jobs > 0 || out.imb)) {
    error = "--imb-encode is used on its own";
    return false;
  }
  if ((out.imb || out.imbSerial >= 0) && !out.print && out.printList.empty() && out.labels.empty()) {
    error = "--imb and --imb-serial are for --print, --print-list and --labels";
    return false;
  }
  if (out.imb != (out.imbSerial >= 0)) {
    error = out.imb ? "--imb needs --imb-serial N, the serial number of the first envelope"
                    : "--imb-serial needs --imb";
    return false;
  }
  if (out.imb) {
    std::string tracking, why;
    // A service type still to come from BRX.IMB is checked by the job.
    const std::string service = out.imbServiceType.empty() ? "000" : out.imbServiceType;
    if (!imbTrackingCode(out.imbBarcodeId, service, out.imbMailerId,
                         static_cast<uint32_t>(out.imbSerial), tracking, why)) {
      error = "--imb: " + why;
      return false;
    }
  }
  if (out.headless && out.script.empty()) {
    error = "--headless needs --script FILE";
    return false;
  }
  if (!out.script.empty() && !out.headless) {
    error = "--script is for --headless";
    return false;
  }
  if (out.importFile.empty() ? !out.intoList.empty() : out.intoList.empty() && !out.dryRun) {
    error = out.importFile.empty() ? "--into is for --import FILE" : "--import needs --into LIST";
    return false;
  }
  if (out.keepNoAddress && out.importFile.empty()) {
    error = "--keep-no-address is for --import";
    return false;
  }
  if ((!out.importMap.empty() || out.keepUnprintable || !out.importSheet.empty()) && out.importFile.empty()) {
    error = "--map, --sheet and --keep-unprintable are for --import";
    return false;
  }
  if (out.exportList.empty() != out.exportTo.empty()) {
    error = out.exportList.empty() ? "--to is for --export LIST" : "--export needs --to FILE";
    return false;
  }
  return true;
}

int brevixMain(int argc, char** argv) {
  if (wantsHelp(argc, argv)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (wantsVersion(argc, argv)) {
    std::fputs("brevix " BREVIX_VERSION "\n", stdout);
    return 0;
  }
  CommandLine cmd;
  std::string error;
  if (!parseCommandLine(argc, argv, cmd, error)) {
    std::fprintf(stderr, "brevix: %s\n%s", error.c_str(), kShortUsage);
    return 2;
  }
  userMode = cmd.userMode;
  addSettingChecks();
  if (!cmd.imbEncode) {
    sweepLeftovers();
    applyStallLimit();
  }
  // Where each port goes: as chosen in the program, unless this run says.
  if (!cmd.imbEncode && cmd.importFile.empty() && cmd.exportList.empty()) applyStoredDestinations(cmd.lpt);
  if (cmd.imbEncode) return runImbEncodeCommand(cmd);
  if (cmd.print) return runPrintCommand(cmd);
  if (!cmd.printList.empty() || !cmd.labels.empty()) return runListCommand(cmd);
  if (cmd.labelSheets) return runLabelSheetsCommand();
  if (cmd.printSamples) return runPrintSamplesCommand(cmd);
  if (!cmd.importFile.empty()) {
    ImportRequest request;
    request.file = cmd.importFile;
    request.list = cmd.intoList;
    request.keepNoAddress = cmd.keepNoAddress;
    request.standardize = cmd.importStandardize;
    request.map = cmd.importMap;
    request.dryRun = cmd.dryRun;
    request.keepUnprintable = cmd.keepUnprintable;
    request.sheet = cmd.importSheet;
    return runImportCommand(request);
  }
  if (!cmd.checkList.empty()) return runCheckCommand(cmd.checkList);
  if (!cmd.standardizeList.empty()) return runStandardizeCommand(cmd.standardizeList, cmd.dryRun);
  if (!cmd.exportList.empty()) return runExportCommand(cmd.exportList, cmd.exportTo);
  return runInteractive(cmd);
}
