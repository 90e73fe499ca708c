// label_preview.cpp - the label sheet preview: one sheet composed into the
// capture renderer, drawn with the envelope preview's scaling, and the
// labels' outlines over it.
#include "menus/label_preview.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "labels/label_sheets.h"
#include "maillist/mail_list.h"
#include "menus/preview.h"
#include "model/setup.h"
#include "platform/platform.h"
#include "ui/mouse.h"

namespace {

constexpr int kOutline = 4;  // red, as the envelope preview's edge

}  // namespace

bool renderLabelSheetPage(const LabelProduct& product, render::Page& out) {
  const AddressBlock destination = setup.destAddress;
  std::vector<AddressBlock> records;
  const uint16_t count = openMailListQuietly();
  for (uint16_t n = 1; n <= count && static_cast<int>(records.size()) < product.count() && readNextRecord() == 1; ++n)
    records.push_back(setup.destAddress);
  closeMailList();
  setup.destAddress = destination;
  if (records.empty()) records.assign(static_cast<size_t>(product.count()), destination);
  const bool barcodes = !product.builtIn && setup.barcodePlacement != 0;
  return renderComposedPage(out, [&] {
    LabelRun run;
    startLabelRun(run, product, 1, barcodes);
    for (const AddressBlock& block : records) printRunLabel(run, block);
    endLabelRun(run);
  });
}

void drawLabelSheetPreview(const render::Page& page, const LabelProduct& product) {
  // The sheet's own edge in red, as the envelope preview draws the envelope's.
  // drawPreview places its shape on the logical page; the sheet's corner is
  // the paper's, the logical page's offset before it.
  EnvelopeGeometry sheet{};
  sheet.originX = static_cast<int16_t>(-page.logicalLeft);
  sheet.originY = static_cast<int16_t>(-page.logicalTop);
  sheet.width = page.width;
  sheet.height = page.height;
  drawPreview(page, sheet);
  const PreviewFrame f = previewFrame(page);
  auto toX = [&](int dot) { return std::clamp(f.left + static_cast<int>(std::lround(dot / f.dotsPerPixel)), 0, plat::kMaxX); };
  auto toY = [&](int dot) { return std::clamp(f.top + static_cast<int>(std::lround(dot / f.dotsPerPixel)), 0, plat::kMaxY); };
  plat::set_viewport(0, 0, plat::kMaxX, plat::kMaxY, true);
  plat::set_color(kOutline);
  for (int i = 0; i < product.count(); ++i) {
    const LabelRect r = labelOutline(product, i);
    plat::rectangle(toX(r.x), toY(r.y), toX(r.x + r.w), toY(r.y + r.h));
  }
}

void previewLabelSheet(const LabelProduct& product) {
  auto page = std::make_unique<render::Page>();
  if (!renderLabelSheetPage(product, *page)) return;
  std::vector<uint8_t> kept(plat::framebuffer(), plat::framebuffer() + plat::kScreenWidth * plat::kScreenHeight);
  mouse_hide();
  drawLabelSheetPreview(*page, product);
  plat::present();
  mouse_show();
  page.reset();
  if (wait_key_or_click() == 0) wait_buttons_up();
  mouse_hide();
  std::copy(kept.begin(), kept.end(), plat::framebuffer());
  plat::present();
  mouse_show();
}
