// envelope_media.cpp - envelope sizes as print system media.
#include "model/envelope_media.h"

#include <cmath>
#include <cstdio>

#include "model/setup.h"

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kPointsPerMm = 72.0 / 25.4;

// The stock sizes that print systems name, by EnvelopeSizeTable entry; the
// sizes are the envelopes' own (the table's dots round some of them).
struct StockMedia {
  int entry;
  const char* name;     // PPD
  const char* pwgName;  // PWG 5101.1
  double shortSide, longSide;
  double unit;          // points per unit of the sides
};
static constexpr StockMedia kStockMedia[] = {
    {1, "EnvPersonal", "na_personal_3.625x6.5in", 3.625, 6.5, kPointsPerInch},  // #6 3/4
    {3, "EnvMonarch", "na_monarch_3.875x7.5in", 3.875, 7.5, kPointsPerInch},    // #7 3/4 Monarch
    {5, "Env9", "na_number-9_3.875x8.875in", 3.875, 8.875, kPointsPerInch},     // #9
    {6, "Env10", "na_number-10_4.125x9.5in", 4.125, 9.5, kPointsPerInch},       // #10 COM-10
    {7, "EnvDL", "iso_dl_110x220mm", 110, 220, kPointsPerMm},                    // DL
    {8, "Env11", "na_number-11_4.5x10.375in", 4.5, 10.375, kPointsPerInch},     // #11
    {9, "Env12", "na_number-12_4.75x11in", 4.75, 11, kPointsPerInch},           // #12
    {10, "Env14", "na_number-14_5x11.5in", 5, 11.5, kPointsPerInch},            // #14
    {11, "EnvC5", "iso_c5_162x229mm", 162, 229, kPointsPerMm},                   // C5
};

// Dots to inches in the eighths a custom size is set in.
double eighthsOf(int dots) { return std::round(dots / 37.5) / 8.0; }

std::string inchText(double inches) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", inches);
  return text;
}

// A page side in dots: whole dots of the exact size, as the printer's own
// page tables give them (4 1/8 in is 1237 dots).
int dotsOf(double points) { return static_cast<int>(std::floor(points * 300.0 / 72.0 + 1e-6)); }

}  // namespace

EnvelopeMedia envelopeMedia(int sizeEntry, int heightDots, int widthDots) {
  EnvelopeMedia media;
  for (const StockMedia& stock : kStockMedia) {
    if (stock.entry != sizeEntry) continue;
    media.name = stock.name;
    media.pwgName = stock.pwgName;
    media.shortPoints = stock.shortSide * stock.unit;
    media.longPoints = stock.longSide * stock.unit;
    return media;
  }
  const double shortInches = eighthsOf(heightDots), longInches = eighthsOf(widthDots);
  const std::string size = inchText(shortInches) + "x" + inchText(longInches) + "in";
  media.name = "Custom." + size;
  media.pwgName = "custom_" + size + "_" + size;
  media.shortPoints = shortInches * kPointsPerInch;
  media.longPoints = longInches * kPointsPerInch;
  media.custom = true;
  return media;
}

std::string envelopeMediaName(int sizeEntry, int heightDots, int widthDots) {
  return envelopeMedia(sizeEntry, heightDots, widthDots).name;
}

plat::PrinterJobPage currentEnvelopeJobPage() {
  plat::PrinterJobPage page;
  page.envelope = true;
  page.x = geometry.originX;
  page.y = geometry.originY;
  const TrayPage* tray = currentTrayPage();
  const int entry = tray ? tray->sizeEntry : effectiveEnvelopeSize();
  // A stock entry whose sides were changed (a damaged record) is custom.
  const bool stockSides = entry == kCustomSize || (envelopeSizeHeight[entry] == geometry.height &&
                                                   envelopeSizeWidth[entry] == geometry.width) || tray;
  const EnvelopeMedia media = envelopeMedia(stockSides ? entry : kCustomSize, geometry.height, geometry.width);
  page.media = media.name;
  page.pwgMedia = media.pwgName;
  page.widthPoints = media.longPoints;
  page.heightPoints = media.shortPoints;
  page.width = dotsOf(media.longPoints);
  page.height = dotsOf(media.shortPoints);
  return page;
}
