// envelope_pictures.cpp - the printer type screen's envelope pictures, drawn
// as text art (one character per pixel, see kLegend) and packed into the
// put_image layout at compile time. The stamp-last envelope is not drawn
// separately: it is the stamp-first art read backwards, a half turn.
#include "resources/envelope_pictures.h"

#include "resources/planar_image.h"

#include <array>

namespace res {
namespace {

constexpr int kW = kEnvelopePictureWidth;
constexpr int kH = kEnvelopePictureHeight;

struct LegendEntry {
  char symbol;
  uint8_t colour;
};
static constexpr LegendEntry kLegend[] = {
    {'#', 0},   // black: edge, address strokes, diagonals
    {'.', 15},  // white: the paper
    {'g', 2},   // green: stamp
    {'G', 10},  // light green: stamp perforation and picture
    {'y', 14},  // yellow: stamp perforation and picture
};

using Art = const char* const[kH];

// clang-format off
// Upright, as it goes into the feed slot stamp end first: stamp at the upper
// left, the destination lines as strokes up the middle, the return address
// at the lower left.
static constexpr Art kStampFirst = {
    "################################",
    "#..............................#",
    "#.G.G.G.G......................#",
    "#..ggggggG.....................#",
    "#.Ggggggg......................#",
    "#..ggGGggG.....................#",
    "#.GggGGgg......................#",
    "#..ggGGggG.....................#",
    "#.GggGGgg......................#",
    "#..ggggggG.....................#",
    "#.Ggggggg......................#",
    "#..G.G.G.G.....................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#..............................#",
    "#............#.................#",
    "#............#...#.............#",
    "#............#...#.............#",
    "#............#.#...............#",
    "#............#.#.#.............#",
    "#..............#.#.............#",
    "#............#.#.#.............#",
    "#............#...#.............#",
    "#............#.#...............#",
    "#............#.#.#.............#",
    "#....#.......#.#.#.#...........#",
    "#..#.#.......#.#.#.#...........#",
    "#..#...#.....#.#.#.#...........#",
    "#..#.#.#.....#.#.#.#...........#",
    "#..#.#.#.....#.#.#.#...........#",
    "#..#.#.#.......................#",
    "#..#.#.#.......................#",
    "#..............................#",
    "#..............................#",
    "################################",
};

// The back of an envelope: the flap folds drawn as diagonals from the
// corners, a yellow and green stamp at the upper right.
static constexpr Art kCrossed = {
    "################################",
    "##............................##",
    "#.#...................y.y.y.y..#",
    "#..#...................ggggggy.#",
    "#...#.................ygggggg..#",
    "#....#.................ggyyggy.#",
    "#....#................yggyygg..#",
    "#.....#................ggyyggy.#",
    "#......#..............yggyygg..#",
    "#.......#..............ggggggy.#",
    "#........#............ygggggg..#",
    "#.........#..........#.y.y.y.y.#",
    "#..........#........#..........#",
    "#...........#......#...........#",
    "#...........#......#...........#",
    "#............#....#............#",
    "#.............#..#.............#",
    "#..............##..............#",
    "#..............##..............#",
    "#.............#..#.............#",
    "#............#....#............#",
    "#...........#......#...........#",
    "#...........#......#...........#",
    "#..........#........#..........#",
    "#.........#..........#.........#",
    "#........#............#........#",
    "#.......#..............#.......#",
    "#......#................#......#",
    "#.....#..................#.....#",
    "#....#....................#....#",
    "#....#....................#....#",
    "#...#......................#...#",
    "#..#........................#..#",
    "#.#..........................#.#",
    "##............................##",
    "################################",
};
// clang-format on

// A symbol outside the legend is not a constant expression, so a mistyped
// pixel stops the build.
constexpr uint8_t colour_of(char symbol) {
  for (const LegendEntry& e : kLegend)
    if (e.symbol == symbol) return e.colour;
  throw "envelope picture: symbol not in the legend";
}

constexpr uint8_t art_colour(const Art& art, bool half_turn, int x, int y) {
  return half_turn ? colour_of(art[kH - 1 - y][kW - 1 - x]) : colour_of(art[y][x]);
}

constexpr bool art_well_formed(const Art& art) {
  for (const char* row : art) {
    int n = 0;
    while (row[n] != '\0') ++n;
    if (n != kW) return false;
  }
  return true;
}
static_assert(art_well_formed(kStampFirst) && art_well_formed(kCrossed),
              "every row of an envelope picture is 32 pixels");

using Image = std::array<uint8_t, kEnvelopeImageBytes>;

constexpr Image pack(const Art& art, bool half_turn) {
  return packPlanarImage<kW, kH>([&art, half_turn](int x, int y) { return art_colour(art, half_turn, x, y); });
}

struct PictureDef {
  const Art* art;
  bool half_turn;
};
// In EnvelopePicture order.
static constexpr PictureDef kPictures[kEnvelopePictureCount] = {
    {&kStampFirst, false},  // stamp first
    {&kStampFirst, true},   // stamp last: the stamp-first envelope turned half a turn
    {&kCrossed, false},     // crossed envelope
};

static constexpr Image kImages[kEnvelopePictureCount] = {
    pack(*kPictures[0].art, kPictures[0].half_turn),
    pack(*kPictures[1].art, kPictures[1].half_turn),
    pack(*kPictures[2].art, kPictures[2].half_turn),
};

bool valid(EnvelopePicture picture) {
  const int i = static_cast<int>(picture);
  return i >= 0 && i < kEnvelopePictureCount;
}

}  // namespace

const uint8_t* envelope_image(EnvelopePicture picture) {
  if (!valid(picture)) return nullptr;
  return kImages[static_cast<int>(picture)].data();
}

int envelope_pixel(EnvelopePicture picture, int x, int y) {
  if (!valid(picture) || x < 0 || x >= kW || y < 0 || y >= kH) return -1;
  const PictureDef& def = kPictures[static_cast<int>(picture)];
  return art_colour(*def.art, def.half_turn, x, y);
}

}  // namespace res
