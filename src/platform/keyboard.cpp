// keyboard.cpp - the 16-key BIOS buffer, the key code tables and the waiting
// for input.
//
// Codes are what the BIOS keyboard service gives: scan code in the high byte,
// character in the low byte (0 for keys that type nothing). The tables below
// are those of a US PC keyboard; whatever layout the user has, typed
// characters arrive as text and take the scan code of the US key that types
// them, which is all the program ever compares besides the character.
#include <cstring>
#include <strings.h>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "resources/cp437.h"
#include "resources/cp437_fold.h"

namespace plat {
namespace {

// [SECTION] tables -----------------------------------------------------------

struct TypingKey {
  uint8_t scan;
  char normal, shifted;
};
// The keys that type characters, one row per key.
static constexpr TypingKey kTypingKeys[] = {
    {0x02, '1', '!'},  {0x03, '2', '@'},  {0x04, '3', '#'},   {0x05, '4', '$'},
    {0x06, '5', '%'},  {0x07, '6', '^'},  {0x08, '7', '&'},   {0x09, '8', '*'},
    {0x0A, '9', '('},  {0x0B, '0', ')'},  {0x0C, '-', '_'},   {0x0D, '=', '+'},
    {0x10, 'q', 'Q'},  {0x11, 'w', 'W'},  {0x12, 'e', 'E'},   {0x13, 'r', 'R'},
    {0x14, 't', 'T'},  {0x15, 'y', 'Y'},  {0x16, 'u', 'U'},   {0x17, 'i', 'I'},
    {0x18, 'o', 'O'},  {0x19, 'p', 'P'},  {0x1A, '[', '{'},   {0x1B, ']', '}'},
    {0x1E, 'a', 'A'},  {0x1F, 's', 'S'},  {0x20, 'd', 'D'},   {0x21, 'f', 'F'},
    {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'},   {0x25, 'k', 'K'},
    {0x26, 'l', 'L'},  {0x27, ';', ':'},  {0x28, '\'', '"'},  {0x29, '`', '~'},
    {0x2B, '\\', '|'}, {0x2C, 'z', 'Z'},  {0x2D, 'x', 'X'},   {0x2E, 'c', 'C'},
    {0x2F, 'v', 'V'},  {0x30, 'b', 'B'},  {0x31, 'n', 'N'},   {0x32, 'm', 'M'},
    {0x33, ',', '<'},  {0x34, '.', '>'},  {0x35, '/', '?'},   {0x39, ' ', ' '},
};

struct SpecialKey {
  const char* name;  // as the headless script spells it
  uint8_t scan;
  uint16_t normal, shift, ctrl, alt;  // enhanced BIOS codes
};
// The keys that type no printable character, one row per key.
static constexpr SpecialKey kSpecialKeys[] = {
    {"Esc",       0x01, 0x011B, 0x011B, 0x011B, 0x0100},
    {"Backspace", 0x0E, 0x0E08, 0x0E08, 0x0E7F, 0x0E00},
    {"Tab",       0x0F, 0x0F09, 0x0F00, 0x9400, 0xA500},
    {"Enter",     0x1C, 0x1C0D, 0x1C0D, 0x1C0A, 0x1C00},
    {"F1",        0x3B, 0x3B00, 0x5400, 0x5E00, 0x6800},
    {"F2",        0x3C, 0x3C00, 0x5500, 0x5F00, 0x6900},
    {"F3",        0x3D, 0x3D00, 0x5600, 0x6000, 0x6A00},
    {"F4",        0x3E, 0x3E00, 0x5700, 0x6100, 0x6B00},
    {"F5",        0x3F, 0x3F00, 0x5800, 0x6200, 0x6C00},
    {"F6",        0x40, 0x4000, 0x5900, 0x6300, 0x6D00},
    {"F7",        0x41, 0x4100, 0x5A00, 0x6400, 0x6E00},
    {"F8",        0x42, 0x4200, 0x5B00, 0x6500, 0x6F00},
    {"F9",        0x43, 0x4300, 0x5C00, 0x6600, 0x7000},
    {"F10",       0x44, 0x4400, 0x5D00, 0x6700, 0x7100},
    {"F11",       0x85, 0x8500, 0x8700, 0x8900, 0x8B00},
    {"F12",       0x86, 0x8600, 0x8800, 0x8A00, 0x8C00},
    {"Home",      0x47, 0x4700, 0x4700, 0x7700, 0x9700},
    {"Up",        0x48, 0x4800, 0x4800, 0x8D00, 0x9800},
    {"PgUp",      0x49, 0x4900, 0x4900, 0x8400, 0x9900},
    {"Left",      0x4B, 0x4B00, 0x4B00, 0x7300, 0x9B00},
    {"Right",     0x4D, 0x4D00, 0x4D00, 0x7400, 0x9D00},
    {"End",       0x4F, 0x4F00, 0x4F00, 0x7500, 0x9F00},
    {"Down",      0x50, 0x5000, 0x5000, 0x9100, 0xA000},
    {"PgDn",      0x51, 0x5100, 0x5100, 0x7600, 0xA100},
    {"Insert",    0x52, 0x5200, kKeyPaste, 0x9200, 0xA200},  // Shift+Insert pastes
    {"Delete",    0x53, 0x5300, 0x5300, 0x9300, 0xA300},
};

struct KeyAlias {
  const char* alias;
  const char* name;
};
// Other spellings a script may use.
static constexpr KeyAlias kKeyAliases[] = {
    {"Escape", "Esc"},     {"Return", "Enter"},   {"Del", "Delete"},
    {"Ins", "Insert"},     {"PageUp", "PgUp"},    {"PageDown", "PgDn"},
    {"BS", "Backspace"},
};

// [SECTION] buffer -----------------------------------------------------------

uint16_t g_keys[detail::kKeyBufferSize];
int g_head = 0, g_count = 0;
bool g_untypable = false;    // a refusal tone is owed
bool g_sounding = false;     // it is sounding (its delay polls the keyboard)
std::string g_clipboard;     // headless: what the script's paste put there
bool g_clipboard_set = false;
std::string g_dropped;       // a dropped file not taken yet
bool g_has_drop = false;

void sound_owed_refusal() {
  if (!g_untypable || g_sounding) return;
  g_untypable = false;
  g_sounding = true;
  try {
    refusal_tone();
  } catch (...) {
    g_sounding = false;
    throw;
  }
  g_sounding = false;
}

uint16_t key_pop() {
  uint16_t code = g_keys[g_head];
  g_head = (g_head + 1) % detail::kKeyBufferSize;
  --g_count;
  return code;
}

const SpecialKey* special_by_name(std::string_view name) {
  for (const KeyAlias& a : kKeyAliases)
    if (name.size() == std::strlen(a.alias) && strncasecmp(name.data(), a.alias, name.size()) == 0)
      name = a.name;
  for (const SpecialKey& k : kSpecialKeys)
    if (name.size() == std::strlen(k.name) && strncasecmp(name.data(), k.name, name.size()) == 0)
      return &k;
  return nullptr;
}

bool starts_with_nocase(std::string_view s, const char* prefix) {
  size_t n = std::strlen(prefix);
  return s.size() > n && strncasecmp(s.data(), prefix, n) == 0;
}

// One UTF-8 character making up the whole of s, as a code page 437 byte.
int single_character(std::string_view s) {
  if (s.size() == 1) return static_cast<unsigned char>(s[0]) < 0x80 ? s[0] : -1;
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  uint32_t cp;
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0 && (b(1) & 0xC0) == 0x80)
    cp = (b(0) & 0x1Fu) << 6 | (b(1) & 0x3Fu);
  else if (s.size() == 3 && (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80 && (b(2) & 0xC0) == 0x80)
    cp = (b(0) & 0x0Fu) << 12 | (b(1) & 0x3Fu) << 6 | (b(2) & 0x3Fu);
  else
    return -1;
  if (cp < 0x80) return -1;  // overlong
  return unicodeToCp437(cp);
}

}  // namespace

// [SECTION] code lookups -------------------------------------------------------

namespace detail {

bool key_push(uint16_t code) {
  if (g_count == kKeyBufferSize) return false;
  g_keys[(g_head + g_count) % kKeyBufferSize] = code;
  ++g_count;
  return true;
}

bool key_buffer_empty() { return g_count == 0; }

void note_untypable() { g_untypable = true; }

void type_text(std::string_view utf8) {
  int refused = 0;
  const std::string cp437 = res::foldTypedText(utf8, refused);
  for (const char c : cp437) {
    const uint8_t byte = static_cast<uint8_t>(c);
    if (byte >= 0x20) key_push(key_code_for_char(byte));
  }
  if (refused > 0) note_untypable();
}

void set_clipboard(const std::string& utf8) {
  g_clipboard = utf8;
  g_clipboard_set = true;
}

void drop_file(const std::string& path) {
  g_dropped = path;
  g_has_drop = true;
}

void clear_clipboard_and_drop() {
  g_clipboard.clear();
  g_clipboard_set = false;
  g_dropped.clear();
  g_has_drop = false;
  g_untypable = false;
}

void key_buffer_clear() { g_head = g_count = 0; }

uint16_t key_code_for_scan(uint8_t scan, KeyMods mods) {
  for (const SpecialKey& k : kSpecialKeys) {
    if (k.scan != scan) continue;
    if (mods.alt) return k.alt;
    if (mods.ctrl) return k.ctrl;
    return mods.shift ? k.shift : k.normal;
  }
  for (const TypingKey& k : kTypingKeys) {
    if (k.scan != scan) continue;
    if (mods.alt) {
      // Alt+digit row has codes of its own; Alt+letter gives the scan code.
      if (scan >= 0x02 && scan <= 0x0D) return static_cast<uint16_t>((0x78 + scan - 0x02) << 8);
      return static_cast<uint16_t>(scan << 8);
    }
    if (mods.ctrl && k.normal >= 'a' && k.normal <= 'z')
      return static_cast<uint16_t>(scan << 8 | (k.normal - 'a' + 1));
    return 0;
  }
  return 0;
}

uint16_t key_code_for_char(uint8_t ch) {
  for (const TypingKey& k : kTypingKeys)
    if (static_cast<uint8_t>(k.normal) == ch || static_cast<uint8_t>(k.shifted) == ch)
      return static_cast<uint16_t>(k.scan << 8 | ch);
  return ch;
}

bool key_from_name(std::string_view name, uint16_t& code, bool& is_break) {
  is_break = false;
  if (name.empty()) return false;
  int ch = single_character(name);
  if (ch >= 0x20 && ch != 0x7F) {
    code = key_code_for_char(static_cast<uint8_t>(ch));
    return true;
  }
  if (name.size() == 5 && strncasecmp(name.data(), "space", 5) == 0) {
    code = kKeySpace;
    return true;
  }
  KeyMods mods;
  std::string_view base = name;
  if (starts_with_nocase(base, "Ctrl+")) {
    mods.ctrl = true;
    base.remove_prefix(5);
  } else if (starts_with_nocase(base, "Alt+")) {
    mods.alt = true;
    base.remove_prefix(4);
  } else if (starts_with_nocase(base, "Shift+")) {
    mods.shift = true;
    base.remove_prefix(6);
  }
  if (mods.ctrl && (strcasecmp(std::string(base).c_str(), "Break") == 0 ||
                    strcasecmp(std::string(base).c_str(), "C") == 0)) {
    is_break = true;
    code = 0;
    return true;
  }
  if (const SpecialKey* k = special_by_name(base)) {
    code = key_code_for_scan(k->scan, mods);
    return true;
  }
  if ((mods.ctrl || mods.alt) && base.size() == 1) {
    char c = base[0];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    for (const TypingKey& k : kTypingKeys) {
      if (k.normal != c) continue;
      uint16_t chord = key_code_for_scan(k.scan, mods);
      if (chord == 0) return false;
      code = chord;
      return true;
    }
  }
  return false;
}

}  // namespace detail

// [SECTION] the keyboard calls -------------------------------------------------

bool key_waiting() {
  detail::pump();
  detail::check_break();
  sound_owed_refusal();
  // After the window was closed there is always an ESC to read (read_key),
  // so screens that poll first back out too.
  return g_count > 0 || quit_requested();
}

uint16_t read_key() {
  for (;;) {
    detail::pump();
    detail::check_break();
    sound_owed_refusal();
    if (g_count > 0) return key_pop();
    // No job may hang on a key nobody can type; a closed window answers ESC
    // so that every screen backs out toward the main loop.
    if (backend() == Backend::Batch || quit_requested()) return kKeyEsc;
    wait_for_input(50);
  }
}

std::string clipboard_text() {
  if (backend() == Backend::Window && !g_clipboard_set) return sdl::clipboard_text();
  return g_clipboard;
}

bool take_dropped_file(std::string& path) {
  detail::pump();
  if (!g_has_drop) return false;
  path = g_dropped;
  g_dropped.clear();
  g_has_drop = false;
  return true;
}

void flush_keys() {
  detail::pump();
  detail::key_buffer_clear();
}

void wait_for_input(int max_ms) {
  if (max_ms < 1) max_ms = 1;
  detail::check_break();
  switch (backend()) {
    case Backend::Window:
      sdl::wait(max_ms);
      break;
    case Backend::Headless:
      headless::wait_for_input(max_ms);
      break;
    case Backend::Batch:
      detail::advance_virtual_clock(static_cast<uint32_t>(max_ms));
      break;
  }
  detail::check_break();
}

}  // namespace plat
