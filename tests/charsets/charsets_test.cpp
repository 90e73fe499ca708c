// charsets_test.cpp - address files in the legacy character sets: each text
// written by iconv in the set and read back as its UTF-8, with and without a
// declared CHARSET; UTF-16 without a byte order mark.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>
#include <vector>

#include "charsets/charsets.h"
#include "charsets/text_cp437.h"
#include "interchange/address_import.h"
#include "support/list_fixture.h"

namespace {

// text (UTF-8) written in charset, as a program of that set would write it.
std::string encoded(const std::string& text, const char* charset) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charset;
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size(), outLeft = out.size();
  char* o = out.data();
  EXPECT_NE(iconv(cd, &in, &inLeft, &o, &outLeft), static_cast<std::size_t>(-1)) << charset;
  iconv_close(cd);
  out.resize(out.size() - outLeft);
  return out;
}

struct CharsetCase {
  const char* charset;
  const char* text;  // UTF-8: a header and an address as a CSV of that language would hold
};
static constexpr CharsetCase kCases[] = {
    {"SHIFT_JIS", "Name,Street,City\r\n山田太郎様,丸の内1丁目1番地,東京都千代田区\r\n"},  // Japanese
    {"EUC-KR", "Name,Street,City\r\n김철수,테헤란로 123,서울특별시 강남구\r\n"},       // Korean
    {"GB18030", "Name,Street,City\r\n王伟,建国路88号,北京市朝阳区\r\n"},             // simplified
    {"GBK", "Name,Street,City\r\n李娜,南京东路100号,上海市黄浦区\r\n"},               // GBK, read as GB18030
    {"BIG5", "Name,Street,City\r\n陳大文,重慶南路一段122號,台北市中正區\r\n"},        // traditional
    {"WINDOWS-1252", "Name,Street,City\r\nJürgen Müller,Straße 5,Köln\r\n"},        // Western
    {"WINDOWS-1252", "Name,Company\r\nAnn Lee,“Quay”Works\r\n"},  // curly quotes only: valid Shift_JIS too
};

TEST(Charsets, EachSetIsRecognisedByItsText) {
  for (const CharsetCase& c : kCases) {
    const std::string bytes = encoded(c.text, c.charset);
    ASSERT_FALSE(addr::isValidUtf8(bytes)) << c.charset;
    EXPECT_EQ(addr::fileTextToUtf8(bytes), c.text) << c.charset;
  }
}

TEST(Charsets, Utf16WithoutAByteOrderMark) {
  const std::string text = "Name,Street,City\r\nZoë Lee,1 Elm St,Salem\r\n";
  for (const char* charset : {"UTF-16LE", "UTF-16BE"}) {
    const std::string bytes = encoded(text, charset);
    EXPECT_EQ(addr::utf16WithoutMark(bytes), charset);
    EXPECT_EQ(addr::fileTextToUtf8(bytes), text) << charset;
  }
  EXPECT_EQ(addr::utf16WithoutMark("Name,Street\r\nAnn,1 St\r\n"), "");
}


class CharsetImportTest : public listtest::ImportingTest {
 protected:
  // The first record a file gives a new list.
  std::vector<std::string> firstRecord(const std::string& bytes) {
    std::remove(listFile().c_str());
    EXPECT_EQ(import(bytes), "");
    const listtest::Records all = records();
    return all.empty() ? std::vector<std::string>{} : all[0];
  }
};

TEST_F(CharsetImportTest, DeclaredCharsetsOfVCardsAreRead) {
  // Quoted-printable in ISO-8859-2: "Łódź", Ł = A3, ó = F3, ź = BC.
  const std::string qp =
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Nowak;Jan\r\n"
      "ADR;CHARSET=ISO-8859-2;ENCODING=QUOTED-PRINTABLE:;;ul. Piotrkowska 1;=A3=F3d=BC;;90-001;PL\r\n"
      "END:VCARD\r\n";
  EXPECT_EQ(firstRecord(qp), (std::vector<std::string>{"Jan Nowak", "ul. Piotrkowska 1", "90-001 L\xA2" "dz",
                                                       "POLAND"}));
  EXPECT_EQ(counts.changed, 2);  // Ł and ź have no place in code page 437: L and z
  // Eight-bit Shift_JIS, declared: read in it, folded (and counted) to '?',
  // and, being written in Japanese, in Japanese order.
  const std::string sjis = "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=SHIFT_JIS:" + encoded("山田;太郎", "SHIFT_JIS") +
                           "\r\nADR;CHARSET=SHIFT_JIS:;;1-1 Marunouchi;" + encoded("東京", "SHIFT_JIS") +
                           ";;100-0005;Japan\r\nEND:VCARD\r\n";
  EXPECT_EQ(firstRecord(sjis), (std::vector<std::string>{"100-0005", "??", "1-1 Marunouchi", "?? ??", "JAPAN"}));
  EXPECT_EQ(counts.changed, 6);
  // ISO-8859-15 has the euro sign where Latin-1 has the currency sign.
  const std::string euro = "BEGIN:VCARD\r\nVERSION:2.1\r\nFN;CHARSET=ISO-8859-15;ENCODING=QUOTED-PRINTABLE:"
                           "Caf=E9 =A4\r\nADR:;;1 St;Paris;;75001;FR\r\nEND:VCARD\r\n";
  EXPECT_EQ(firstRecord(euro)[0], "Caf\x82 EUR");  // the euro's stand-in
}

}  // namespace
