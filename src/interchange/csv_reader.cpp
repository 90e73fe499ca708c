// csv_reader.cpp - the CSV row reader.
#include "interchange/csv_reader.h"

namespace addr {

namespace {

bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

// Steps over one line end at i (CR LF, LF or CR).
std::size_t skipLineEnd(std::string_view s, std::size_t i) {
  if (i < s.size() && s[i] == '\r') {
    ++i;
    if (i < s.size() && s[i] == '\n') ++i;
  } else if (i < s.size() && s[i] == '\n') {
    ++i;
  }
  return i;
}

}  // namespace

char detectCsvDelimiter(std::string_view text) {
  static constexpr char kCandidates[] = {',', ';', '\t'};  // a tie goes to the first
  int count[3] = {0, 0, 0};
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;  // a doubled quote toggles twice
    } else if (!quoted) {
      if (isLineEnd(c)) break;
      for (int k = 0; k < 3; ++k)
        if (c == kCandidates[k]) ++count[k];
    }
  }
  int best = 0;
  for (int k = 1; k < 3; ++k)
    if (count[k] > count[best]) best = k;
  return kCandidates[best];
}

void csvBegin(CsvReader& r, std::string_view text) {
  r.text = text;
  r.pos = 0;
  r.line = 1;
  r.rowLine = 0;
  r.row = 0;
  r.openQuote = false;
  r.error.clear();
  // "sep=;" on the first line names the delimiter.
  if (text.size() >= 5 && (text.substr(0, 4) == "sep=" || text.substr(0, 4) == "SEP=") &&
      (text.size() == 5 || isLineEnd(text[5]))) {
    r.delimiter = text[4];
    r.pos = skipLineEnd(text, 5);
    r.line = 2;
    return;
  }
  r.delimiter = detectCsvDelimiter(text);
}

bool csvNextRow(CsvReader& r, std::vector<std::string>& fields) {
  const std::string_view s = r.text;
  fields.clear();
  if (r.pos >= s.size() || !r.error.empty()) return false;
  std::size_t i = r.pos;
  r.rowLine = r.line;
  ++r.row;
  std::string field;
  auto runaway = [&](const char* how) {
    r.error = "the quoted field that begins in row " + std::to_string(r.row) + " (line " +
              std::to_string(r.rowLine) + ") " + how +
              " (a closing quote is missing?)";
    return false;
  };
  for (;;) {
    field.clear();
    // Blanks before an opening quote are allowed (a, "b").
    std::size_t j = i;
    while (j < s.size() && s[j] == ' ') ++j;
    if (j < s.size() && s[j] == '"') {
      i = j + 1;
      int breaks = 0;
      for (;;) {
        if (i >= s.size()) {
          r.openQuote = true;
          return runaway("is never closed");
        }
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= s.size() || s[i + 1] != '\n'))) ++breaks;
        if (breaks > kQuotedFieldLines)
          return runaway(("runs on for more than " + std::to_string(kQuotedFieldLines) + " lines").c_str());
        if (field.size() > kLongestQuotedField)
          return runaway(("runs on for more than " + std::to_string(kLongestQuotedField / 1024) + " KB").c_str());
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        field += s[i++];
      }
      // Whatever stands between the closing quote and the delimiter is kept.
      while (i < s.size() && s[i] != r.delimiter && !isLineEnd(s[i])) field += s[i++];
    } else {
      const std::size_t start = i;
      while (i < s.size() && s[i] != r.delimiter && !isLineEnd(s[i])) ++i;
      field.assign(s.data() + start, i - start);
    }
    fields.push_back(field);
    if (i < s.size() && s[i] == r.delimiter) {
      ++i;
      continue;
    }
    break;
  }
  const std::size_t next = skipLineEnd(s, i);
  for (std::size_t k = r.pos; k < next; ++k)
    if (s[k] == '\n' || (s[k] == '\r' && (k + 1 >= next || s[k + 1] != '\n'))) ++r.line;
  r.pos = next;
  return true;
}

}  // namespace addr
