/*
 * Checks how the session's levels, drawings and view settings become pixels. write_graph paints
 * the graph and shows it on the screen bitmap; write_line then moves the play line on the screen
 * only, rebuilding the column it leaves. Both share the canvas, whose play_line_frame remembers
 * the frame that carries the line, or -1 when there is none. The graph therefore has to be drawn
 * before the line is moved, and drawn again after a change to the session that should show
 * everywhere at once.
 */
#include "viewer/render/graph_rendering.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/viewer/render/render_fixture.h"

namespace sonarod::viewer {
namespace {

using test::GraphFixture;

// With the default sliders, levels of 0 dB and above get this colour.
constexpr Rgb Loudest{215, 49, 0};  // entry 511
constexpr Rgb Middle{0, 192, 0};    // entry 256: −13.5 dB at the default sliders

// Every pixel of the cell of frame column j in row r, for the current LineWidth and FramePixels.
void expect_cell(const Session& session, const Bitmap24& b, int j, int r, Rgb colour) {
  // The inner loop stops one pixel short of the row height because the last pixel line of a row is
  // its separator.
  for (int k = 0; k < session.view.frame_pixels; ++k) {
    for (int l = 0; l < session.view.row_height_px - 1; ++l) {
      ASSERT_EQ(b.pixel(j * session.view.frame_pixels + k, r * session.view.row_height_px + l), colour)
          << "frame column " << j << " row " << r;
    }
  }
}

class Rendering : public GraphFixture {};

// Graph row r reads matrix column 75 - r, so the 74 note rows use columns 75 down to 2. The frame
// column counts from first_frame: frame 103 appears in column 3.
TEST_F(Rendering, CellsShowTheirLevelsWithSeparatorsAndBorders) {
  for (int fp : {1, 2, 4}) {
    set_view(792, 6, fp);
    session.view.first_frame = 100;
    session.recording.levels[100][75] = 0.0f;    // row 0, frame column 0
    session.recording.levels[103][36] = -13.5f;  // row 39 (A4), frame column 3
    session.recording.levels[150][2] = 3.0f;     // row 73, above the scale
    write_graph(session, canvas, in);
    expect_cell(session, canvas.graph, 0, 0, Loudest);
    expect_cell(session, canvas.graph, 3, 39, Middle);
    expect_cell(session, canvas.graph, 50, 73, Loudest);
    expect_cell(session, canvas.graph, 1, 0, Rgb{});  // −100 dB
    // Separators: grey 112 under the C rows, 61 under the others, across the whole width.
    EXPECT_EQ(canvas.graph.pixel(0, 5), grey(112));
    EXPECT_EQ(canvas.graph.pixel(791, 12 * 6 + 5), grey(112));
    EXPECT_EQ(canvas.graph.pixel(0, 39 * 6 + 5), grey(61));
    // Border lines over the note rows only.
    for (int x : {125, 792 - 125}) {
      // The borders stand 125 pixels from either edge at every zoom; the cells checked above stay
      // clear of them.
      EXPECT_EQ(canvas.graph.pixel(x, 0), grey(160));
      EXPECT_EQ(canvas.graph.pixel(x, 74 * 6 - 1), grey(160));
      EXPECT_EQ(canvas.graph.pixel(x, 74 * 6 + 1), Rgb{});
    }
    EXPECT_EQ(canvas.screen.pixel(0, 0), Loudest) << "the window shows the new graph";
    session.reset_file_state();
  }
}

TEST_F(Rendering, FramesBeyondTheMatricesAreEmpty) {
  // Frame columns 0 to 9 show the last ten frames, and column 10 is the first without data behind
  // it. It must come out black rather than be read from beyond the matrices.
  session.view.first_frame = FrameCapacity - 10;
  session.recording.levels[FrameCapacity - 1][75] = 0.0f;
  session.drawing[FrameCapacity - 1][0] = 10;
  write_graph(session, canvas, in);
  expect_cell(session, canvas.graph, 8, 0, Rgb{});
  EXPECT_EQ(canvas.graph.pixel(9, 1), (Rgb{255, 0, 0})) << "the coloured line covers the loudest cell";
  expect_cell(session, canvas.graph, 10, 0, Rgb{});
  EXPECT_EQ(canvas.graph.pixel(10, 1), Rgb{});
}

TEST_F(Rendering, PenMarksAndColouredLines) {
  set_view(792, 5, 4);
  // Column 0 of a drawing row holds the coloured line of that frame, while the note columns hold
  // pen marks, addressed like the levels.
  session.drawing[2][36] = 10;                 // red pen mark, row 39
  // The flag is combined with the colour number, and the selection colour then wins over the red.
  session.drawing[3][36] = 10 | SelectedFlag;  // selected: selection colour
  session.drawing[2][0] = 12;                  // yellow line at frame 2
  write_graph(session, canvas, in);
  // The line takes the first pixel column of its frame over every note line, separators included.
  for (int y = 0; y < 74 * 5; ++y) ASSERT_EQ(canvas.graph.pixel(8, y), (Rgb{255, 255, 0})) << y;
  EXPECT_EQ(canvas.graph.pixel(8, 74 * 5 + 1), Rgb{}) << "not into the legend";
  // At 4 pixels a frame, frame 2 covers x = 8 to 11. The line takes x = 8, which leaves 9 to 11
  // for the pen mark.
  for (int x = 9; x < 12; ++x) EXPECT_EQ(canvas.graph.pixel(x, 39 * 5), (Rgb{255, 0, 0}));
  expect_cell(session, canvas.graph, 3, 39, SelectionColour);
  EXPECT_EQ(canvas.graph.pixel(12, 39 * 5 + 4), grey(61)) << "pen marks leave the separator";

  // The switches only hide: the drawing data stays, and the cells fall back to their levels, which
  // are black here.
  session.tool_switches.pen_show = false;
  session.tool_switches.line_show = false;
  write_graph(session, canvas, in);
  expect_cell(session, canvas.graph, 2, 39, Rgb{});
  EXPECT_EQ(canvas.graph.pixel(8, 0), Rgb{});
}

class NoteScale : public GraphFixture {
 protected:
  // The base set-up chooses row height 4, so the view is set again after it. One level in all the
  // cells makes the graph under the strips a single known colour.
  void SetUp() override {
    GraphFixture::SetUp();
    set_view(792, 8, 1);
    canvas.glyphs = test_font(8);
    in.strips_enabled = true;
    for (int f = 0; f < 792; ++f) {
      for (int c = 2; c <= 75; ++c) session.recording.levels[f][c] = -13.5f;
    }
  }
};

TEST_F(NoteScale, StripsMaskKeyColoursOverTheGraph) {
  const int row_c8 = 0, row_cs7 = 11, row_clicked = 39;
  // Clicked notes are indexed by matrix column, not by graph row, hence the conversion.
  session.midi.clicked_notes[column_of_graph_row(row_clicked)] = 1;
  in.show_right = true;
  write_graph(session, canvas, in);
  for (int left : {LeftStripX, 792 - RightStripInset}) {
    // White keys are grey 240, black keys grey 160, and a clicked key is reddish. Pixels 0 to 7 of
    // a glyph take the key colour, so offsets 0, 3 and 7 must show it unmixed.
    EXPECT_EQ(canvas.graph.pixel(left, row_c8 * 8), grey(240));
    EXPECT_EQ(canvas.graph.pixel(left + 7, row_cs7 * 8 + 6), grey(160));
    EXPECT_EQ(canvas.graph.pixel(left + 3, row_clicked * 8 + 2), (Rgb{240, 96, 96}));
    // Mask 0x0F keeps the low bits of the graph and the high bits of the key.
    EXPECT_EQ(canvas.graph.pixel(left + 8, row_c8 * 8), (Rgb{0xF0, (192 & 0x0F) | 0xF0, 0xF0}));
    // From pixel 9 on the mask is 255, which leaves the graph as it was.
    EXPECT_EQ(canvas.graph.pixel(left + 9, row_c8 * 8), Middle);
    EXPECT_EQ(canvas.graph.pixel(left, row_c8 * 8 + 7), grey(112)) << "separators stay";
  }
  EXPECT_EQ(canvas.graph.pixel(LeftStripX - 1, 0), Middle);

  in.show_left = false;
  in.show_right = false;
  write_graph(session, canvas, in);
  EXPECT_EQ(canvas.graph.pixel(LeftStripX, 0), Middle);
}

TEST_F(NoteScale, UsesTheGlyphColumnOfTheRowHeight) {
  // The glyph cells for a row height start (12 - height) cells from the left, so height 4 reads a
  // part of this font that is all 255 and the strip leaves no trace.
  set_view(792, 4, 1);  // the test font only has cells for row height 8
  write_graph(session, canvas, in);
  EXPECT_EQ(canvas.graph.pixel(LeftStripX, 0), Middle);
  canvas.glyphs = test_font(4);
  write_graph(session, canvas, in);
  EXPECT_EQ(canvas.graph.pixel(LeftStripX, 0), grey(240));
  EXPECT_EQ(canvas.graph.pixel(LeftStripX, 2), grey(240));
  EXPECT_EQ(canvas.graph.pixel(LeftStripX, 3), grey(112));
}

TEST_F(NoteScale, RepairedColumnsInsideTheLeftStripGetTheStripBack) {
  write_graph(session, canvas, in);
  // The three offsets fall on the key colour, the mixed pixel and the untouched graph, so the
  // repair is tried on each kind of mask.
  for (int x : {LeftStripX + 4, LeftStripX + 8, LeftStripX + 12}) {
    write_line(session, canvas, x, in);
    ASSERT_EQ(canvas.play_line_frame, x);
    ASSERT_EQ(canvas.screen.pixel(x, 0), grey(160));
    // Moving on by one frame is what repairs column x; it must then equal the graph, which never
    // held the line.
    write_line(session, canvas, x + 1, in);
    for (int y = 0; y < 74 * 8; ++y)
      ASSERT_EQ(canvas.screen.pixel(x, y), canvas.graph.pixel(x, y)) << x << "," << y;
  }
}

class PlayLine : public GraphFixture {};

TEST_F(PlayLine, MovesByRepairingTheColumnItLeaves) {
  session.recording.levels[300][75] = 0.0f;
  write_graph(session, canvas, in);
  write_line(session, canvas, 300, in);
  EXPECT_EQ(canvas.play_line_frame, 300);
  EXPECT_EQ(canvas.screen.pixel(300, 0), grey(160));
  EXPECT_EQ(canvas.screen.pixel(300, 74 * 4 - 1), grey(160));
  EXPECT_EQ(canvas.screen.pixel(300, 74 * 4), Rgb{}) << "the line spans the note rows only";
  EXPECT_EQ(canvas.graph.pixel(300, 0), Loudest) << "the line is never drawn into the graph";
  // Discards the damage gathered so far, so that the rectangle read below covers just this move:
  // column 300 repaired and column 301 drawn.
  take_screen_damage(canvas);
  write_line(session, canvas, 301, in);
  EXPECT_EQ(canvas.screen.pixel(300, 0), Loudest);
  EXPECT_EQ(canvas.screen.pixel(300, 3), grey(112));
  EXPECT_EQ(canvas.screen.pixel(301, 0), grey(160));
  const ScreenRect changed = take_screen_damage(canvas);
  EXPECT_EQ(changed.x, 300);
  EXPECT_EQ(changed.width, 2);
}

TEST_F(PlayLine, FlipsAPageAtTheRightBorder) {
  const struct {
    // The right border is at 792 - 125 = 667, and a frame whose x reaches it flips the page. At 2
    // pixels a frame, 333 lies at 666 and stays, while 334 lies at 668 and flips.
    int fp, last_frame_before_flip, x_after_flip;
  } cases[] = {{1, 666, 125}, {2, 333, 124}, {4, 166, 124}};
  for (const auto& c : cases) {
    set_view(792, 4, c.fp);
    session.view.first_frame = 0;
    write_graph(session, canvas, in);
    write_line(session, canvas, c.last_frame_before_flip, in);
    ASSERT_EQ(canvas.play_line_frame, c.last_frame_before_flip) << "fp " << c.fp;
    canvas.selection_rectangle_active = true;
    write_line(session, canvas, c.last_frame_before_flip + 1, in);
    // The flipping call redraws the graph but leaves no line behind; the next call draws it.
    EXPECT_EQ(canvas.play_line_frame, -1);
    EXPECT_FALSE(canvas.selection_rectangle_active) << "a flip ends a drag";
    // The new page puts the frame near the left border. 125 / fp rounds down, so at 2 pixels a
    // frame 62 frames lie before it and the line stands at x = 124.
    EXPECT_EQ(session.view.first_frame, c.last_frame_before_flip + 1 - 125 / c.fp);
    write_line(session, canvas, c.last_frame_before_flip + 1, in);
    EXPECT_EQ(canvas.play_line_frame, c.last_frame_before_flip + 1);
    EXPECT_EQ(canvas.screen.pixel(c.x_after_flip, 10), grey(160)) << "fp " << c.fp;
    EXPECT_EQ(canvas.screen.pixel(c.x_after_flip + c.fp, 10), Rgb{});
  }
}

TEST_F(PlayLine, FlipsBackWhenTheFrameIsLeftOfTheView) {
  session.view.first_frame = 1000;
  write_graph(session, canvas, in);
  write_line(session, canvas, 50, in);
  // Frame 50 less 125 would give a first frame of -75.
  EXPECT_EQ(session.view.first_frame, 0) << "not below 0";
  EXPECT_EQ(canvas.play_line_frame, -1);
}

TEST_F(PlayLine, TheLeftBorderIsNeverRepaired) {
  write_graph(session, canvas, in);
  write_line(session, canvas, 125, in);
  // Leaving x = 125 would normally rebuild that column from its black cells and wipe out the
  // border, so this column is skipped.
  write_line(session, canvas, 126, in);
  EXPECT_EQ(canvas.screen.pixel(125, 10), grey(160));
  EXPECT_EQ(canvas.screen.pixel(126, 10), grey(160));
}

TEST_F(PlayLine, GivesWayToAColouredLine) {
  session.drawing[200][0] = 10;
  write_graph(session, canvas, in);
  write_line(session, canvas, 199, in);
  // The step onto a coloured line still repairs column 199 first, then leaves the line's own
  // colour visible and remembers no play line.
  write_line(session, canvas, 200, in);
  EXPECT_EQ(canvas.play_line_frame, -1);
  EXPECT_EQ(canvas.screen.pixel(200, 10), (Rgb{255, 0, 0}));
  EXPECT_EQ(canvas.screen.pixel(199, 10), Rgb{}) << "the previous column was repaired";

  session.tool_switches.line_show = false;
  write_graph(session, canvas, in);
  write_line(session, canvas, 200, in);
  EXPECT_EQ(canvas.play_line_frame, 200);
  EXPECT_EQ(canvas.screen.pixel(200, 10), grey(160));
}

TEST_F(PlayLine, RepairShowsPenMarksOnlyWhileTheyAreShown) {
  session.drawing[300][75] = 13;  // blue mark, row 0
  session.recording.levels[300][75] = 0.0f;
  write_graph(session, canvas, in);
  write_line(session, canvas, 300, in);
  write_line(session, canvas, 301, in);
  EXPECT_EQ(canvas.screen.pixel(300, 0), (Rgb{0, 0, 255}));
  session.tool_switches.pen_show = false;
  // The graph is not redrawn after the switch, so its bitmap still has the mark. The level colour
  // expected below shows that a repair works from the session and its current switches, not from a
  // copy of the graph.
  write_line(session, canvas, 300, in);
  write_line(session, canvas, 301, in);
  EXPECT_EQ(canvas.screen.pixel(300, 0), Loudest);
}

TEST_F(PlayLine, RedrawWhilePausedDrawsTheLineAtTheMediaPosition) {
  // A frame lasts 20 ms, so this position is frame 30. The callback captures the variable by
  // reference, which lets the later assignment move the position.
  int position_ms = 30 * 20;
  in.media_position_ms = [&] { return position_ms; };
  session.playback = PlaybackState::Paused;
  write_graph(session, canvas, in);
  EXPECT_EQ(canvas.play_line_frame, 30);
  EXPECT_EQ(canvas.screen.pixel(30, 0), grey(160));

  // A redraw whose line lies beyond the right border flips, draws the line and remembers it, so
  // that the next step removes it instead of leaving it behind.
  position_ms = 700 * 20;
  write_graph(session, canvas, in);
  // Frame 700 would be at x = 700, right of the border at 667, so the view starts at 700 - 125 =
  // 575. Unlike a flip in write_line, this redraw places the line in the same call.
  EXPECT_EQ(session.view.first_frame, 575);
  EXPECT_EQ(canvas.play_line_frame, 700);
  write_line(session, canvas, 701, in);
  EXPECT_EQ(canvas.screen.pixel(125, 10), grey(160)) << "border";
  write_line(session, canvas, 702, in);
  EXPECT_EQ(canvas.screen.pixel(126, 10), Rgb{}) << "the line of frame 701 was removed";
  EXPECT_EQ(canvas.screen.pixel(127, 10), grey(160));
}

TEST_F(PlayLine, InitPaintsTheLineAndTheColumnSeparators) {
  // set_view calls init_line_bitmaps, whose results are checked here. Row r has its separator at y
  // = 7 * r + 6, with the lighter grey for the C rows 0 and 12.
  set_view(792, 7, 1);
  for (int y = 0; y < 74 * 7; ++y) ASSERT_EQ(canvas.play_line.pixel(0, y), grey(160));
  EXPECT_EQ(canvas.column_scratch.pixel(0, 6), grey(112));
  EXPECT_EQ(canvas.column_scratch.pixel(0, 13), grey(61));
  EXPECT_EQ(canvas.column_scratch.pixel(0, 12 * 7 + 6), grey(112));
}

}  // namespace
}  // namespace sonarod::viewer
