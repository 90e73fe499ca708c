// menu_table.cpp - the toolkit's menus: first item's cell, item count,
// column split, help topic, saved background and the strings (title, hot
// keys, items). Every item of a menu has the same length and begins
// " K - " with its hot key K; the hot-key string lists them in item order and
// only its first item_count characters select anything.
#include "model/setup.h"
#include "ui/tables.h"

// [SECTION] the setup list's run-time storage -------------------------------
// The setup file code writes each slot's description into columns 5-27 of
// its item and retitles the menu before each use; lengths never change.

char setup_list_title[kSetupListTextSize] = " RECALL WHICH SETUP ";

// " K - ", the 23-character description (blank until the setup file is
// read), a blank.
char setup_list_items[kSetupListItems][kSetupListTextSize] = {
    " A -                         ",  // slot 1
    " B -                         ",  // slot 2
    " C -                         ",  // slot 3
    " D -                         ",  // slot 4
    " E -                         ",  // slot 5
    " F -                         ",  // slot 6
    " G -                         ",  // slot 7
    " H -                         ",  // slot 8
    " I -                         ",  // slot 9
    " J -                         ",  // slot 10
    " K -                         ",  // slot 11
    " L -                         ",  // slot 12
    " M -                         ",  // slot 13
    " N -                         ",  // slot 14
    " O -                         ",  // slot 15
    " P -                         ",  // slot 16
    " Q -                         ",  // slot 17
    " R -                         ",  // slot 18
    " S -                         ",  // slot 19
    " T -                         ",  // slot 20
};

const char kStandardLabelsItem[kPrintLabelsItemSize] =
    " M - print MAIL LIST TO STANDARD MAILING LABELS (30 per page)    ";
char print_labels_item[kPrintLabelsItemSize] =
    " M - print MAIL LIST TO STANDARD MAILING LABELS (30 per page)    ";

namespace {

// [SECTION] strings per menu: [0] title, [1] hot keys, [2..] items ------------
// clang-format off

// 0: main menu
const char* menu0_strings[] = {
    " \xFE MAIN MENU \xFE ",
    "DRPMENFS2CQ",
    " D - Destination address  ",
    " R - Return address       ",
    " P - Print                ",
    " M - Mailing list options ",
    " E - Envelope Size        ",
    " N - Number of copies     ",
    " F - Font Selection       ",
    " S - Setups - Recall/Save ",
    " 2 - MENU TWO             ",
    " C - change Colors        ",
    " Q - Quit                 ",
};
// 1: MENU TWO: less frequent settings
const char* menu1_strings[] = {
    " MENU2 ITEMS ",
    "SAXBTPOLRCV",
    " S - SET ADDRESS locations   ",
    " A - ATTENTION line settings ",
    " X - set .PCX file options   ",
    " B - set Barcode option      ",
    " T - printer Tray select     ",
    " P - select Printer type     ",
    " O - printer pOrt select     ",
    " L - set Lan option          ",
    " R - Printer Alignment Menu  ",
    " C - Customer Support Lines  ",
    " V - View BRX Documentation  ",
};
// 2: print menu
const char* menu2_strings[] = {
    " PLEASE SELECT ",
    "PADETMFSVLR",
    " P - PRINT ENVELOPE NOW with the Addresses shown on the screen   ",
    " A - ADD this Address to the MAIL LIST, then PRINT it            ",
    " D - add this Address to the MAIL LIST, but DONT PRINT it        ",
    " E - print the ENTIRE current MAIL LIST File                     ",
    " T - print all TAGGED MAIL LIST file entries                     ",
    print_labels_item,
    " F - print a FULL SIZE TEST SHEET with your ENVELOPE drawn to it ",
    " S - print a SAMPLE of ALL FONTS available in this directory     ",
    " V - VIEW the envelope before printing                           ",
    " L - choose the LABEL SHEET (Avery, Herma, A4 ... products)      ",
    " R - print a sheet of your RETURN ADDRESS on labels              ",
};
// 3: envelope size; the items are the size table's menu texts (that table is
// constant-initialized, so it is ready before these pointers are copied)
const char* menu3_strings[] = {
    " SELECT ENVELOPE SIZE ",
    "ABCDEFGHIJKLM",
    envelopeSizeTable[0].menuText,
    envelopeSizeTable[1].menuText,
    envelopeSizeTable[2].menuText,
    envelopeSizeTable[3].menuText,
    envelopeSizeTable[4].menuText,
    envelopeSizeTable[5].menuText,
    envelopeSizeTable[6].menuText,
    envelopeSizeTable[7].menuText,
    envelopeSizeTable[8].menuText,
    envelopeSizeTable[9].menuText,
    envelopeSizeTable[10].menuText,
    envelopeSizeTable[11].menuText,
    envelopeSizeTable[12].menuText,
};
// 4: custom height, inches
const char* menu4_strings[] = {
    " SELECT HEIGHT (INCHES) ",
    "ABCDEF",
    " A - 3 Inches             ",
    " B - 4 Inches             ",
    " C - 5 Inches             ",
    " D - 6 Inches             ",
    " E - 7 Inches             ",
    " F - 8 Inches             ",
};
// 5: custom height, eighths (two spare hot keys)
const char* menu5_strings[] = {
    " SELECT HEIGHT (FRACTION) ",
    "ABCDEFGHIJ",
    " A -          .000          ",
    " B - 1/8      .125          ",
    " C - 1/4      .250          ",
    " D - 3/8      .375          ",
    " E - 1/2      .500          ",
    " F - 5/8      .625          ",
    " G - 3/4      .750          ",
    " H - 7/8      .875          ",
};
// 6: custom width, inches
const char* menu6_strings[] = {
    " SELECT WIDTH (INCHES) ",
    "ABCDEFGHI",
    " A - 3 Inches            ",
    " B - 4 Inches            ",
    " C - 5 Inches            ",
    " D - 6 Inches            ",
    " E - 7 Inches            ",
    " F - 8 Inches            ",
    " G - 9 Inches            ",
    " H - 10 Inches           ",
    " I - 11 Inches           ",
};
// 7: custom width, eighths (two spare hot keys)
const char* menu7_strings[] = {
    " SELECT WIDTH (FRACTION) ",
    "ABCDEFGHIJ",
    " A -          .000         ",
    " B - 1/8      .125         ",
    " C - 1/4      .250         ",
    " D - 3/8      .375         ",
    " E - 1/2      .500         ",
    " F - 5/8      .625         ",
    " G - 3/4      .750         ",
    " H - 7/8      .875         ",
};
// 8: printer tray
const char* menu8_strings[] = {
    " SELECT PRINTER TRAY TYPE ",
    "123456",
    " 1 - AUTOMATIC FEED from TOP TRAY     ",
    " 2 - MANUAL FEED from TOP TRAY        ",
    " 3 - ENVELOPE TRAY - COM-10 SIZE ONLY ",
    " 4 - ENVELOPE TRAY - MONARC SIZE ONLY ",
    " 5 - ENVELOPE TRAY - C5 SIZE ONLY     ",
    " 6 - ENVELOPE TRAY - DL SIZE ONLY     ",
};
// 9: printer port; items 2 and 3 have always shown "=" where the others show
// "-" (the hot key, not the text, selects); item 4 chooses where the port's
// output goes
const char* menu9_strings[] = {
    " SELECT PRINTER PORT ",
    "1234",
    " 1 - LPT 1 ( NORMAL )   ",
    " 2 = LPT 2              ",
    " 3 = LPT 3              ",
    " 4 - where it SENDS TO  ",  // the chosen port's destination
};
// 10: spare, no items
const char* menu10_strings[] = {
    "spare",
    "spare",
};
// 11: mail list operations
const char* menu11_strings[] = {
    " SELECT MAIL LIST OPERATION ",
    "1234567ICUB",
    " 1 - ADD the currently showing address to this MAIL LIST     ",
    " 2 - VIEW \xFE GET \xFE TAG \xFE DELETE an Address from the MAIL LIST ",
    " 3 - LOOK at MAIL LIST in raw ASCII TEXT format              ",
    " 4 - CHANGE the currently active MAIL LIST                   ",
    " 5 - CREATE a NEW MAIL LIST name                             ",
    " 6 - FORCE MAIL LIST to add new addresses BY DATE            ",
    " 7 - FORCE MAIL LIST to add new addresses ALPHABETICALLY     ",
    " I - IMPORT addresses from a CSV or vCard file               ",  // padded like its neighbours
    " C - CHECK the addresses and put them in USPS standard form  ",
    " U - UNTAG every tagged address of this MAIL LIST            ",
    " B - put BACK the MAIL LIST as it was before STANDARDIZING   ",
};
// 12: font spacing
const char* menu12_strings[] = {
    " SET FONT SPACING ",
    "12345",
    " 1 - RETURN Address TOP LINE spacing.            ",
    " 2 - RETURN Address LINES 2 thru 6 spacing.      ",
    " 3 - DESTINATION Address TOP LINE spacing.       ",
    " 4 - DESTINATION Address LINES 2 thru 6 spacing. ",
    " 5 - RESET all to normal spacing.                ",
};
// 13: envelope fonts
const char* menu13_strings[] = {
    " SELECT NEW ENVELOPE FONTS ",
    "123456789S",
    " 1 - Select the RETURN ADDRESS \xFE FIRST LINE FONT       ",
    " 2 - Select the RETURN ADDRESS \xFE LINES 2-6  FONT       ",
    " 3 - Select the DESTINATION ADDRESS \xFE FIRST LINE FONT  ",
    " 4 - Select the DESTINATION ADDRESS \xFE LINES 2-6  FONT  ",
    " 5 - Select the ATTENTION LINE FONT                    ",
    " 6 - Set FONTS to the DEFAULT USA downloadable fonts   ",
    " 7 - Set FONTS to the DEFAULT USA internal fonts       ",
    " 8 - Set FONTS to the DEFAULT EUROPEAN internal fonts  ",
    " 9 - Set FONT SPACING                                  ",
    " S - PRINT a SAMPLE OF ALL DOWNLOADABLE (disk) FONTS   ",
};
// 14: barcode option
const char* menu14_strings[] = {
    " SELECT BARCODE PRINTING OPTION ",
    "123456789",
    " 1 - Print BARCODE and FIM codes on each envelope.   ",
    " 2 - Print only the BARCODE - NO FIM code.           ",
    " 3 - Print BARCODE in the LOWER RIGHT.      [NORMAL] ",
    " 4 - Print BARCODE ABOVE the destination address.    ",
    " 5 - Print BARCODE BELOW the destination address.    ",
    " 6 - Don't print BARCODES or FIM codes on envelopes. ",
    " 7 - Print the POSTNET barcode.             [NORMAL] ",
    " 8 - Print the INTELLIGENT MAIL barcode (IMb).       ",
    " 9 - Enter the IMb IDs and the next serial number.   ",
};
// 15: LAN option
const char* menu15_strings[] = {
    " SELECT LAN/NETWORK OPTION ",
    "12",
    " 1 - YES - We are sharing the Laser Printer.         ",
    " 2 - NO  - My Laser Printer is only connected to me. ",
};
// 16: setup load/save
const char* menu16_strings[] = {
    " SETUP LOAD/SAVE OPTION ",
    "123",
    " 1 - LOAD a SETUP from the SETUP MENU.       ",
    " 2 - SAVE this SETUP into the SETUP MENU.    ",
    " 3 - RESET THIS SETUP to the DEFAULT values. ",
};
// 17: setup list: title and items rewritten at run time
const char* menu17_strings[] = {
    setup_list_title,
    "ABCDEFGHIJKLMNOPQRST",
    setup_list_items[0],
    setup_list_items[1],
    setup_list_items[2],
    setup_list_items[3],
    setup_list_items[4],
    setup_list_items[5],
    setup_list_items[6],
    setup_list_items[7],
    setup_list_items[8],
    setup_list_items[9],
    setup_list_items[10],
    setup_list_items[11],
    setup_list_items[12],
    setup_list_items[13],
    setup_list_items[14],
    setup_list_items[15],
    setup_list_items[16],
    setup_list_items[17],
    setup_list_items[18],
    setup_list_items[19],
};
// 18: pictures
const char* menu18_strings[] = {
    " SET YOUR .PCX FILE and PLACEMENT ",
    "12345678",
    " 1 - SELECT FIRST  .PCX PICTURE to print      ",
    " 2 - SELECT SECOND .PCX PICTURE to print      ",
    " 3 - SELECT THIRD  .PCX PICTURE to print      ",
    " 4 - SELECT FOURTH .PCX PICTURE to print      ",
    " 5 - REMOVE FIRST  .PCX PICTURE from envelope ",
    " 6 - REMOVE SECOND .PCX PICTURE from envelope ",
    " 7 - REMOVE THIRD  .PCX PICTURE from envelope ",
    " 8 - REMOVE FOURTH .PCX PICTURE from envelope ",
};
// 19: leading: title replaced before each use
const char* menu19_strings[] = {
    " SET LEADING ",
    "12345",
    " 1 -  80 Percent of Normal  interline spacing ",
    " 2 -  90 Percent of Normal  interline spacing ",
    " 3 - 100 Percent ( NORMAL ) interline spacing ",
    " 4 - 110 Percent of Normal  interline spacing ",
    " 5 - 120 Percent of Normal  interline spacing ",
};
// 20: font source
const char* menu20_strings[] = {
    " SETUP NEW FONTS ",
    "12",
    " 1 - DOWNLOADABLE FONT from the Hard Disk ",
    " 2 - Use Printer's INTERNAL FONT          ",
};
// 21: printer alignment
const char* menu21_strings[] = {
    " PRINTER ALIGNMENT MENU ",
    "12345",
    " 1 - PRINT a RAW ALIGNMENT SHEET ( FIRST TIME )     ",
    " 2 - PRINT an ADJUSTED SHEET ( TEST YOUR SETTINGS ) ",
    " 3 - ENTER your HORIZONTAL ADJUSTMENT VALUE         ",
    " 4 - ENTER your   VERTICAL ADJUSTMENT VALUE         ",
    " 5 - RESET HORIZONTAL and VERTICAL values to ZERO   ",
};

// clang-format on

}  // namespace

// [SECTION] the table ------------------------------------------------------------
// right and bottom are computed at the first display; all menus start with
// one column (split 0).

MenuDef menu_table[kMenuCount] = {
    // left top right bottom items split help saved strings
    {4, 4, 0, 0, 11, 0, 1, {}, menu0_strings},     //  0 main menu
    {6, 5, 0, 0, 11, 0, 2, {}, menu1_strings},     //  1 MENU TWO
    {11, 7, 0, 0, 11, 0, 3, {}, menu2_strings},    //  2 print menu
    {7, 7, 0, 0, 13, 0, 4, {}, menu3_strings},     //  3 envelope size
    {7, 8, 0, 0, 6, 0, 5, {}, menu4_strings},      //  4 custom height, inches
    {7, 8, 0, 0, 8, 0, 5, {}, menu5_strings},      //  5 custom height, eighths (two spare hot keys)
    {7, 8, 0, 0, 9, 0, 5, {}, menu6_strings},      //  6 custom width, inches
    {7, 8, 0, 0, 8, 0, 5, {}, menu7_strings},      //  7 custom width, eighths (two spare hot keys)
    {13, 8, 0, 0, 6, 0, 6, {}, menu8_strings},     //  8 printer tray
    {13, 8, 0, 0, 4, 0, 7, {}, menu9_strings},     //  9 printer port
    {2, 2, 0, 0, 0, 0, 8, {}, menu10_strings},     // 10 spare, no items
    {9, 8, 0, 0, 11, 0, 9, {}, menu11_strings},    // 11 mail list operations
    {15, 8, 0, 0, 5, 0, 10, {}, menu12_strings},   // 12 font spacing
    {13, 9, 0, 0, 10, 0, 11, {}, menu13_strings},  // 13 envelope fonts
    {13, 5, 0, 0, 9, 0, 12, {}, menu14_strings},   // 14 barcode option
    {13, 9, 0, 0, 2, 0, 13, {}, menu15_strings},   // 15 LAN option
    {13, 9, 0, 0, 3, 0, 14, {}, menu16_strings},   // 16 setup load/save
    {10, 2, 0, 0, 20, 0, 15, {}, menu17_strings},  // 17 setup list
    {13, 9, 0, 0, 8, 0, 16, {}, menu18_strings},   // 18 pictures
    {20, 10, 0, 0, 5, 0, 17, {}, menu19_strings},  // 19 leading
    {18, 12, 0, 0, 2, 0, 18, {}, menu20_strings},  // 20 font source
    {13, 9, 0, 0, 5, 0, 19, {}, menu21_strings},   // 21 printer alignment
};
