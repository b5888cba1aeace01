// The shared colour grid, offscreen, with real mouse and key events.
#include "common/ui/colour_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "common/palette.h"

namespace sonarod::common {
namespace {

class ColourGridTest : public ::testing::Test {
 protected:
  // 200 by 48 pixels makes two rows of eight cells, each 25 by 24, which the pixel positions in
  // the tests rely on.
  ColourGridTest() { grid_.setGeometry(0, 0, 200, 48); }

  // The click goes through Qt's event delivery, so the widget's own mouse handling decides which
  // cell was hit.
  void click(int cell, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&grid_, button, {}, grid_.cell_rect(cell).center());
  }

  ColourGrid grid_;
};

TEST_F(ColourGridTest, ShowsTheSixteenColoursAndStartsOnTheFirst) {
  EXPECT_EQ(grid_.foreground_index(), 0);
  for (int cell = 0; cell < GridCellCount; ++cell) {
    const PaletteColour c = DefaultGridColours[std::size_t(cell)];
    EXPECT_EQ(ColourGrid::cell_colour(cell), QColor(c.red, c.green, c.blue)) << cell;
  }
  grid_.set_foreground_index(15);
  EXPECT_EQ(grid_.foreground_colour(), QColor(255, 255, 255));
  // -1 and 16 are the nearest values outside 0 to 15. They are ignored rather than clamped or
  // wrapped, so the choice stays on 15.
  for (int outside : {-1, 16, 99}) {
    grid_.set_foreground_index(outside);
    EXPECT_EQ(grid_.foreground_index(), 15) << outside << " is no cell";
  }
}

TEST_F(ColourGridTest, CellsFillTheWidgetTopRowFirst) {
  for (int cell = 0; cell < GridCellCount; ++cell) {
    const QRect place = grid_.cell_rect(cell);
    // Opposite corners catch an edge that is off by one pixel. QRect::bottomRight() is the last
    // pixel inside the cell, so it must not already belong to the neighbour.
    EXPECT_EQ(grid_.cell_at(place.topLeft()), cell);
    EXPECT_EQ(grid_.cell_at(place.bottomRight()), cell);
  }
  EXPECT_EQ(grid_.cell_rect(0).topLeft(), QPoint(0, 0));
  EXPECT_EQ(grid_.cell_rect(15).bottomRight(), QPoint(199, 47));
  EXPECT_EQ(grid_.cell_at(QPoint(0, 24)), 8) << "the bottom row starts with code 9";
  // The grid is 200 pixels wide, so x = 199 is the last column inside.
  EXPECT_EQ(grid_.cell_at(QPoint(200, 10)), -1);
  EXPECT_EQ(grid_.cell_at(QPoint(-1, 10)), -1);
}

// A click on the chosen cell is reported too: the viewer recolours the selection with it.
TEST_F(ColourGridTest, LeftClickChoosesAndReportsEveryClick) {
  // The spy has to be connected before the clicks, since it records only what is emitted
  // afterwards.
  QSignalSpy clicked(&grid_, &ColourGrid::cell_clicked);
  click(9);
  EXPECT_EQ(grid_.foreground_index(), 9);
  click(9);
  ASSERT_EQ(clicked.count(), 2);
  EXPECT_EQ(clicked.at(1).at(0).toInt(), 9);

  click(3, Qt::RightButton);
  EXPECT_EQ(grid_.foreground_index(), 9) << "only the left button chooses";
  EXPECT_EQ(clicked.count(), 2);
}

TEST_F(ColourGridTest, ArrowKeysOnlyWhereAllowed) {
  QTest::keyClick(&grid_, Qt::Key_Right);
  EXPECT_EQ(grid_.foreground_index(), 0) << "keys go on to the window";
  EXPECT_EQ(grid_.focusPolicy(), Qt::NoFocus);

  grid_.set_arrow_keys_allowed(true);
  EXPECT_EQ(grid_.focusPolicy(), Qt::StrongFocus);
  struct Step {
    Qt::Key key;
    int cell;
  };
  // From cell 0: left stays (no cell before 0), right, down a row, down again stays, up, left.
  for (const Step& step : {Step{Qt::Key_Left, 0}, Step{Qt::Key_Right, 1}, Step{Qt::Key_Down, 9},
                           Step{Qt::Key_Down, 9}, Step{Qt::Key_Up, 1}, Step{Qt::Key_Left, 0}}) {
    // Up and Down move by 8, one row: 1 + 8 = 9, while 9 + 8 = 17 would pass cell 15, so the
    // second Down changes nothing.
    QTest::keyClick(&grid_, step.key);
    EXPECT_EQ(grid_.foreground_index(), step.cell) << step.key;
  }
  grid_.set_foreground_index(15);
  QTest::keyClick(&grid_, Qt::Key_Right);
  EXPECT_EQ(grid_.foreground_index(), 15) << "no cell after 15";
}

}  // namespace
}  // namespace sonarod::common

int main(int argc, char** argv) {
  // The offscreen platform needs no display. It must be chosen before QApplication is constructed,
  // which loads the platform plugin; a platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
