// envelope_media.h - the envelope of a job as a page of its own: its size in
// exact points and the names a print system knows it by, for destinations
// that make one page per envelope (pdf-envelope:, png-envelope:, a print
// queue that takes PDF).
//
// Stock sizes carry the names of the print system's media tables: the PPD
// name CUPS queues use ("Env10", "EnvMonarch", "EnvDL", "EnvC5", ...) and the
// PWG self-describing name IPP printers use ("na_number-10_4.125x9.5in").
// A size without a stock name (#6 1/2, #7, #8 5/8, a custom size) is custom
// media, named by its size in inches: "Custom.3.5x6.25in" for CUPS and
// "custom_3.5x6.25in_3.5x6.25in" for IPP. Sizes are given short side first,
// as both tables do; the envelope page itself is landscape.
#pragma once

#include <string>

#include "platform/platform.h"

struct EnvelopeMedia {
  std::string name;         // the print system's (PPD) media name, or "Custom.WxHin"
  std::string pwgName;      // the IPP (PWG 5101.1) media name
  double shortPoints = 0;   // exact size in points (1/72 in)
  double longPoints = 0;
  bool custom = false;      // no stock name: a custom size
};

// The media of an envelope of sizeEntry (0-12 of the EnvelopeSizeTable) whose
// sides are heightDots (short) and widthDots (long). A stock entry is known by
// its entry; the custom entry (12), or sides that differ from the entry's,
// by its sides rounded to the eighth of an inch the custom size is set in.
EnvelopeMedia envelopeMedia(int sizeEntry, int heightDots, int widthDots);
// The same media's print system (PPD) name: "Env10", "Custom.4.5x10.375in".
std::string envelopeMediaName(int sizeEntry, int heightDots, int widthDots);

// The page of the current setup's envelope job, from the current geometry
// (computeGeometry first): an envelope page with its corner on the logical
// page, its size and its media. A tray's envelope is the tray's page.
plat::PrinterJobPage currentEnvelopeJobPage();
