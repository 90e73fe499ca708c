// app_settings.h - the settings of our own that the setup file has no room
// for, in BRX.CFG beside BRX.OVL: one "key = value" line each, read leniently
// (a damaged line or an unknown key is ignored and reported once, and an
// unknown key's line is written back as it was) and written as every save
// is (a new file, synced, renamed over the old).
//
// Keys (kKnownSettings in app_settings.cpp is the table):
//   lpt1.destination .. lpt3.destination   where a printer port's output goes
//   lpt1.rotation .. lpt3.rotation         how that print queue's envelopes are turned (0, 90, 180, 270)
//   start.slot                             the setup slot in use at quit (1-20)
//   slot.N.label_sheet                     the label product chosen for slot N
//   sender.country                         the sender's country (code or name; US)
//   printer.stall_seconds                  how long a printer may take nothing (1-3600, 30)
//   import.map.N                           the roles chosen for the columns of a header (N its fingerprint)
#pragma once

#include <string>
#include <string_view>

// BRX.CFG in the directory of the setup file (the current directory in USER
// mode).
std::string appSettingsPath();

// The value of key, or fallback when it is not set. The file is read at the
// first call of any of these functions (and again after reloadAppSettings).
std::string appSetting(const std::string& key, const std::string& fallback = "");
bool hasAppSetting(const std::string& key);
void setAppSetting(const std::string& key, const std::string& value);
void clearAppSetting(const std::string& key);

// Writes the file when anything changed since it was read or written. False,
// with why, when it could not be written (the old file is then unchanged).
bool saveAppSettings(std::string* why = nullptr);

// Forgets what was read, so that the next call reads the file again (tests,
// and a change of program directory).
void reloadAppSettings();

// The problems found in the file when it was read: one line for each
// damaged line, unknown key or bad value, with the file and line (they were
// reported once, on standard error). A bad value (a number out of range, a
// port or slot that does not exist, a value longer than any setting) is
// set aside: reading the key gives its default, and a save writes the line
// back as it was unless the key was set since. Values are echoed cut to 200
// characters.
const std::string& appSettingsProblems();

// A check of key's value for the layers above this one (a country of the
// country table): what the value should be ("a country of BRX.CTY"), or
// nullptr when it is fine; fallback names what is used instead. Added before
// the file is first read.
using SettingCheck = const char* (*)(std::string_view value);
void addSettingCheck(const std::string& key, SettingCheck check, const std::string& fallback);
