// imb_test.cpp - the Intelligent Mail barcode encoder against the worked
// examples the USPS publishes, its refusals, and the tracking code's fields.
#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "barcode/imb.h"

extern const uint16_t imbFiveOfThirteen[1287];
extern const uint16_t imbTwoOfThirteen[78];

namespace {

struct Example {
  const char* routing;
  const char* bars;
};

// The four published examples share one tracking code.
constexpr const char* kTracking = "01234567094987654321";
constexpr Example kExamples[] = {
    {"", "ATTFATTDTTADTAATTDTDTATTDAFDDFADFDFTFFFFFTATFAAAATDFFTDAADFTFDTDT"},
    {"01234", "DTTAFADDTTFTDTFTFDTDDADADAFADFATDDFTAAAFDTTADFAAATDFDTDFADDDTDFFT"},
    {"012345678", "ADFTTAFDTTTTFATTADTAAATFTFTATDAAAFDDADATATDTDTTDFDTDATADADTDFFTFA"},
    {"01234567891", "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
};

TEST(ImbEncode, GivesThePublishedBars) {
  for (const Example& e : kExamples) {
    ImbBars out;
    std::string error;
    ASSERT_TRUE(imbEncode(kTracking, e.routing, out, error)) << e.routing << ": " << error;
    EXPECT_STREQ(out.bar, e.bars) << "routing '" << e.routing << "'";
  }
}

TEST(ImbEncode, GivesThePublishedCharacters) {
  // The characters of the example without routing, after the CRC's bits
  // inverted some of them.
  constexpr uint16_t kCharacters[kImbCharacters] = {0x1FE0, 0x001F, 0x001F, 0x001F, 0x0ADB,
                                                    0x01A3, 0x1BC3, 0x1838, 0x012B, 0x0076};
  ImbBars out;
  std::string error;
  ASSERT_TRUE(imbEncode(kTracking, "", out, error)) << error;
  for (int i = 0; i < kImbCharacters; ++i) EXPECT_EQ(out.characters[i], kCharacters[i]) << i;
}

TEST(ImbEncode, CharacterTablesFollowTheirRule) {
  // Five and two bits of thirteen, each character once.
  std::string seen(8192, '\0');
  for (const uint16_t c : imbFiveOfThirteen) {
    EXPECT_EQ(std::popcount(c), 5);
    EXPECT_EQ(seen[c]++, 0) << c;
  }
  for (const uint16_t c : imbTwoOfThirteen) {
    EXPECT_EQ(std::popcount(c), 2);
    EXPECT_EQ(seen[c]++, 0) << c;
  }
  // Pairs of a character and its reverse lead; the symmetric ones end the table.
  EXPECT_EQ(imbFiveOfThirteen[0], 0x001F);
  EXPECT_EQ(imbFiveOfThirteen[1], 0x1F00);
  EXPECT_EQ(imbTwoOfThirteen[0], 0x0003);
  EXPECT_EQ(imbTwoOfThirteen[1], 0x1800);
}

struct Refusal {
  const char* tracking;
  const char* routing;
  const char* field;
};

TEST(ImbEncode, RefusesBadFieldsNamingThem) {
  constexpr Refusal kRefusals[] = {
      {"01234567094987654321", "1234", "routing code"},
      {"01234567094987654321", "1234567890", "routing code"},
      {"01234567094987654321", "0123A", "routing code"},
      {"05234567094987654321", "", "barcode ID"},   // second digit 5
      {"0123456709498765432", "", "tracking code"},  // 19 digits
      {"0123456709498765432X", "", "tracking code"},
  };
  for (const Refusal& r : kRefusals) {
    ImbBars out;
    std::string error;
    EXPECT_FALSE(imbEncode(r.tracking, r.routing, out, error)) << r.tracking << " " << r.routing;
    EXPECT_EQ(error.rfind(r.field, 0), 0u) << error;
  }
}

TEST(ImbTrackingCode, PutsTheFieldsTogether) {
  std::string tracking, error;
  ASSERT_TRUE(imbTrackingCode("01", "234", "567094", 987654321, tracking, error)) << error;
  EXPECT_EQ(tracking, kTracking);
  ASSERT_TRUE(imbTrackingCode("00", "040", "912345678", 17, tracking, error)) << error;
  EXPECT_EQ(tracking, "00040912345678000017");
}

TEST(ImbTrackingCode, RefusesBadFieldsNamingThem) {
  struct Case {
    const char *barcodeId, *serviceType, *mailerId;
    uint32_t serial;
    const char* field;
  };
  constexpr Case kCases[] = {
      {"05", "234", "567094", 1, "barcode ID"},
      {"1", "234", "567094", 1, "barcode ID"},
      {"01", "23", "567094", 1, "service type ID"},
      {"01", "234", "5670941", 1, "mailer ID"},  // 7 digits
      {"01", "234", "56709A", 1, "mailer ID"},
      {"01", "234", "967094", 1, "mailer ID"},   // 6 digits beginning with 9
      {"01", "234", "567094123", 1, "mailer ID"},  // 9 digits not beginning with 9
      {"01", "234", "912345678", 1000000, "serial number"},
  };
  for (const Case& c : kCases) {
    std::string tracking, error;
    EXPECT_FALSE(imbTrackingCode(c.barcodeId, c.serviceType, c.mailerId, c.serial, tracking, error))
        << c.mailerId;
    EXPECT_EQ(error.rfind(c.field, 0), 0u) << error;
  }
}

}  // namespace
