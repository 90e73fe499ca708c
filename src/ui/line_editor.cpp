// line_editor.cpp - the one-line text editor that runs in a toolkit window,
// and the entry window that fits a window round it.
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>

#include "platform/platform.h"
#include "resources/cp437_fold.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/mouse.h"
#include "ui/screen.h"
#include "ui/tables.h"
#include "ui/windows.h"

namespace {

constexpr int kPollMs = 10;
constexpr uint16_t kEnterCode = 0x1C0D, kEscCode = 0x011B;

bool is_alnum(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Start of the previous word: 0, or a letter or digit after a blank.
int previous_word(const char* s, int pos) {
  int p = pos - 1;
  while (p > 0 && !(s[p - 1] == ' ' && is_alnum(s[p]))) --p;
  return p;
}

// Start of the next word, or the end of the text.
int next_word(const char* s, int pos, int len) {
  int p = pos + 1;
  while (p < len && !(is_alnum(s[p]) && s[p - 1] == ' ')) ++p;
  return p;
}

struct EditorKey {
  uint16_t code;
  bool by_mouse;
};

// Blocks (without spinning) until a key or a button press.
EditorKey wait_editor_input() {
  for (;;) {
    if (plat::key_waiting()) return {plat::read_key(), false};
    int left, right;
    read_buttons(left, right);
    if (left) {
      wait_left_up();
      return {kEnterCode, true};
    }
    if (right) {
      while (right_button()) plat::wait_for_input(kPollMs);
      return {kEscCode, true};
    }
    plat::present();
    plat::wait_for_input(kPollMs);
  }
}

// The pasted lines still to come while an address is entered.
struct PendingPaste {
  int owners = 0;  // live AddressPaste objects
  std::deque<std::string> lines;
  bool last_taken = false;  // the last line of a spread paste went into a line
  int cut_to = 0;           // a pasted line was cut to this length and not said yet
};
PendingPaste pending_paste;

// What a number field takes as typed: 0 any text, kDigits, kDigitsAndMinus.
constexpr int16_t kDigits = 1, kDigitsAndMinus = 2;
int16_t number_keys = 0;

// Whether the number field takes ch at pos of text (a minus only first).
bool number_takes(char ch, const char* text, int pos) {
  if (ch >= '0' && ch <= '9') return true;
  return ch == '-' && number_keys == kDigitsAndMinus && pos == 0 && text[0] != '-';
}

constexpr int kCutNoticeRow = 13;  // below the one-line entry windows

// A cut paste said in white on red while the editor waits for the next key;
// that key takes it down and is then edited as usual.
struct CutNotice {
  bool pushed = false;
  explicit CutNotice(int length) {
    char text[48];
    std::snprintf(text, sizeof text, " PASTED LINE CUT TO %d CHARACTERS ", length);
    const int before = msg_count;
    const int16_t fore = screen_style.text_color, back = screen_style.back_color;
    screen_style.text_color = 15;
    screen_style.back_color = 4;
    msg_box(0, kCutNoticeRow, 0, text, 1);
    screen_style.text_color = fore;
    screen_style.back_color = back;
    pushed = msg_count > before;
  }
  ~CutNotice() {
    if (pushed) msg_box_close();
  }
  CutNotice(const CutNotice&) = delete;
  CutNotice& operator=(const CutNotice&) = delete;
};

// The clipboard as code page 437 lines, blanks at their ends and empty
// lines dropped (an address has no empty line inside it).
std::deque<std::string> clipboard_lines(int& refused) {
  const std::string text = res::foldTypedText(plat::clipboard_text(), refused);
  std::deque<std::string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    const size_t a = line.find_first_not_of(' ');
    if (a != std::string::npos) lines.push_back(line.substr(a, line.find_last_not_of(' ') - a + 1));
    start = end + 1;
  }
  return lines;
}

// Titles given to prompt_line are copied here so that the table never points
// at a caller's temporary buffer.
std::string prompt_titles[kWindowCount];

}  // namespace

int edit_line(int id, char* buffer, int max_len) {
  if (id < 0 || id >= kWindowCount || !buffer || max_len < 0) return -1;
  WindowDef& win = window_table[id];
  buffer[max_len] = 0;  // the buffer holds max_len + 1 bytes
  window_goto(id, 0, 0);
  window_put_line(id, buffer);
  int pos = static_cast<int>(std::strlen(buffer));
  int caret_x = 0;
  bool caret_drawn = false, redraw = false, done = false, cancelled = false;
  bool first_key = screen_style.first_key_replaces != 0;
  // An address pasted over several lines before anything was typed in this
  // line replaces the line's old text, as it replaces the lines below.
  bool untouched = true;
  // A line of an address paste that began in an earlier line: it stands in
  // for this line's text, and the editing ends at once while more follow.
  bool taken_from_paste = false;
  if (pending_paste.owners > 0 && !pending_paste.lines.empty()) {
    std::memset(buffer, 0, static_cast<size_t>(max_len));
    std::strncpy(buffer, pending_paste.lines.front().c_str(), static_cast<size_t>(max_len));
    if (pending_paste.lines.front().size() > static_cast<size_t>(max_len)) {
      plat::refusal_tone();
      if (pending_paste.cut_to == 0) pending_paste.cut_to = max_len;
    }
    pending_paste.lines.pop_front();
    pos = static_cast<int>(std::strlen(buffer));
    window_clear(id);
    first_key = false;
    taken_from_paste = !pending_paste.lines.empty();
    pending_paste.last_taken = !taken_from_paste;
    done = taken_from_paste;
  }

  for (bool drawn_last = false; !drawn_last;) {
    drawn_last = done;  // one more drawing after the end, for a line taken from a paste
    if (redraw) {
      window_clear(id);
      redraw = false;
    }
    const int cw = screen_style.cell_width, lh = screen_style.line_height;
    const int x = (win.left + pos) * cw - 1, y = win.top * lh;
    mouse_hide();
    // The old caret goes first and the text is written over where it was,
    // so that a glyph reaching its cell's last column gets its pixels back.
    if (caret_drawn && caret_x != x) {
      plat::set_color(screen_style.back_color);
      plat::line(caret_x, y, caret_x, y + lh - 1);
    }
    window_goto(id, 0, 0);
    window_put_line(id, buffer);
    plat::set_color(screen_style.text_color);
    plat::line(x, y, x, y + lh - 1);
    caret_x = x;
    caret_drawn = true;
    plat::present();
    mouse_show();
    if (drawn_last) break;

    EditorKey in;
    if (pending_paste.cut_to > 0) {
      const CutNotice notice(pending_paste.cut_to);
      pending_paste.cut_to = 0;
      in = wait_editor_input();
    } else {
      in = wait_editor_input();
    }
    const uint16_t k = in.code;
    if (in.by_mouse) done = true;
    if (screen_style.edit_filter && screen_style.edit_filter(k) != 0) {
      pos = 0;
      redraw = true;
      continue;
    }
    int len = static_cast<int>(std::strlen(buffer));
    int c = k & 0xFF;
    // A number field refuses what is not part of a number as it is typed;
    // the key does not count as the first one.
    const bool printable = k != plat::kKeyPaste && c >= 32 && c <= 254 && c != 127;
    if (number_keys && printable && !number_takes(static_cast<char>(c), first_key ? "" : buffer, first_key ? 0 : pos)) {
      plat::refusal_tone();
      continue;
    }
    const bool line_untouched = untouched;
    untouched = false;
    // A number field's first character typed starts the value afresh.
    if (first_key) {
      first_key = false;
      if (printable || (number_keys && k == plat::kKeyPaste)) {
        std::memset(buffer, 0, static_cast<size_t>(max_len));
        len = pos = 0;
        redraw = true;
      }
    }
    switch (k) {
      case plat::kKeyF1:
        if (help_hook) help_hook(help_topic);
        continue;
      case plat::kKeyHome:
        pos = 0;
        continue;
      case plat::kKeyEnd:
        pos = len;
        continue;
      case plat::kKeyLeft:
        if (pos > 0) --pos;
        continue;
      case plat::kKeyRight:
        if (pos < len) ++pos;
        continue;
      case plat::kKeyCtrlLeft:
        if (pos > 0) pos = previous_word(buffer, pos);
        continue;
      case plat::kKeyCtrlRight:
        if (pos < len) pos = next_word(buffer, pos, len);
        continue;
      case plat::kKeyDelete:
        c = 127;
        break;
      default:
        break;
    }
    // Inserts ch at the caret; false when the text is full.
    auto insert = [&](char ch) {
      if (len >= max_len) return false;
      std::memmove(buffer + pos + 1, buffer + pos, static_cast<size_t>(len - pos + 1));
      buffer[pos] = ch;
      if (pos != len) redraw = true;
      ++pos;
      ++len;
      return true;
    };
    if (k == plat::kKeyPaste) {
      int refused = 0;
      std::deque<std::string> lines = clipboard_lines(refused);
      bool spread = pending_paste.owners > 0 && lines.size() > 1;
      std::string first;
      if (spread) {
        first = lines.front();
        lines.pop_front();
        if (line_untouched) {
          std::memset(buffer, 0, static_cast<size_t>(max_len));
          len = pos = 0;
        }
      } else {
        for (const std::string& line : lines) first += (first.empty() ? "" : " ") + line;
        lines.clear();
      }
      int cut = 0;
      for (const char ch : first) {
        if (number_keys && !number_takes(ch, buffer, pos))
          ++refused;
        else if (!insert(ch))
          ++cut;
      }
      if (spread) {
        // The following lines are address lines as long as this one.
        for (const std::string& line : lines)
          if (line.size() > static_cast<size_t>(max_len)) ++cut;
        pending_paste.lines = std::move(lines);
        done = true;
      }
      if (refused + cut > 0) plat::refusal_tone();
      if (cut > 0) pending_paste.cut_to = max_len;
      redraw = true;
      continue;
    }
    switch (c) {
      case 0:
        break;
      case 25:  // Ctrl+Y
        std::memset(buffer, 0, static_cast<size_t>(max_len));
        pos = 0;
        redraw = true;
        break;
      case 27:
        if (screen_style.literal_esc) {
          // ESC is text; only a right click still cancels, after inserting it.
          insert(27);
          if (in.by_mouse) cancelled = true;
        } else {
          done = true;
          cancelled = true;
        }
        break;
      case 13:
        done = true;
        break;
      case 8:
        if (pos > 0) {
          std::memmove(buffer + pos - 1, buffer + pos, static_cast<size_t>(len - pos + 1));
          --pos;
          redraw = true;
        }
        break;
      case 127:
        if (pos < len) std::memmove(buffer + pos, buffer + pos + 1, static_cast<size_t>(len - pos));
        redraw = true;
        break;
      default:
        if (c >= 32 && c <= 254 && !insert(static_cast<char>(c))) plat::refusal_tone();
        break;
    }
  }
  return cancelled ? -1 : static_cast<int>(std::strlen(buffer));
}

NumberEntry::NumberEntry(bool minus, bool typed_over)
    : saved(screen_style.first_key_replaces), saved_keys(number_keys) {
  if (typed_over) screen_style.first_key_replaces = 1;
  number_keys = minus ? kDigitsAndMinus : kDigits;
}
NumberEntry::~NumberEntry() {
  screen_style.first_key_replaces = saved;
  number_keys = saved_keys;
}

AddressPaste::AddressPaste() { ++pending_paste.owners; }
AddressPaste::~AddressPaste() {
  if (--pending_paste.owners > 0) return;
  pending_paste.lines.clear();
  pending_paste.last_taken = false;
  pending_paste.cut_to = 0;
}

bool AddressPaste::ended_here() {
  const bool ended = pending_paste.last_taken;
  pending_paste.last_taken = false;
  return ended;
}

int prompt_line(int id, const char* title, char* buffer, int max_len, int close) {
  if (id < 0 || id >= kWindowCount || !buffer) return -1;
  WindowDef& win = window_table[id];
  if (title) {
    prompt_titles[id] = title;
    win.title = prompt_titles[id].c_str();
  }
  int w = static_cast<int>(std::strlen(win.title ? win.title : "")) + 1;
  if (w < max_len) w = max_len;
  if (win.right - win.left < w) {
    win.left = static_cast<int16_t>((80 - w) / 2);
    win.right = static_cast<int16_t>(win.left + w);
  }
  mouse_hide();
  save_under(id, 0);
  window_open(id);
  const int r = edit_line(id, buffer, max_len);
  if (close) restore_under(id, 0);
  mouse_show();
  return r;
}
