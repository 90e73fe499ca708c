// command_line.h - what the command line asked this run to do.
#pragma once

#include <string>

struct CommandLine {
  bool userMode = false;      // USER: the setup file lives in the current directory
  bool print = false;         // --print: one envelope of the current setup, no screen
  bool printSamples = false;  // --print-samples: the font sample sheet, no screen
  std::string printList;      // --print-list FILE: every record of a mail list as envelopes
  std::string labels;         // --labels FILE: a mail list on label sheets
  std::string labelSheet;     // --label-sheet NAME: the product, instead of the setup slot's
  int startLabel = 0;         // --start-label N: the first label used (0: not given, label 1)
  bool labelSheets = false;   // --label-sheets: list the label products and exit
  bool headless = false;      // --headless --script FILE
  std::string script;
  bool noMouse = false;
  std::string lpt[3];         // --lpt1= .. --lpt3=
  std::string importFile;     // --import FILE (with --into LIST)
  std::string intoList;
  bool keepNoAddress = false; // --keep-no-address: also contacts without a postal address
  std::string importMap;      // --map ROLES: which column of the file holds what
  bool keepUnprintable = false;  // --keep-unprintable: also records that print mostly as '?'
  std::string importSheet;    // --sheet NAME: the spreadsheet's sheet to import ("" the first)
  std::string exportList;     // --export LIST (with --to FILE)
  std::string exportTo;
  std::string checkList;      // --check LIST: the address checks
  std::string standardizeList;  // --standardize LIST [--dry-run]
  bool dryRun = false;         // with --standardize LIST or --import FILE
  bool importStandardize = false;  // --import ... --standardize
  bool imbEncode = false;     // --imb-encode TRACKING [ROUTING]: the bars as letters
  std::string imbTracking, imbRouting;
  bool imb = false;           // --imb MAILERID,SERVICETYPE[,BARCODEID] for this run's jobs
  std::string imbMailerId, imbServiceType, imbBarcodeId = "00";
  long long imbSerial = -1;   // --imb-serial N: the first envelope's serial
};
