// print_notice.cpp - the print side's timed failure notice.
#include "pcl/print_notice.h"

#include "model/setup.h"
#include "platform/platform.h"
#include "ui/message_box.h"
#include "ui/screen_style.h"

void printNotice(int row, const char* text, unsigned ms) {
  screen_style.text_color = 15;
  screen_style.back_color = 4;
  msg_box(0, row, 0, text, 1);
  plat::delay_ms(ms);
  msg_box_close();
  screen_style.text_color = setup.textColor;
  screen_style.back_color = setup.backColor;
}
