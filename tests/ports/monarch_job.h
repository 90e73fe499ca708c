// monarch_job.h - a Monarch envelope job sent through printer port 0, for
// the printers that do not list that size.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"
#include "ports/printer_port.h"

// Why the job to destination was not printed ("" when it was); port 0 is
// back to its default afterwards.
inline std::string monarchJobRefusal(const std::string& destination) {
  plat::printer_set_destination(0, destination);
  EXPECT_EQ(plat::printer_status(0) & 0x80, 0x80) << plat::printer_error(0);
  plat::PrinterJobPage monarch;
  monarch.envelope = true;
  monarch.width = 2250;
  monarch.height = 1162;
  monarch.widthPoints = 540;
  monarch.heightPoints = 279;
  monarch.media = "EnvMonarch";
  monarch.pwgMedia = "na_monarch_3.875x7.5in";
  plat::printer_set_job_page(0, monarch);
  const std::string job = "\x1b" "E\x1b&l1o80A\x1b*p300x300YMONARCH\f";
  EXPECT_TRUE(plat::printer_send_run(0, reinterpret_cast<const uint8_t*>(job.data()), job.size()));
  const std::string why = plat::printer_end_job(0) ? "" : plat::printer_error(0);
  EXPECT_EQ(plat::printer_job_queued(0), "");
  plat::printer_set_destination(0, "");
  return why;
}
