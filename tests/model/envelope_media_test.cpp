// envelope_media_test.cpp - envelope sizes as print system media, and the
// envelope page an envelope job announces.
#include "model/envelope_media.h"

#include <gtest/gtest.h>

#include <string>

#include "model/setup.h"

namespace {

TEST(EnvelopeMedia, EverySizeEntryHasItsPrintSystemName) {
  struct Case {
    int entry;
    const char* name;
    const char* pwg;
    double shortPoints, longPoints;
  };
  const Case cases[] = {
      {0, "Custom.3.5x6.25in", "custom_3.5x6.25in_3.5x6.25in", 252, 450},
      {1, "EnvPersonal", "na_personal_3.625x6.5in", 261, 468},
      {2, "Custom.3.75x6.75in", "custom_3.75x6.75in_3.75x6.75in", 270, 486},
      {3, "EnvMonarch", "na_monarch_3.875x7.5in", 279, 540},
      {4, "Custom.3.625x8.625in", "custom_3.625x8.625in_3.625x8.625in", 261, 621},
      {5, "Env9", "na_number-9_3.875x8.875in", 279, 639},
      {6, "Env10", "na_number-10_4.125x9.5in", 297, 684},
      {7, "EnvDL", "iso_dl_110x220mm", 311.811, 623.622},
      {8, "Env11", "na_number-11_4.5x10.375in", 324, 747},
      {9, "Env12", "na_number-12_4.75x11in", 342, 792},
      {10, "Env14", "na_number-14_5x11.5in", 360, 828},
      {11, "EnvC5", "iso_c5_162x229mm", 459.213, 649.134},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const EnvelopeMedia m = envelopeMedia(c.entry, envelopeSizeHeight[c.entry], envelopeSizeWidth[c.entry]);
    EXPECT_EQ(m.name, c.name);
    EXPECT_EQ(m.pwgName, c.pwg);
    EXPECT_NEAR(m.shortPoints, c.shortPoints, 0.001);
    EXPECT_NEAR(m.longPoints, c.longPoints, 0.001);
    EXPECT_EQ(envelopeMediaName(c.entry, envelopeSizeHeight[c.entry], envelopeSizeWidth[c.entry]), c.name);
  }
}

TEST(EnvelopeMedia, CustomSizesAreNamedByTheirEighths) {
  // 4 1/2 x 10 3/8 in as the custom menus make it: 1200 + 150, 3000 + 112.
  const EnvelopeMedia m = envelopeMedia(kCustomSize, 1350, 3112);
  EXPECT_TRUE(m.custom);
  EXPECT_EQ(m.name, "Custom.4.5x10.375in");
  EXPECT_DOUBLE_EQ(m.shortPoints, 324);
  EXPECT_DOUBLE_EQ(m.longPoints, 747);
  // 1/8 in is 38 dots in the custom tables: still an eighth.
  EXPECT_EQ(envelopeMediaName(kCustomSize, 938, 2438), "Custom.3.125x8.125in");
}

TEST(EnvelopeJobPage, IsTheEnvelopeAtItsCornerOnTheLogicalPage) {
  resetSetup();
  setup.paperSource = 2;
  setup.feedPosition = 1;
  computeGeometry();
  plat::PrinterJobPage page = currentEnvelopeJobPage();
  EXPECT_TRUE(page.envelope);
  EXPECT_EQ(page.x, 390);
  EXPECT_EQ(page.y, 656);
  EXPECT_EQ(page.width, 2850);
  EXPECT_EQ(page.height, 1237);
  EXPECT_DOUBLE_EQ(page.widthPoints, 684);
  EXPECT_DOUBLE_EQ(page.heightPoints, 297);
  EXPECT_EQ(page.media, "Env10");
  EXPECT_EQ(page.pwgMedia, "na_number-10_4.125x9.5in");

  // A tray's envelope is its page: its corner 59 dots left of the logical page.
  setup.paperSource = 5;  // C5
  computeGeometry();
  page = currentEnvelopeJobPage();
  EXPECT_EQ(page.x, -59);
  EXPECT_EQ(page.y, 0);
  EXPECT_EQ(page.width, 2704);
  EXPECT_EQ(page.height, 1913);
  EXPECT_EQ(page.media, "EnvC5");
}

}  // namespace
