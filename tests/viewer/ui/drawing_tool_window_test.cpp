// The drawing tool as the user meets it: the tool window's buttons, grid and menu, and the mouse on
// the main window's graph, driven offscreen with real mouse and key events. What they leave behind
// is read from the session's drawing, the graph view's screen picture, the recorded MIDI messages, the
// clipboard and the captured message texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>

#include "platform/audio/midi_out.h"
#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "tests/viewer/support/band_levels.h"
#include "tests/viewer/support/wav_fixtures.h"
#include "viewer/session/session.h"
#include "viewer/render/drawing_colours.h"
#include "viewer/render/view_geometry.h"
#include "viewer/editing/clipboard_text.h"
#include "common/palette.h"
#include "viewer/editing/drawing_file.h"
#include "viewer/editing/drawing_tool_state.h"
#include "viewer/ui/draft_range_dialog.h"
#include "viewer/ui/drawing_menu.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/graph_view.h"
#include "viewer/playback/midi.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/transport_bar.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;
using sonarod::platform::pack_short_message;

constexpr int A4 = 36;  // note column of A4, MIDI note 69
constexpr Rgb White{255, 255, 255};
constexpr Rgb Red{255, 0, 0};
constexpr Rgb Black{0, 0, 0};
constexpr std::uint8_t RedCode = 10;  // grid cell 9

// The screen picture's bytes, as painted now (no redraw that is still owed is done first).
std::string screen_bytes(const GraphView& view) {
  const Bitmap24& screen = view.canvas().screen;
  return {reinterpret_cast<const char*>(screen.data()), std::size_t(screen.stride()) * std::size_t(screen.height())};
}

class DrawingWindows : public ::testing::Test {
 protected:
  std::unique_ptr<Session> owned_session_ = std::make_unique<Session>();
  Session& session = *owned_session_;

 protected:
  void SetUp() override {
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());
    sonarod::platform::set_program_folder(program_.path());
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;  // rows of 10 pixels
    window_ = std::make_unique<MainWindow>(session, environment);
    ASSERT_NE(window_->drawing_tool(), nullptr);
    std::fill(std::begin(session.midi.clicked_notes), std::end(session.midi.clicked_notes), 0);
  }
  void TearDown() override {
    window_.reset();
    close_midi(session);
    std::fill(std::begin(session.midi.program), std::end(session.midi.program), 0);
    std::fill(std::begin(session.midi.velocity), std::end(session.midi.velocity), 127);
    fs::current_path(previous_folder_);
    sonarod::platform::set_program_folder({});
  }

  MainWindow& f() { return *window_; }
  // Where a key pressed in the main window arrives: its focused control, else the window.
  QWidget* focused() { return f().focusWidget() != nullptr ? f().focusWidget() : &f(); }
  DrawingToolWindow& tools() { return *window_->drawing_tool(); }
  QWidget* graph() { return &window_->graph_view(); }

  // Opens a recording of `frames` frames (a steady A4).
  std::string open(int frames = 300, const std::string& name = "song.wav") {
    const std::string path = recordings_.file(name);
    if (!fs::exists(path)) test_support::write_wav(path, test_support::sine(440.0, 8000, frames * 882));
    f().open_file(path);
    EXPECT_EQ(session.playback, PlaybackState::Ready);
    return path;
  }

  // The middle of the cell of `frame` in note `column` (column 1 or less: the legend strip).
  QPoint at(int frame, int column) {
    const int x = (frame - session.view.first_frame) * session.view.frame_pixels;
    const int y =
        column >= FirstNoteColumn ? (75 - column) * session.view.row_height_px + session.view.row_height_px / 2 : NoteCount * session.view.row_height_px + 5;
    return {x, y};
  }

  void press(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mousePress(graph(), button, keys, p);
  }
  void move(QPoint p) { QTest::mouseMove(graph(), p); }
  void release(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    QTest::mouseRelease(graph(), button, keys, p);
  }
  void click(QPoint p, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers keys = {}) {
    press(p, button, keys);
    release(p, button, keys);
  }
  void drag(QPoint from, QPoint to) {
    press(from);
    move(to);
    release(to);
  }

  void choose_cell(int cell) {
    QTest::mouseClick(tools().colour_grid(), Qt::LeftButton, {},
                      tools().colour_grid()->cell_rect(cell).center());
  }

  std::vector<QToolButton*> mode_buttons() {
    return {tools().pen_draw_button(), tools().line_draw_button(), tools().pen_select_button(),
            tools().line_select_button(), tools().clipboard_button()};
  }
  bool no_mode_button_down() {
    for (QToolButton* b : mode_buttons())
      if (b->isChecked()) return false;
    return true;
  }

  test_support::ScratchFolder current_;
  test_support::ScratchFolder program_;
  test_support::ScratchFolder recordings_;
  sonarod::platform::ScriptedDialogs dialogs_;
  sonarod::platform::MidiRecorder midi_;  // outlives the window
  std::unique_ptr<MainWindow> window_;
  fs::path previous_folder_;
};

// --- The tool window -----------------------------------------------------------------------------

TEST_F(DrawingWindows, ToolWindowStartsWithItsButtonsGridAndMenuInTheirStartStates) {
  DrawingToolWindow& t = tools();
  EXPECT_EQ(t.windowTitle(), QString("描画ツール"));
  EXPECT_FALSE(t.isVisible());
  EXPECT_EQ(t.size(), QSize(216, 120));
  EXPECT_TRUE(t.windowFlags() & Qt::WindowStaysOnTopHint);

  // The buttons in their tool bars, in order.
  auto buttons_of = [](QToolBar* bar) {
    std::vector<QWidget*> found;
    for (QAction* a : bar->actions())
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) found.push_back(b);
    return found;
  };
  EXPECT_EQ(
      buttons_of(t.edit_bar()),
      (std::vector<QWidget*>{t.delete_selection_button(), t.select_all_button(), t.extend_lines_left_button(),
                             t.extend_lines_right_button(), t.pen_midi_switch(), t.pen_show_switch(),
                             t.line_show_switch(), t.quantize_button()}));
  EXPECT_EQ(buttons_of(t.mode_bar()),
            (std::vector<QWidget*>{t.pen_draw_button(), t.line_draw_button(), t.pen_select_button(),
                                   t.line_select_button(), t.clipboard_button(), t.load_drawing_button(),
                                   t.save_drawing_button(), t.draft_melody_button(), t.draft_beats_button()}));
  // The melody and beat drafts, the last buttons, fit in the window and are plain buttons.
  EXPECT_LE(t.draft_beats_button()->geometry().right() + t.mode_bar()->x(), t.width());
  EXPECT_FALSE(t.draft_melody_button()->isCheckable());
  EXPECT_FALSE(t.draft_beats_button()->isCheckable());
  // Kinds and start states.
  for (QToolButton* b : mode_buttons()) {
    EXPECT_TRUE(b->isCheckable());
    EXPECT_FALSE(b->isChecked());
    EXPECT_TRUE(b->text().isEmpty());
  }
  for (QToolButton* b : {t.pen_midi_switch(), t.pen_show_switch(), t.line_show_switch()}) {
    EXPECT_TRUE(b->isCheckable());
    EXPECT_TRUE(b->isChecked());
  }
  EXPECT_TRUE(t.quantize_button()->isCheckable());
  EXPECT_FALSE(t.quantize_button()->isChecked());
  EXPECT_EQ(t.state().quantize_division(), 16);
  for (QToolButton* b : {t.delete_selection_button(), t.select_all_button(), t.extend_lines_left_button(),
                         t.extend_lines_right_button(), t.load_drawing_button(), t.save_drawing_button()}) {
    EXPECT_FALSE(b->isCheckable());
  }
  EXPECT_EQ(t.state().tool(), EditTool::None);

  // The quantise menu: eight radio items, 1/16 ticked.
  const QList<QAction*> items = t.quantize_menu()->actions();
  ASSERT_EQ(items.size(), 8);
  const char* const captions[] = {"線間の1/2",  "線間の1/4",  "線間の1/8",   "線間の1/16",
                                  "線間の1/32", "線間の1/64", "線間の1/128", "線間の1/256"};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(items[i]->text(), QString::fromUtf8(captions[i]));
    EXPECT_EQ(items[i]->isChecked(), i == 3) << i;
  }

  // The grid: the sixteen colours in order, white chosen; the palette built from them.
  EXPECT_EQ(t.colour_grid()->geometry(), QRect(8, 64, 200, 48));
  EXPECT_EQ(t.colour_grid()->foreground_index(), 15);
  EXPECT_EQ(t.state().tool_state().colour_code, 16);
  const auto colours = t.grid_colours();
  for (int cell = 0; cell < 16; ++cell) {
    const common::PaletteColour c = common::DefaultGridColours[std::size_t(cell)];
    EXPECT_EQ(colours[std::size_t(cell)], QColor(c.red, c.green, c.blue)) << cell;
    EXPECT_EQ(drawing_palette().colour(std::uint8_t(cell + 1)), (Rgb{c.red, c.green, c.blue})) << cell;
  }
  for (int code : {0, 17, 33, 48, 63})
    EXPECT_EQ(drawing_palette().colour(std::uint8_t(code)), (Rgb{127, 127, 255})) << code;

  // The button pictures: fifteen drawn, the last one empty; aqua is transparent.
  for (int i = 0; i < 16; ++i) {
    const QImage image = t.images()[std::size_t(i)].toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), QSize(16, 16)) << i;
    int opaque = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        const QRgb p = image.pixel(x, y);
        if (qAlpha(p) != 0) ++opaque;
        EXPECT_FALSE(qAlpha(p) != 0 && (p & 0xFFFFFF) == 0x00FFFF) << i;
      }
    EXPECT_EQ(opaque > 0, i != 15) << i;
  }
}

TEST_F(DrawingWindows, ToolWindowIsPlacedBesideTheMainWindowAndShownFromTheMenu) {
  const QRect main = f().frameGeometry();
  EXPECT_EQ(tools().x() + tools().frameGeometry().width(), main.x() + main.width());
  EXPECT_EQ(tools().y(), f().y() + 30);
  f().drawing_menu().show_tool_action()->trigger();
  EXPECT_TRUE(tools().isVisible());
}

// Right-pressing any mode button raises all five and clears the selection; the mouse then only
// plays notes.
TEST_F(DrawingWindows, RightPressOnAnyModeButtonRaisesAllFive) {
  open();
  for (std::size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    tools().pen_select_button()->click();
    session.drawing[10][A4] = 5 | SelectedFlag;
    QTest::mousePress(mode_buttons()[i], Qt::RightButton);
    QTest::mouseRelease(mode_buttons()[i], Qt::RightButton);
    EXPECT_TRUE(no_mode_button_down());
    EXPECT_EQ(tools().state().tool(), EditTool::None);
    EXPECT_EQ(session.drawing[10][A4], 5);
  }
}

TEST_F(DrawingWindows, ClickingTheModeButtonThatIsDownKeepsItDownAndClearsTheSelection) {
  open();
  QTest::mouseClick(tools().line_draw_button(), Qt::LeftButton);
  EXPECT_EQ(tools().state().tool(), EditTool::LineDraw);
  QTest::mouseClick(tools().pen_draw_button(), Qt::LeftButton);
  EXPECT_EQ(tools().state().tool(), EditTool::PenDraw);
  EXPECT_FALSE(tools().line_draw_button()->isChecked());
  session.drawing[20][0] = 3 | SelectedFlag;
  QTest::mouseClick(tools().pen_draw_button(), Qt::LeftButton);
  EXPECT_TRUE(tools().pen_draw_button()->isChecked());
  EXPECT_EQ(session.drawing[20][0], 3);
}

// The buttons, the grid and the menu show the drawing tool's state whoever changes it (the MIDI
// settings window, a key), and mouse editing on the graph follows the state, not the buttons.
TEST_F(DrawingWindows, TheWindowShowsTheStateChangedElsewhereAndTheGraphFollowsTheState) {
  open();
  DrawingToolState& state = tools().state();
  state.click_tool(EditTool::LineSelect);
  for (QToolButton* b : mode_buttons()) EXPECT_EQ(b->isChecked(), b == tools().line_select_button());
  struct Switch {
    void (DrawingToolState::*set)(bool);
    QToolButton* button;
  };
  for (const Switch& sw : {Switch{&DrawingToolState::set_pen_midi, tools().pen_midi_switch()},
                           Switch{&DrawingToolState::set_pen_show, tools().pen_show_switch()},
                           Switch{&DrawingToolState::set_line_show, tools().line_show_switch()}}) {
    for (bool down : {false, true, false}) {
      (state.*sw.set)(down);
      EXPECT_EQ(sw.button->isChecked(), down) << sw.button->toolTip().toStdString();
    }
  }
  state.set_pen_midi(true);
  state.set_pen_show(true);
  state.set_quantize(true);
  state.choose_quantize_division(64);
  EXPECT_TRUE(tools().quantize_button()->isChecked());
  EXPECT_TRUE(tools().quantize_action(64)->isChecked());
  EXPECT_FALSE(tools().quantize_action(16)->isChecked());
  state.choose_colour_cell(9);
  EXPECT_EQ(tools().colour_grid()->foreground_index(), 9);
  state.right_press_tool();
  EXPECT_TRUE(no_mode_button_down());

  // A line drawn with the tool chosen in the state alone, in the state's colour; the line-show
  // switch raised in the state keeps the line tool from drawing.
  state.set_line_show(true);
  state.click_tool(EditTool::LineDraw);
  click(at(120, A4));
  EXPECT_EQ(session.drawing[120][0], RedCode);
  state.set_line_show(false);
  click(at(140, A4));
  EXPECT_EQ(session.drawing[140][0], 0);
}

// What the graph shows, changed through its model alone (the drawing tool's state, the session's
// view and loop), with no window command: the graph view heard the notice and redraws when the event
// loop comes round, and then shows what a redraw of the model as it now is draws.
TEST_F(DrawingWindows, ChangesMadeThroughTheModelsAloneShowOnceTheEventLoopComesRound) {
  open(600);
  session.drawing[50][A4] = RedCode | SelectedFlag;
  session.drawing[60][0] = RedCode;
  f().graph_view().write_graph();
  QCoreApplication::processEvents();
  const GraphView& view = f().graph_view();
  DrawingToolState& state = tools().state();
  const struct {
    const char* change;
    std::function<void()> make;
  } cases[] = {
      {"pen marks hidden", [&] { state.set_pen_show(false); }},
      {"pen marks shown", [&] { state.set_pen_show(true); }},
      {"lines hidden", [&] { state.set_line_show(false); }},
      {"lines shown", [&] { state.set_line_show(true); }},
      {"a tool chosen: nothing selected", [&] { state.click_tool(EditTool::PenSelect); }},
      {"the first frame", [&] { session.set_first_frame(40); }},
      {"pixels per frame", [&] { session.set_frame_pixels(2); }},
      {"a loop", [&] { session.set_loop({45, 70}); }},
      {"the row height", [&] { session.set_row_height_px(6); }},
  };
  for (const auto& c : cases) {
    const std::string before = screen_bytes(view);
    c.make();
    EXPECT_TRUE(view.redraw_pending()) << c.change << ": the notice was heard";
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.redraw_pending()) << c.change;
    const std::string after = screen_bytes(view);
    EXPECT_NE(after, before) << c.change << ": the screen follows";
    f().graph_view().write_graph();
    EXPECT_EQ(screen_bytes(view), after) << c.change << ": the screen shows the model as it now is";
  }
  EXPECT_EQ(session.drawing[50][A4], RedCode);
  EXPECT_EQ(f().canvas().graph.height(), window_layout(6, f().width()).graph_height) << "the window was laid out anew";
}

TEST_F(DrawingWindows, QuantizeButtonRightPressOpensTheMenuWithoutTogglingAndAnItemSetsTheDivision) {
  QTest::mousePress(tools().quantize_button(), Qt::RightButton);
  QTest::mouseRelease(tools().quantize_button(), Qt::RightButton);
  EXPECT_TRUE(tools().quantize_menu()->isVisible());
  EXPECT_FALSE(tools().quantize_button()->isChecked());
  tools().quantize_menu()->hide();
  tools().quantize_action(4)->trigger();
  EXPECT_EQ(tools().state().quantize_division(), 4);
  EXPECT_TRUE(tools().quantize_action(4)->isChecked());
  EXPECT_FALSE(tools().quantize_action(16)->isChecked());
  QTest::mouseClick(tools().quantize_button(), Qt::LeftButton);
  EXPECT_TRUE(tools().state().tool_state().quantize);
  EXPECT_EQ(tools().state().tool_state().quantize_division, 4);
}

TEST_F(DrawingWindows, SwitchesReachRenderingAndPenMidiSilencesSoundingNotes) {
  open();
  open_midi(session, &midi_);
  session.drawing[50][A4] = RedCode;
  f().graph_view().write_graph();
  const QPoint p = at(50, A4);
  EXPECT_EQ(window_->canvas().screen.pixel(p.x(), p.y()), Red);

  tools().pen_show_switch()->click();
  EXPECT_FALSE(session.tool_switches.pen_show);
  EXPECT_NE(window_->canvas().screen.pixel(p.x(), p.y()), Red);
  tools().pen_show_switch()->click();
  EXPECT_EQ(window_->canvas().screen.pixel(p.x(), p.y()), Red);

  session.midi.sounding[4][2] = A4;
  midi_.messages.clear();
  tools().pen_midi_switch()->click();
  EXPECT_FALSE(session.tool_switches.pen_midi);
  EXPECT_EQ(midi_.messages, (std::vector<std::uint32_t>{pack_short_message(0x84, 69, 0)}));
  EXPECT_EQ(session.midi.sounding[4][2], 0);
}

TEST_F(DrawingWindows, SelectAllDeleteAndRecolourActOnTheActiveSelectTool) {
  open();
  session.drawing[10][A4] = 3;
  session.drawing[11][A4] = 3;
  session.drawing[40][0] = 5;
  // No select tool: nothing changes.
  tools().select_all_button()->click();
  tools().delete_selection_button()->click();
  EXPECT_EQ(session.drawing[10][A4], 3);
  EXPECT_EQ(session.drawing[40][0], 5);
  // Pen select: all pen marks, not the lines.
  tools().pen_select_button()->click();
  tools().select_all_button()->click();
  EXPECT_EQ(session.drawing[10][A4], 3 | SelectedFlag);
  EXPECT_EQ(session.drawing[40][0], 5);
  choose_cell(9);
  EXPECT_EQ(session.drawing[10][A4], RedCode);
  EXPECT_EQ(session.drawing[11][A4], RedCode);
  EXPECT_EQ(tools().state().tool_state().colour_code, RedCode);
  tools().select_all_button()->click();
  tools().delete_selection_button()->click();
  EXPECT_EQ(session.drawing[10][A4], 0);
  EXPECT_EQ(session.drawing[40][0], 5);
}

TEST_F(DrawingWindows, MelodyDraftFillsAroundTheUsersMarksInOneUndoStepOverTheSelectionOrAll) {
  tools().draft_melody_button()->click();  // no file: nothing happens
  f().drawing_menu().draft_melody_action()->trigger();
  EXPECT_FALSE(f().undo_action()->isEnabled());

  open();  // a steady A4 over 300 frames
  for (int frame = 100; frame <= 110; ++frame) session.drawing[frame][50] = 3;  // the user's mark
  choose_cell(9);
  tools().draft_melody_button()->click();
  EXPECT_EQ(session.drawing[50][A4], RedCode);
  EXPECT_EQ(session.drawing[250][A4], RedCode);
  EXPECT_EQ(session.drawing[105][A4], 0) << "frames with the user's marks are left out";
  EXPECT_EQ(session.drawing[105][50], 3);
  ASSERT_TRUE(f().undo_action()->isEnabled());
  f().undo_action()->trigger();
  for (int frame = 0; frame < 300; ++frame) ASSERT_EQ(session.drawing[frame][A4], 0) << frame;
  EXPECT_EQ(session.drawing[105][50], 3);
  EXPECT_FALSE(f().undo_action()->isEnabled()) << "the draft was one step";

  // With a selection, from the main window's menu: only the selection's frames.
  session.drawing[200][60] = 3 | SelectedFlag;
  session.drawing[240][60] = 3 | SelectedFlag;
  f().drawing_menu().draft_melody_action()->trigger();
  EXPECT_EQ(session.drawing[150][A4], 0);
  EXPECT_EQ(session.drawing[220][A4], RedCode);
  EXPECT_EQ(session.drawing[260][A4], 0);
}

TEST_F(DrawingWindows, BeatDraftMoveAndClickFromTheToolAndTheMenu) {
  tools().draft_beats_button()->click();  // no file: nothing happens
  f().drawing_menu().draft_beats_action()->trigger();
  for (QAction* action : f().drawing_menu().shift_lines_actions()) action->trigger();
  EXPECT_FALSE(f().undo_action()->isEnabled());
  EXPECT_EQ(f().drawing_menu().draft_beats_action()->text(), QString::fromUtf8("拍を下書き (&B)"));
  ASSERT_EQ(f().drawing_menu().shift_lines_actions().size(), 4u);
  EXPECT_EQ(f().drawing_menu().shift_lines_actions()[0]->text(), QString::fromUtf8("半拍後ろへ (&H)"));

  open(400);
  const band_levels::Piece piece = band_levels::play(band_levels::steady(10, 25, 14), 4);
  std::copy(piece.levels.begin(), piece.levels.end(), session.recording.levels[0]);
  choose_cell(9);
  tools().draft_beats_button()->click();
  std::vector<int> lines;
  for (int frame = 0; frame < 400; ++frame)
    if (session.drawing[frame][0] == RedCode) lines.push_back(frame);
  ASSERT_GE(lines.size(), 13u);
  EXPECT_LE(std::abs(lines[1] - 35), 2);
  EXPECT_EQ(session.drawing_metre, (common::DrawingMetre{4, 2, false, RedCode}));
  ASSERT_TRUE(f().undo_action()->isEnabled());

  // Half a beat later from the page shown (frame 0): every line moves, one step.
  f().drawing_menu().shift_lines_actions()[0]->trigger();
  EXPECT_EQ(session.drawing[lines[0]][0], 0);
  EXPECT_EQ(session.drawing[(lines[0] + lines[1] + 1) / 2][0], RedCode);
  f().undo_action()->trigger();
  for (int line : lines) EXPECT_EQ(session.drawing[line][0], RedCode) << line;
  f().undo_action()->trigger();
  for (int line : lines) EXPECT_EQ(session.drawing[line][0], 0) << line;
  EXPECT_FALSE(session.drawing_metre.kept());
  EXPECT_FALSE(f().undo_action()->isEnabled()) << "the draft was one step";

  // The click is a switch of the session, off at start.
  EXPECT_FALSE(session.tool_switches.click);
  EXPECT_TRUE(f().drawing_menu().click_action()->isCheckable());
  f().drawing_menu().click_action()->trigger();
  EXPECT_TRUE(session.tool_switches.click);
  f().drawing_menu().click_action()->trigger();
  EXPECT_FALSE(session.tool_switches.click);
}

TEST_F(DrawingWindows, TheDraftKeepsToTheChosenPitchRange) {
  open();  // a steady A4 over 300 frames
  EXPECT_TRUE(f().drawing_menu().draft_range_action()->isEnabled());
  EXPECT_EQ(f().drawing_menu().draft_range_action()->text(), QString::fromUtf8("下書きの音域 (&R)..."));
  tools().state().set_draft_range(A4 + 2, A4 + 14);  // above the tone: nothing of it is drafted
  tools().draft_melody_button()->click();
  for (int frame = 0; frame < 300; ++frame) {
    for (int column = 2; column <= 75; ++column)
      ASSERT_TRUE(session.drawing[frame][column] == 0 || (column >= A4 + 2 && column <= A4 + 14)) << frame;
    ASSERT_EQ(session.drawing[frame][A4], 0) << frame;
  }
  if (f().undo_action()->isEnabled()) f().undo_action()->trigger();  // frames with marks stay undrafted
  tools().state().set_draft_range(A4 - 5, A4);  // the tone at the range's top
  tools().draft_melody_button()->click();
  EXPECT_NE(session.drawing[150][A4], 0);
}

TEST_F(DrawingWindows, TheVoiceBelowLeavesTheTopVoiceOut) {
  open();  // a steady A4 over 300 frames: the top voice, with nothing below it
  tools().state().set_draft_voice_below(true);
  tools().draft_melody_button()->click();
  EXPECT_TRUE(f().menuBar()->isEnabled()) << "the busy mode of the draft's analysis has ended";
  EXPECT_TRUE(tools().isEnabled());
  for (int frame = 0; frame < 300; ++frame) {
    for (int column = A4 - 1; column <= 75; ++column) ASSERT_EQ(session.drawing[frame][column], 0) << frame;
  }
  if (f().undo_action()->isEnabled()) f().undo_action()->trigger();  // frames with marks stay undrafted
  tools().state().set_draft_voice_below(false);
  tools().draft_melody_button()->click();
  EXPECT_NE(session.drawing[150][A4], 0) << "the top voice again";
}

TEST(DraftRangeDialog, ShowsTheRangeAsNoteNamesAndGivesItBackLowerFirst) {
  DraftRangeDialog dialog(27, 48);  // C4..A5
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("下書きの音域"));
  EXPECT_EQ(dialog.lowest_list()->currentText(), "C4");
  EXPECT_EQ(dialog.highest_list()->currentText(), "A5");
  EXPECT_EQ(dialog.lowest_list()->count(), 74);
  EXPECT_EQ(dialog.lowest_list()->itemText(0), "C8");
  EXPECT_EQ(dialog.lowest_list()->itemText(73), "B1");
  dialog.highest_list()->setCurrentIndex(dialog.highest_list()->findText("G2"));
  EXPECT_EQ(dialog.lowest_column(), 10) << "G2, the lists' order swapped";
  EXPECT_EQ(dialog.highest_column(), 27);
  dialog.choose_whole_range();
  EXPECT_EQ(dialog.lowest_column(), 2);
  EXPECT_EQ(dialog.highest_column(), 75);
  EXPECT_EQ(dialog.voice_list()->currentText(), QString::fromUtf8("最上声"));
  EXPECT_FALSE(dialog.voice_below());
  dialog.voice_list()->setCurrentIndex(dialog.voice_list()->findText(QString::fromUtf8("すぐ下の声部")));
  EXPECT_TRUE(dialog.voice_below());
  dialog.choose_whole_range();
  EXPECT_TRUE(dialog.voice_below()) << "the whole range keeps the voice";
  EXPECT_TRUE(DraftRangeDialog(27, 48, true).voice_below());
}

TEST_F(DrawingWindows, LineSeriesButtonsExtendTwoSelectedLines) {
  open();
  tools().line_select_button()->click();
  session.drawing[100][0] = 16 | SelectedFlag;
  session.drawing[150][0] = 16 | SelectedFlag;
  tools().extend_lines_right_button()->click();
  EXPECT_EQ(session.drawing[200][0], 16 | SelectedFlag);
  EXPECT_EQ(session.drawing[100][0], 16);
  tools().extend_lines_right_button()->click();
  EXPECT_EQ(session.drawing[250][0], 16 | SelectedFlag);
  tools().extend_lines_left_button()->click();  // the pair 200, 250 gives 150
  EXPECT_EQ(session.drawing[150][0], 16 | SelectedFlag);
  EXPECT_EQ(session.drawing[250][0], 16);
  // A third selected line: nothing.
  session.drawing[10][0] = 1 | SelectedFlag;
  tools().extend_lines_right_button()->click();
  EXPECT_EQ(session.drawing[250][0], 16);
}

TEST_F(DrawingWindows, HidingTheToolWindowRaisesTheModeButtonsButKeepsTheOtherSettings) {
  open();
  tools().show();
  tools().pen_select_button()->click();
  tools().line_show_switch()->click();
  choose_cell(2);
  session.drawing[30][A4] = 4 | SelectedFlag;
  tools().close();
  EXPECT_TRUE(no_mode_button_down());
  EXPECT_EQ(session.drawing[30][A4], 4);
  EXPECT_FALSE(tools().line_show_switch()->isChecked());
  EXPECT_EQ(tools().colour_grid()->foreground_index(), 2);
}

TEST_F(DrawingWindows, FunctionKeysToggleModeButtonsWhileTheToolWindowIsShownAndDeleteAlwaysDeletes) {
  open();
  struct Case {
    Qt::Key key;
    QToolButton* (DrawingToolWindow::*button)() const;
  };
  const Case cases[] = {{Qt::Key_F1, &DrawingToolWindow::pen_draw_button},
                        {Qt::Key_F2, &DrawingToolWindow::line_draw_button},
                        {Qt::Key_F3, &DrawingToolWindow::pen_select_button},
                        {Qt::Key_F4, &DrawingToolWindow::line_select_button}};
  // Hidden: the keys do nothing.
  for (const Case& c : cases) {
    QTest::keyClick(focused(), c.key);
    EXPECT_TRUE(no_mode_button_down());
  }
  tools().show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    QToolButton* button = (tools().*c.button)();
    session.drawing[5][0] = 2 | SelectedFlag;
    QTest::keyClick(focused(), c.key);
    EXPECT_TRUE(button->isChecked());
    EXPECT_EQ(session.drawing[5][0], 2);  // the selection is cleared
    // Keys pressed in the tool window act as in the main window.
    QTest::keyClick(&tools(), c.key);
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(no_mode_button_down());
  }
  // Delete, with the tool window hidden again.
  tools().line_select_button()->click();
  session.drawing[7][0] = 2 | SelectedFlag;
  tools().hide();
  tools().line_select_button()->click();  // hiding raised it; the tool is needed for the delete
  QTest::keyClick(focused(), Qt::Key_Delete);
  EXPECT_EQ(session.drawing[7][0], 2);  // hiding cleared the selection
  session.drawing[7][0] = 2 | SelectedFlag;
  QTest::keyClick(focused(), Qt::Key_Delete);
  EXPECT_EQ(session.drawing[7][0], 0);
}

// --- Mouse editing on the graph ------------------------------------------------------------------

// A stroke drawn with the pen from frame 50 to frame 80 on the A4 row: the layer holds the run in
// the chosen colour, and the window shows it. While the button is held the outline is one row high
// and solid white.
TEST_F(DrawingWindows, PenStrokeDrawnWithTheMouseEndsInTheLayerAndOnTheScreen) {
  open();
  tools().pen_draw_button()->click();
  choose_cell(9);
  const QPoint start = at(50, A4);
  const QPoint end = at(80, A4);
  const int top = (75 - A4) * session.view.row_height_px;
  const int bottom = top + session.view.row_height_px - 1;

  press(start);
  EXPECT_TRUE(window_->canvas().selection_rectangle_active);
  move(end);
  for (int x = 50; x < 80; x += 7) {
    EXPECT_EQ(window_->canvas().screen.pixel(x, top), White) << x;
    EXPECT_EQ(window_->canvas().screen.pixel(x, bottom), White) << x;
  }
  EXPECT_EQ(window_->canvas().screen.pixel(65, top + 3), window_->canvas().graph.pixel(65, top + 3));  // the inside is untouched
  release(end);

  EXPECT_FALSE(window_->canvas().selection_rectangle_active);
  for (int frame = 0; frame < 300; ++frame) {
    EXPECT_EQ(session.drawing[frame][A4], frame >= 50 && frame <= 80 ? RedCode : 0) << frame;
  }
  EXPECT_EQ(session.drawing[65][A4 + 1], 0);
  EXPECT_EQ(window_->canvas().screen.pixel(50, top + 3), Red);
  EXPECT_EQ(window_->canvas().screen.pixel(80, top + 3), Red);
  EXPECT_NE(window_->canvas().screen.pixel(81, top + 3), Red);
  EXPECT_NE(window_->canvas().screen.pixel(65, bottom), White);  // the outline is gone; the separator shows
}

TEST_F(DrawingWindows, QuantisedPenStrokeSnapsToTheGridBetweenLines) {
  open();
  session.drawing[100][0] = 16;
  session.drawing[150][0] = 16;
  tools().pen_draw_button()->click();
  tools().quantize_button()->click();
  drag(at(110, A4), at(130, A4));
  for (int frame = 95; frame < 160; ++frame) {
    EXPECT_EQ(session.drawing[frame][A4] != 0, frame >= 109 && frame <= 130) << frame;
  }
}

// A line drawn with a left click lands at the frame under the pointer in the chosen colour and
// shows on the graph; a right click near it erases it.
TEST_F(DrawingWindows, LineDrawnAndErasedWithTheMouse) {
  open();
  tools().line_draw_button()->click();
  click(at(120, A4));
  EXPECT_EQ(session.drawing[120][0], 16);
  EXPECT_EQ(window_->canvas().screen.pixel(120, 5), White);
  EXPECT_EQ(window_->canvas().screen.pixel(120, 600), White);

  choose_cell(9);
  click(at(140, 60));
  EXPECT_EQ(session.drawing[140][0], RedCode);
  EXPECT_EQ(window_->canvas().screen.pixel(140, 5), Red);

  click(at(123, A4), Qt::RightButton);  // 3 frames away
  EXPECT_EQ(session.drawing[120][0], 0);
  EXPECT_NE(window_->canvas().screen.pixel(120, 5), White);
  click(at(145, A4), Qt::RightButton);  // 5 frames away: out of reach
  EXPECT_EQ(session.drawing[140][0], RedCode);

  // The legend strip while stopped: nothing.
  click(at(200, 0));
  EXPECT_EQ(session.drawing[200][0], 0);
  // With the lines hidden the tool does nothing.
  tools().line_show_switch()->click();
  click(at(160, A4));
  EXPECT_EQ(session.drawing[160][0], 0);
}

TEST_F(DrawingWindows, LineOnTheLegendStripWhilePausedLandsAtThePlayPosition) {
  open();
  session.playback = PlaybackState::Paused;
  f().graph_view().set_media_position([] { return 2345; });  // frame 117
  tools().line_draw_button()->click();
  click(at(10, 0));
  EXPECT_EQ(session.drawing[117][0], 16);
  click(at(10, 0), Qt::RightButton);
  EXPECT_EQ(session.drawing[117][0], 0);
  session.playback = PlaybackState::Ready;
  f().graph_view().set_media_position(nullptr);
}

TEST_F(DrawingWindows, RightClickWithThePenErasesTheWholeMarkOnly) {
  open();
  for (int frame = 20; frame < 30; ++frame) session.drawing[frame][A4] = 3;
  for (int frame = 30; frame < 35; ++frame) session.drawing[frame][A4] = 4;
  tools().pen_draw_button()->click();
  click(at(25, A4), Qt::RightButton);
  for (int frame = 20; frame < 30; ++frame) EXPECT_EQ(session.drawing[frame][A4], 0) << frame;
  for (int frame = 30; frame < 35; ++frame) EXPECT_EQ(session.drawing[frame][A4], 4) << frame;
  EXPECT_NE(window_->canvas().screen.pixel(25, at(25, A4).y()), (Rgb{0, 128, 0}));
}

// Pen and line selection drag a dashed outline of four white and four black pixels; the marks it
// touches are selected whole and show in the selection colour.
TEST_F(DrawingWindows, SelectionDragsADashedOutlineAndSelectsWholeMarks) {
  open();
  for (int frame = 10; frame < 200; ++frame) session.drawing[frame][A4] = 3;
  session.drawing[60][A4 + 5] = 4;
  session.drawing[60][0] = 16;
  tools().pen_select_button()->click();
  const QPoint from = at(50, A4 + 1);
  const QPoint to = at(70, A4 - 1);
  press(from);
  move(to);
  int white = 0;
  int black = 0;
  for (int x = from.x(); x < to.x(); ++x) {
    const Rgb p = window_->canvas().screen.pixel(x, from.y());
    EXPECT_EQ(p, ((x + from.y()) & 4) ? Black : White) << x;
    (p == White ? white : black) += 1;
  }
  EXPECT_GT(white, 0);
  EXPECT_GT(black, 0);
  release(to);
  for (int frame = 10; frame < 200; ++frame) ASSERT_EQ(session.drawing[frame][A4], 3 | SelectedFlag) << frame;
  EXPECT_EQ(session.drawing[60][A4 + 5], 4);  // outside the rectangle
  EXPECT_EQ(session.drawing[60][0], 16);      // lines belong to the line select tool
  EXPECT_EQ(window_->canvas().screen.pixel(150, at(150, A4).y()), (Rgb{127, 127, 255}));

  tools().line_select_button()->click();
  EXPECT_EQ(session.drawing[100][A4], 3);  // the mode click cleared the selection
  drag(at(55, 70), at(65, 40));
  EXPECT_EQ(session.drawing[60][0], 16 | SelectedFlag);
}

TEST_F(DrawingWindows, RightPressDuringADragCancelsIt) {
  open();
  tools().pen_draw_button()->click();
  press(at(50, A4));
  move(at(70, A4));
  QTest::mousePress(graph(), Qt::RightButton, {}, at(70, A4));
  QTest::mouseRelease(graph(), Qt::RightButton, {}, at(70, A4));
  EXPECT_FALSE(window_->canvas().selection_rectangle_active);
  release(at(70, A4));
  for (int frame = 45; frame < 75; ++frame) EXPECT_EQ(session.drawing[frame][A4], 0) << frame;
  EXPECT_EQ(window_->canvas().screen.pixel(60, (75 - A4) * session.view.row_height_px), window_->canvas().graph.pixel(60, (75 - A4) * session.view.row_height_px));
}

// The clipboard tool puts the levels of the rectangle on the clipboard, the same text for a drag in
// either direction; a drag wholly beyond the end of the file leaves the clipboard alone.
TEST_F(DrawingWindows, ClipboardToolCopiesTheLevelsOfTheRectangle) {
  open();
  tools().clipboard_button()->click();
  const std::string expected = *clipboard_text(session, 100, 110, 30, 40);
  struct Case {
    QPoint from, to;
  };
  const Case cases[] = {{at(100, 40), at(110, 30)}, {at(110, 30), at(100, 40)}};
  for (const Case& c : cases) {
    QGuiApplication::clipboard()->setText("before");
    drag(c.from, c.to);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), expected);
  }
  QGuiApplication::clipboard()->setText("before");
  drag(at(400, 40), at(420, 30));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("before"));
}

// Clicked notes play on channel 0: a plain click its own row until release, Ctrl-clicks build a
// chord that the next click plays together.
TEST_F(DrawingWindows, ClickedNotesAndCtrlChordsPlayOnChannelZero) {
  open();
  open_midi(session, &midi_);
  midi_.messages.clear();
  using Messages = std::vector<std::uint32_t>;
  auto on = [](int column) { return pack_short_message(0x90, column + 33, 127); };
  auto off = [](int column) { return pack_short_message(0x80, column + 33, 0); };

  press(at(10, A4));
  EXPECT_EQ(midi_.messages, (Messages{on(A4)}));
  release(at(10, A4));
  EXPECT_EQ(midi_.messages, (Messages{on(A4), off(A4)}));
  EXPECT_EQ(session.midi.clicked_notes[A4], 0);

  midi_.messages.clear();
  for (int column : {40, 45, 50}) click(at(10, column), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_EQ(session.midi.clicked_notes[40] + session.midi.clicked_notes[45] + session.midi.clicked_notes[50], 3);
  EXPECT_EQ(midi_.messages, (Messages{on(40), off(40), on(40), on(45), off(40), off(45), on(40), on(45),
                                      on(50), off(40), off(45), off(50)}));
  midi_.messages.clear();
  click(at(10, A4));
  EXPECT_EQ(midi_.messages, (Messages{on(A4), off(A4)}));

  // The line tool plays nothing.
  tools().line_draw_button()->click();
  midi_.messages.clear();
  click(at(10, A4));
  EXPECT_TRUE(midi_.messages.empty());
}

// The band of controls under the graph belongs to the window: a click on its background reaches the
// graph's mouse handling as a click below the graph, which plays nothing and ends the clicked notes
// still sounding.
TEST_F(DrawingWindows, AClickOnTheControlBandsBackgroundEndsTheSoundingClickedNotes) {
  open();
  open_midi(session, &midi_);
  session.midi.clicked_notes[A4] = 1;
  session.midi.sounding[0][0] = A4;
  midi_.messages.clear();
  QWidget* band = &f().transport_bar();
  const QPoint background(200, 2);  // right of PAUSE, above the step buttons' row
  ASSERT_EQ(band->childAt(background), nullptr);
  QTest::mousePress(band, Qt::LeftButton, {}, background);
  EXPECT_TRUE(midi_.messages.empty()) << "a press below the graph plays nothing";
  QTest::mouseRelease(band, Qt::LeftButton, {}, background);
  EXPECT_EQ(midi_.messages, (std::vector<std::uint32_t>{pack_short_message(0x80, A4 + 33, 0)}));
  EXPECT_EQ(session.midi.sounding[0][0], 0);
}

// --- Drawing file --------------------------------------------------------------------------------

// A drawing made with the mouse and saved with the Save button comes back, with the instrument
// setup, when the WAV file is opened again.
TEST_F(DrawingWindows, SavingAndReopeningTheWavFileRestoresTheDrawingAndInstruments) {
  const std::string wav = open(300);
  tools().pen_draw_button()->click();
  choose_cell(9);
  drag(at(50, A4), at(80, A4));
  tools().line_draw_button()->click();
  click(at(120, A4));
  session.midi.program[3] = 40;
  session.midi.velocity[3] = 100;
  tools().save_drawing_button()->click();
  EXPECT_TRUE(dialogs_.messages.empty());
  const std::string sdw = recordings_.file("song.sdw");
  ASSERT_TRUE(fs::exists(sdw));
  EXPECT_EQ(fs::file_size(sdw), 64u + 76u * 300u);

  open(100, "other.wav");
  EXPECT_EQ(session.drawing[60][A4], 0);
  session.midi.program[3] = 0;
  session.midi.velocity[3] = 127;

  open_midi(session, &midi_);
  midi_.messages.clear();
  f().open_file(wav);
  for (int frame = 40; frame < 90; ++frame)
    EXPECT_EQ(session.drawing[frame][A4], frame >= 50 && frame <= 80 ? RedCode : 0);
  EXPECT_EQ(session.drawing[120][0], RedCode);
  EXPECT_EQ(session.midi.program[3], 40);
  EXPECT_EQ(session.midi.velocity[3], 100);
  EXPECT_NE(std::find(midi_.messages.begin(), midi_.messages.end(), pack_short_message(0xC3, 40)),
            midi_.messages.end());
  EXPECT_EQ(window_->canvas().screen.pixel(60, at(60, A4).y()), Red);
  EXPECT_TRUE(dialogs_.messages.empty());
}

TEST_F(DrawingWindows, LoadButtonReportsAMissingOrUnfittingDrawingAndTheButtonsDoNothingWithoutAFile) {
  // No file open: nothing happens, nothing is shown.
  tools().save_drawing_button()->click();
  tools().load_drawing_button()->click();
  EXPECT_TRUE(dialogs_.messages.empty());

  const std::string wav = open(300);
  const std::string sdw = recordings_.file("song.sdw");
  tools().load_drawing_button()->click();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0], sdw + "  が見つかりません");

  // A drawing of another length is refused and the layer stays as it is.
  {
    std::string bytes(64 + 76 * 10, '\0');
    bytes[0] = 10;
    std::ofstream(sdw, std::ios::binary) << bytes;
  }
  session.drawing[5][A4] = 3;
  tools().load_drawing_button()->click();
  ASSERT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(dialogs_.messages[1], sdw + "  が読めません");
  EXPECT_EQ(session.drawing[5][A4], 3);
  // Opening the WAV file does not report it, and starts with an empty drawing.
  f().open_file(wav);
  EXPECT_EQ(dialogs_.messages.size(), 2u);
  EXPECT_EQ(session.drawing[5][A4], 0);
}

}  // namespace
}  // namespace sonarod::viewer
