// pub28_corpus_test.cpp - the standard form of a corpus of invented United
// States addresses as people type them (data/standard_corpus.tsv): the
// share standardized exactly as Publication 28 writes it, and no digit of
// any record ever lost, and the standard form is its own standard form.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "postal/address_standard.h"
#include "postal/postal_fixture.h"

namespace {

using postaltest::tables;

std::vector<std::string> linesOf(const std::string& field) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t bar = field.find(" | ", at);
    lines.push_back(field.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) return lines;
    at = bar + 3;
  }
}

struct CorpusRow {
  int line = 0;
  std::vector<std::string> given, standard;
};

std::vector<CorpusRow> corpus() {
  std::ifstream in(std::string(BREVIX_SOURCE_DIR) + "/tests/postal/data/standard_corpus.tsv");
  std::vector<CorpusRow> rows;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) {
      ADD_FAILURE() << "corpus line " << number << " has no tab";
      continue;
    }
    rows.push_back({number, linesOf(line.substr(0, tab)), linesOf(line.substr(tab + 1))});
  }
  return rows;
}

// The runs of digits of a record's lines.
std::vector<std::string> digitRuns(const std::vector<std::string>& lines) {
  std::vector<std::string> runs;
  for (const std::string& l : lines) {
    std::string run;
    for (char c : l + ' ') {
      if (c >= '0' && c <= '9') {
        run += c;
      } else if (!run.empty()) {
        runs.push_back(run);
        run.clear();
      }
    }
  }
  return runs;
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += (s.empty() ? "" : " | ") + l;
  return s;
}

TEST(Pub28Corpus, AtLeast97PercentExactlyAsPublication28WritesThem) {
  const std::vector<CorpusRow> rows = corpus();
  ASSERT_GE(rows.size(), 300u);
  std::size_t exact = 0;
  std::string misses;
  for (const CorpusRow& r : rows) {
    const postal::RecordShape shape = postal::shapeOf(tables(), r.given);
    const std::vector<std::string> got = postal::standardRecord(tables(), r.given, shape);
    if (got == r.standard)
      ++exact;
    else
      misses += "  line " + std::to_string(r.line) + ": " + joinedLines(got) + "\n    expected " +
                joinedLines(r.standard) + "\n";
  }
  const double share = 100.0 * static_cast<double>(exact) / static_cast<double>(rows.size());
  std::printf("Publication 28 form exactly: %zu of %zu records (%.1f %%)\n", exact, rows.size(), share);
  if (!misses.empty()) std::printf("Not exactly:\n%s", misses.c_str());
  EXPECT_GE(share, 97.0);
}

TEST(Pub28Corpus, NoDigitIsEverLostAndAgainChangesNothing) {
  for (const CorpusRow& r : corpus()) {
    const std::vector<std::string> got = postal::standardRecord(tables(), r.given, postal::shapeOf(tables(), r.given));
    EXPECT_EQ(postal::standardRecord(tables(), got, postal::shapeOf(tables(), got)), got) << "line " << r.line;
    // A ZIP+4 written without its hyphen gets one: digits joined by a
    // hyphen count as one run.
    std::string out;
    for (const std::string& l : got) {
      for (std::size_t i = 0; i < l.size(); ++i)
        if (!(l[i] == '-' && i > 0 && i + 1 < l.size() && l[i - 1] >= '0' && l[i - 1] <= '9' && l[i + 1] >= '0' &&
              l[i + 1] <= '9'))
          out += l[i];
      out += " | ";
    }
    for (const std::string& run : digitRuns(r.given))
      EXPECT_NE(out.find(run), std::string::npos) << "line " << r.line << ": " << run << " lost in " << out;
  }
}

}  // namespace
