// pcl_reader.h - print tests: reads a PCL stream back into what lands on the
// page: texts at the cursor where they start, filled rectangles, the page
// size command and the font selections, in stream order.
#pragma once

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

struct PclMark {
  enum Kind { Text, Rule, FormFeed } kind;
  int x = 0, y = 0;  // cursor where it starts, dots
  int w = 0, h = 0;  // rules
  std::string text;  // texts
  int fontId = -1;   // font ID selected when a text starts (-1: none yet)
  int points = -1;   // the height of the font selected by attributes (ESC (s#V), -1: none yet
};

struct PclPage {
  std::vector<PclMark> marks;
  int pageSizeCode = -1;  // last ESC &l#A
  int paperSource = -1;   // last ESC &l#H
};

// Parameterised escapes: ESC, a character 33-47, an optional group letter,
// then values each ended by a letter, the last one upper case.
inline PclPage readPcl(const std::string& s) {
  PclPage page;
  int x = 0, y = 0, rectW = 0, rectH = 0, font = -1, points = -1;
  bool inText = false;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 27) {
      inText = false;
      ++i;
      if (i >= s.size()) break;
      const char kind = s[i++];
      if (kind < 33 || kind > 47) continue;  // a two-character escape
      char group = 0;
      if (i < s.size() && std::islower(static_cast<unsigned char>(s[i]))) group = s[i++];
      for (bool last = false; !last && i < s.size();) {
        size_t end = i;
        while (end < s.size() && (std::isdigit(static_cast<unsigned char>(s[end])) ||
                                  s[end] == '.' || s[end] == '-' || s[end] == '+'))
          ++end;
        const int value = std::atoi(s.substr(i, end - i).c_str());
        if (end >= s.size()) break;
        const char letter = s[end];
        i = end + 1;
        last = std::isupper(static_cast<unsigned char>(letter));
        const char key = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
        if (kind == '*' && group == 'p' && key == 'x') x = value;
        if (kind == '*' && group == 'p' && key == 'y') y = value;
        if (kind == '*' && group == 'c' && key == 'a') rectW = value;
        if (kind == '*' && group == 'c' && key == 'b') rectH = value;
        if (kind == '*' && group == 'c' && key == 'p')
          page.marks.push_back({PclMark::Rule, x, y, rectW, rectH, "", font, points});
        if (kind == '&' && group == 'l' && key == 'a') page.pageSizeCode = value;
        if (kind == '&' && group == 'l' && key == 'h') page.paperSource = value;
        if (kind == '(' && group == 0 && key == 'x') font = value;
        if (kind == '(' && group == 's' && key == 'v') points = value;
      }
      continue;
    }
    if (c == 12) {
      inText = false;
      page.marks.push_back({PclMark::FormFeed, x, y, 0, 0, "", font, points});
    } else if (c >= 32) {
      if (!inText) page.marks.push_back({PclMark::Text, x, y, 0, 0, "", font, points});
      inText = true;
      page.marks.back().text += static_cast<char>(c);
    }
    ++i;
  }
  return page;
}
