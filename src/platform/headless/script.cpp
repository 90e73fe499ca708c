// script.cpp - reads the headless input script into events. A bad line is
// reported with its number and what is wrong, so that a broken script
// refuses to start instead of driving the program somewhere unexpected.
#include "platform/headless/script.h"

#include <strings.h>

#include <cstring>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "resources/cp437.h"
#include "resources/cp437_fold.h"

namespace plat::script {
namespace {

constexpr uint32_t kMaxWaitMs = 24u * 3600u * 1000u;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string_view> split_words(std::string_view s) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && is_blank(s[i])) ++i;
    size_t start = i;
    while (i < s.size() && !is_blank(s[i])) ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
  return words;
}

bool parse_number(std::string_view s, uint32_t max, uint32_t& value) {
  if (s.empty() || s.size() > 10) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v > max) return false;
  value = static_cast<uint32_t>(v);
  return true;
}

struct LineParser {
  std::vector<Event>& out;
  std::string& error;
  int line;

  bool fail(const std::string& what) {
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  Event event(EventKind kind) {
    Event e;
    e.kind = kind;
    e.line = line;
    return e;
  }

  bool point(std::string_view xs, std::string_view ys, Event& e) {
    uint32_t x, y;
    if (!parse_number(xs, kMaxX, x) || !parse_number(ys, kMaxY, y))
      return fail("position \"" + std::string(xs) + " " + std::string(ys) +
                  "\" is not on the screen (0-" + std::to_string(kMaxX) + ", 0-" +
                  std::to_string(kMaxY) + ")");
    e.x = static_cast<int>(x);
    e.y = static_cast<int>(y);
    return true;
  }

  bool type(std::string_view text) {
    if (text.empty()) return fail("type needs the text to type");
    size_t used = 0;
    for (size_t i = 0; i < text.size(); i += used) {
      uint32_t cp;
      if (!res::decodeUtf8(text, i, cp, used)) return fail("the text is not valid UTF-8");
      if (cp < 0x20 || cp == 0x7F)
        return fail("character U+" + hex(cp) + " cannot be typed (a control code)");
      // As the window takes typed text: code page 437's own byte, else the
      // plain stand-in, else nothing but the refusal tone.
      std::string cp437;
      if (!res::appendCp437(cp, cp437)) {
        out.push_back(event(EventKind::Untypable));
        continue;
      }
      for (const char c : cp437) {
        Event e = event(EventKind::Key);
        e.key = detail::key_code_for_char(static_cast<uint8_t>(c));
        out.push_back(e);
      }
    }
    return true;
  }

  // The clipboard's new text, then the paste key.
  bool paste(std::string_view text) {
    if (text.empty()) return fail("paste needs the text to paste");
    Event e = event(EventKind::Paste);
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\' || i + 1 == text.size()) {
        e.text += text[i];
        continue;
      }
      const char next = text[++i];
      if (next == 'n')
        e.text += '\n';
      else if (next == 't')
        e.text += '\t';
      else if (next == '\\')
        e.text += '\\';
      else
        return fail(std::string("paste: \"\\") + next + "\" is not \\n, \\t or \\\\");
    }
    uint32_t cp;
    size_t used = 0;
    for (size_t i = 0; i < e.text.size(); i += used)
      if (!res::decodeUtf8(e.text, i, cp, used)) return fail("the text is not valid UTF-8");
    out.push_back(e);
    return true;
  }

  bool drop(std::string_view file) {
    if (file.empty()) return fail("drop needs the file to drop");
    Event e = event(EventKind::Drop);
    e.file = file;
    out.push_back(e);
    return true;
  }

  static std::string hex(uint32_t cp) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (int shift = cp > 0xFFFF ? 20 : 12; shift >= 0; shift -= 4) s += digits[(cp >> shift) & 15];
    return s;
  }

  bool command(std::string_view verb, std::vector<std::string_view> args) {
    auto is = [&](const char* name) {
      return verb.size() == std::strlen(name) && strncasecmp(verb.data(), name, verb.size()) == 0;
    };
    auto count = [&](size_t least, size_t most) {
      if (args.size() < least) return fail(std::string(verb) + ": too few arguments");
      if (args.size() > most) return fail(std::string(verb) + ": too many arguments");
      return true;
    };
    if (is("key")) {
      if (!count(1, 2)) return false;
      uint16_t code;
      bool is_break;
      if (!detail::key_from_name(args[0], code, is_break))
        return fail("unknown key \"" + std::string(args[0]) + "\"");
      uint32_t n = 1;
      if (args.size() == 2) {
        std::string_view rep = args[1];
        if (rep.size() < 2 || (rep[0] != 'x' && rep[0] != 'X') ||
            !parse_number(rep.substr(1), kMaxRepeat, n) || n == 0)
          return fail("repeat \"" + std::string(rep) + "\" is not x1 to x" +
                      std::to_string(kMaxRepeat));
      }
      Event e = event(is_break ? EventKind::Break : EventKind::Key);
      e.key = code;
      out.insert(out.end(), n, e);
      return true;
    }
    if (is("move") || is("press")) {
      if (!count(2, 2)) return false;
      Event e = event(is("move") ? EventKind::Move : EventKind::Press);
      if (!point(args[0], args[1], e)) return false;
      out.push_back(e);
      return true;
    }
    if (is("click")) {
      if (!count(2, 3)) return false;
      Event e = event(EventKind::Click);
      if (!point(args[0], args[1], e)) return false;
      if (args.size() == 3) {
        if (args[2] == "right")
          e.right = true;
        else if (args[2] != "left")
          return fail("click: \"" + std::string(args[2]) + "\" is not left or right");
      }
      out.push_back(e);
      return true;
    }
    if (is("release")) {
      if (!count(0, 0)) return false;
      out.push_back(event(EventKind::Release));
      return true;
    }
    if (is("wait")) {
      if (!count(1, 1)) return false;
      Event e = event(EventKind::Wait);
      if (!parse_number(args[0], kMaxWaitMs, e.ms))
        return fail("wait: \"" + std::string(args[0]) + "\" is not a number of milliseconds");
      out.push_back(e);
      return true;
    }
    if (is("shot")) {
      if (!count(1, 1)) return false;
      Event e = event(EventKind::Shot);
      e.file = args[0];
      out.push_back(e);
      return true;
    }
    if (is("close")) {
      if (!count(0, 0)) return false;
      out.push_back(event(EventKind::Close));
      return true;
    }
    return fail("unknown command \"" + std::string(verb) + "\"");
  }
};

}  // namespace

bool parse(std::string_view text, std::vector<Event>& out, std::string& error) {
  int line = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    ++line;
    size_t nl = text.find('\n', pos);
    std::string_view row = text.substr(pos, nl == std::string_view::npos ? text.npos : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    size_t start = 0;
    while (start < row.size() && is_blank(row[start])) ++start;
    row.remove_prefix(start);
    if (row.empty() || row[0] == '#') continue;

    LineParser p{out, error, line};
    size_t verb_end = 0;
    while (verb_end < row.size() && !is_blank(row[verb_end])) ++verb_end;
    std::string_view verb = row.substr(0, verb_end);
    // For type, paste and drop the text is everything after the one blank
    // that ends the word, so that leading, inner and trailing spaces and
    // '#' belong to it.
    const std::string_view rest = verb_end < row.size() ? row.substr(verb_end + 1) : std::string_view{};
    auto verb_is = [&](const char* name) {
      return verb.size() == std::strlen(name) && strncasecmp(verb.data(), name, verb.size()) == 0;
    };
    if (verb_is("type")) {
      if (!p.type(rest)) return false;
      continue;
    }
    if (verb_is("paste")) {
      if (!p.paste(rest)) return false;
      continue;
    }
    if (verb_is("drop")) {
      if (!p.drop(rest)) return false;
      continue;
    }
    std::vector<std::string_view> args = split_words(row.substr(verb_end));
    // A trailing "# ..." is a comment; the first word of key may be '#' itself.
    bool is_key = verb.size() == 3 && strncasecmp(verb.data(), "key", 3) == 0;
    for (size_t i = is_key ? 1 : 0; i < args.size(); ++i) {
      if (args[i][0] == '#') {
        args.resize(i);
        break;
      }
    }
    if (!p.command(verb, std::move(args))) return false;
  }
  return true;
}

}  // namespace plat::script
