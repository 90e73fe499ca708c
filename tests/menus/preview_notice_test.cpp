// preview_notice_test.cpp - the envelope preview and the label chooser's
// sheet preview send nothing to the port's destination and say nothing of
// sending; a job printed after them does both.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "envelope/print_jobs.h"
#include "labels/label_products.h"
#include "maillist/mail_list.h"
#include "menus/label_preview.h"
#include "menus/preview.h"
#include "model/job_values.h"
#include "model/program_dir.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ports/port_destination.h"
#include "ports/printer_port.h"
#include "render/render.h"
#include "support/printer_capture.h"
#include "support/temp_dir.h"

namespace {

TEST(PreviewNotice, APreviewSendsNothingAndSaysNothingWasSent) {
  ASSERT_TRUE(startBatchPlatform());  // without a screen every notice is a line on stderr
  TempDir dir;
  setProgramDir(dir.path() + "/");
  resetSetup();
  closeMailList();
  useInternalFonts(false);
  fontsLoaded = 0;
  copies = 1;
  setup.printerPort = 0;
  struct Case {
    const char* what;
    const char* destination;  // in dir
    std::function<bool(render::Page&)> preview;
  };
  const Case cases[] = {
      {"the envelope preview", "envelope.pdf", [](render::Page& page) { return renderEnvelopePage(page); }},
      {"the label sheet preview", "labels.pdf",
       [](render::Page& page) { return renderLabelSheetPage(builtInLabelSheet(), page); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.file(c.destination);
    choosePortDestination(0, "pdf-envelope:" + file);
    render::Page page;
    testing::internal::CaptureStderr();
    const bool drawn = c.preview(page);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(drawn);
    EXPECT_GT(page.width, 0);
    EXPECT_EQ(said.find("SENT"), std::string::npos) << said;
    EXPECT_FALSE(fileExists(file)) << "the preview wrote to the destination";
    // The job printed next is sent, and says so, naming the file in full.
    testing::internal::CaptureStderr();
    const bool printed = printEnvelopeJob(false);
    const std::string sent = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(printed);
    EXPECT_NE(sent.find("SENT TO " + file), std::string::npos) << sent;
    EXPECT_TRUE(fileExists(file));
  }
  choosePortDestination(0, "");
}

}  // namespace
