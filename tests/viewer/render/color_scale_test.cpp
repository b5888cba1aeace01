/*
 * Checks the path from a sound level to a colour: the sliders give mapping parameters, these turn
 * a level in dB into an entry from 0 to 511, and the colour tables hold a colour for each entry
 * and pitch class. The later tests draw a whole graph and read the legend's pixels back. The
 * tables must be built before drawing, and rebuilt when the class colours change.
 */
#include "viewer/render/color_scale.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "tests/viewer/render/render_fixture.h"

namespace sonarod::viewer {
namespace {

using test::GraphFixture;

// Without grouping the pitch classes share one scale, so classes 0, 5 and 11 must agree; the empty
// picture passed here is not needed.
TEST(ColorScale, StandardTableHasTheTellingEntries) {
  GraphCanvas canvas;
  build_color_tables(canvas.level_colours, false, Bitmap24{});
  const struct {
    int index;
    Rgb colour;
  } entries[] = {
      {0, {0, 0, 0}},       {64, {0, 0, 112}},    {139, {0, 22, 203}}, {190, {0, 109, 203}},
      {223, {0, 155, 102}}, {256, {0, 192, 0}},   {300, {80, 228, 0}}, {370, {175, 228, 0}},
      {384, {190, 210, 0}}, {448, {202, 129, 0}}, {511, {215, 49, 0}},
  };
  for (const auto& e : entries) {
    for (int p : {0, 5, 11}) {
      EXPECT_EQ(canvas.level_colours.colour(p, e.index), e.colour) << "entry " << e.index << " class " << p;
    }
  }
}

// Sliders 40/0 spread -27 to 0 dB over the entries, so -13.5 dB, halfway, lands on 256. Levels
// outside the range are held at 0 or 511.
TEST(ColorScale, LevelsMapToEntriesWithTheSliders) {
  const struct {
    int sensitivity, colour;
    float level;
    int index;
  } cases[] = {
      {40, 0, -27.0f, 0}, {40, 0, 0.0f, 511},      {40, 0, -13.5f, 256},  {40, 0, -100.0f, 0},
      {40, 0, 6.0f, 511}, {100, 100, -22.5f, 511}, {100, 100, -45.0f, 0}, {0, 0, -15.0f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(level_index(c.level, mapping_parameters(c.sensitivity, c.colour)), c.index)
        << c.level << " dB at " << c.sensitivity << "/" << c.colour;
  }
}

TEST(ColorScale, GroupingTablesRampToEachClassColour) {
  GraphCanvas canvas;
  // Twelve cells of 42 pixels make 504, and a class takes its colour from its own cell, so class 9
  // starts at x = 378.
  Bitmap24 colours(504, 22);
  colours.set_pixel(0, 0, {255, 0, 0});         // C
  colours.set_pixel(42 * 9, 0, {10, 200, 77});  // A
  build_color_tables(canvas.level_colours, true, colours);
  // An entry holds colour * index / 512, rounded down: 255 * 511 / 512 gives 254, and 77 * 256 /
  // 512 gives 38.
  EXPECT_EQ(canvas.level_colours.colour(0, 511), (Rgb{254, 0, 0}));
  EXPECT_EQ(canvas.level_colours.colour(0, 0), (Rgb{0, 0, 0}));
  EXPECT_EQ(canvas.level_colours.colour(9, 256), (Rgb{5, 100, 38}));
  EXPECT_EQ(canvas.level_colours.colour(1, 300), (Rgb{0, 0, 0})) << "C# is black in this picture";

  // A picture too narrow for the twelve colours is not used.
  build_color_tables(canvas.level_colours, true, Bitmap24(462, 22));
  // 462 pixels hold only eleven cells, so the standard table is used although grouping is on.
  EXPECT_EQ(canvas.level_colours.colour(0, 511), (Rgb{215, 49, 0}));
}

class Legend : public GraphFixture {};

// The entries whose legend pixel in band `y` differs from the gap-free middle band.
std::set<int> gaps(const GraphCanvas& canvas, int y) {
  // Entry i of the bar is drawn at x = width - 530 + i, so the x offset of a differing pixel is
  // the entry itself.
  const int h = canvas.graph.height();
  const int left = canvas.graph.width() - 530;
  std::set<int> found;
  for (int i = 0; i < ColorEntries; ++i) {
    if (canvas.graph.pixel(left + i, y) != canvas.graph.pixel(left + i, h - 15)) found.insert(i);
  }
  return found;
}

// Ticks sit at whole multiples of 10 or 5 dB. At 40/0, -20 dB is 7/27 of the way up the range, and
// 7 / 27 * 512 rounds to 133.
TEST_F(Legend, TickGapsFollowTheSliders) {
  const struct {
    int sensitivity, colour;
    std::set<int> ten_db, five_db;
  } cases[] = {
      {40, 0, {133, 322}, {38, 133, 228, 322, 417}},
      // The −15 dB tick lands on entry 0, which is black anyway.
      {0, 0, {171}, {171, 341}},
      {100, 100, {114, 341}, {114, 228, 341, 455}},
  };
  for (const auto& c : cases) {
    in.sensitivity = c.sensitivity;
    in.colour_adjustment = c.colour;
    write_graph(session, canvas, in);
    const int h = canvas.graph.height();
    for (int y : {h - 22, h - 20}) EXPECT_EQ(gaps(canvas, y), c.ten_db) << c.sensitivity << "/" << c.colour;
    for (int y : {h - 9, h - 7}) EXPECT_EQ(gaps(canvas, y), c.five_db) << c.sensitivity << "/" << c.colour;
    EXPECT_TRUE(gaps(canvas, h - 19).empty());
  }
}

TEST_F(Legend, BarShowsTheScaleAndLeavesTheRestBlack) {
  write_graph(session, canvas, in);
  const int w = canvas.graph.width();
  const int h = canvas.graph.height();
  EXPECT_EQ(canvas.graph.pixel(w - 530 + 256, h - 15), canvas.level_colours.colour(0, 256));
  EXPECT_EQ(canvas.graph.pixel(w - 19, h - 15), canvas.level_colours.colour(0, 511));
  // These points lie one pixel outside the bar on its left, right, lower and upper side.
  for (const auto& [x, y] :
       {std::pair{w - 531, h - 15}, {w - 18, h - 15}, {w - 300, h - 6}, {w - 300, h - 23}}) {
    EXPECT_EQ(canvas.graph.pixel(x, y), Rgb{}) << x << "," << y;
  }
}

TEST_F(Legend, GroupingModeDrawsTheColourPicture) {
  canvas.class_colours.resize(504, 22);
  canvas.class_colours.fill({1, 2, 3});
  canvas.class_colours.set_pixel(0, 0, {255, 0, 0});
  build_color_tables(canvas.level_colours, true, canvas.class_colours);
  in.grouping = true;
  write_graph(session, canvas, in);
  const int w = canvas.graph.width();
  const int h = canvas.graph.height();
  // The picture's corners are checked: 504 by 22 pixels starting at (w - 520, h - 22) end at (w -
  // 17, h - 1).
  EXPECT_EQ(canvas.graph.pixel(w - 520, h - 22), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas.graph.pixel(w - 17, h - 1), (Rgb{1, 2, 3}));
  EXPECT_EQ(canvas.graph.pixel(w - 521, h - 10), Rgb{});
}

}  // namespace
}  // namespace sonarod::viewer
