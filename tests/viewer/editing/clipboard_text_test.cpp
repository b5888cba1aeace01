#include "viewer/editing/clipboard_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "tests/viewer/editing/drawing_fixture.h"
#include "viewer/editing/editing.h"
#include "viewer/session/session.h"

namespace sonarod::viewer {
namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
    ++count;
  return count;
}

std::string line_of(const std::string& text, int index) {
  std::size_t from = 0;
  for (int i = 0; i < index; ++i) from = text.find("\r\n", from) + 2;
  return text.substr(from, text.find("\r\n", from) + 2 - from);
}

class ClipboardText : public drawing_test::DrawingModel {
 protected:
  void SetUp() override {
    DrawingModel::SetUp();
    open_file_of(1000);
  }
};

TEST(ClipboardNumbers, LevelsWithTwoDecimalsAndTimesInShortestForm) {
  struct LevelCase {
    float level;
    const char* text;
  };
  const LevelCase levels[] = {
      {-12.345f, "-12.35"}, {-100.0f, "-100.00"}, {0.0f, "0.00"},        {-0.0f, "0.00"},
      {-0.004f, "0.00"},    {-0.006f, "-0.01"},   {-59.996f, "-60.00"},  {-0.125f, "-0.12"},
      {-0.375f, "-0.38"},   {-7.0f, "-7.00"},     {-150.25f, "-150.25"},
  };
  for (const LevelCase& c : levels) EXPECT_EQ(clipboard_level(c.level), c.text) << c.level;
  EXPECT_EQ(clipboard_level(-12.345f, ','), "-12,35");

  struct TimeCase {
    int frame;
    const char* text;
  };
  const TimeCase times[] = {{0, "0"}, {1, "0.02"}, {3, "0.06"}, {50, "1"}, {149, "2.98"}, {57999, "1159.98"}};
  for (const TimeCase& c : times) EXPECT_EQ(clipboard_seconds(c.frame * 0.02), c.text) << c.frame;
  EXPECT_EQ(clipboard_seconds(149 * 0.02, ','), "2,98");
}

TEST_F(ClipboardText, ASingleClickCopiesOneLevel) {
  session.recording.levels[100][36] = -12.345f;  // A4, note 69
  const DragSpan click = drag_span(session, 100, 100, 39 * 8 + 3, 39 * 8 + 3, 0, 1, 8);
  EXPECT_EQ(clipboard_text(session, click.first, click.last, click.low, click.high),
            std::optional<std::string>("Time\t2\t2\r\nNote\t69\t69\r\n-12.35\t\r\n"));
}

TEST_F(ClipboardText, ARectangleGivesOneLineAFrameFromTheLowestNoteUp) {
  // Notes 60..72 are columns 27..39; every level falls by 0.25 dB a semitone and 1 dB a frame.
  for (int f = 100; f <= 149; ++f) {
    for (int c = 27; c <= 39; ++c) session.recording.levels[f][c] = -float(f - 100) - 0.25f * float(c - 27);
  }
  const std::optional<std::string> text = clipboard_text(session, 100, 149, 27, 39);
  ASSERT_TRUE(text);
  EXPECT_EQ(line_of(*text, 0), "Time\t2\t2.98\r\n");
  EXPECT_EQ(line_of(*text, 1), "Note\t60\t72\r\n");
  EXPECT_EQ(line_of(*text, 2),
            "0.00\t-0.25\t-0.50\t-0.75\t-1.00\t-1.25\t-1.50\t-1.75\t-2.00\t-2.25\t-2.50\t-2.75\t-3.00\t\r\n");
  EXPECT_EQ(line_of(*text, 51),
            "-49.00\t-49.25\t-49.50\t-49.75\t-50.00\t-50.25\t-50.50\t-50.75\t-51.00\t-51.25\t-51.50\t-51."
            "75\t-52.00\t\r\n");
  EXPECT_EQ(count_of(*text, "\r\n"), 52u);
  EXPECT_EQ(count_of(*text, "\t"), 4u + 50u * 13u);
  EXPECT_EQ(text->substr(text->size() - 2), "\r\n");

  // The same rectangle dragged from its bottom right to its top left: frames 100..149 are pixels
  // 100..149, notes 60 and 72 the graph rows 48 and 36 of 6 pixels.
  const DragSpan reversed = drag_span(session, 149, 100, 48 * 6 + 5, 36 * 6, 0, 1, 6);
  EXPECT_EQ(clipboard_text(session, reversed.first, reversed.last, reversed.low, reversed.high), text);
}

TEST_F(ClipboardText, ADragPastTheEndStopsAtTheLastFrame) {
  open_file_of(120);
  const DragSpan span = drag_span(session, 100, 400, 60, 60, 0, 1, 6);
  const std::optional<std::string> text = clipboard_text(session, span.first, span.last, span.low, span.high);
  ASSERT_TRUE(text);
  EXPECT_EQ(line_of(*text, 0), "Time\t2\t2.38\r\n");
  EXPECT_EQ(count_of(*text, "\r\n"), 2u + 20u);
  EXPECT_EQ(line_of(*text, 21), "-100.00\t\r\n");

  // Wholly beyond the end: nothing, the clipboard keeps what it holds.
  const DragSpan beyond = drag_span(session, 130, 400, 60, 60, 0, 1, 6);
  EXPECT_FALSE(clipboard_text(session, beyond.first, beyond.last, beyond.low, beyond.high).has_value());
}

TEST_F(ClipboardText, TheLegendStripGivesEmptyFrameLines) {
  // Rows of 4 pixels: the note rows end at pixel line 295; 298 is the legend strip (column 1).
  const DragSpan span = drag_span(session, 10, 12, 298, 298, 0, 1, 4);
  EXPECT_EQ(clipboard_text(session, span.first, span.last, span.low, span.high),
            std::optional<std::string>("Time\t0.2\t0.24\r\nNote\t35\t34\r\n\r\n\r\n\r\n"));
}

TEST_F(ClipboardText, TheTextIsCutAfterTheLineThatPassesFiftyThousandCharacters) {
  // Every note at 0 dB. Notes 35..39: every frame line is five times "0.00\t" and CR LF, 27
  // characters. Frames 0..1850: "Time\t0\t37\r\n" (11) and "Note\t35\t39\r\n" (12), then 1851 lines: exactly
  // 23 + 1851 × 27 = 50000 characters, which is not over the limit.
  open_file_of(3000);
  for (int f = 0; f < 3000; ++f)
    std::fill(&session.recording.levels[f][2], &session.recording.levels[f][76], 0.0f);
  const std::optional<std::string> full = clipboard_text(session, 0, 1850, 2, 6);
  ASSERT_TRUE(full);
  EXPECT_EQ(full->size(), 50000u);
  EXPECT_EQ(count_of(*full, "quit"), 0u);

  // One frame more: "Time\t0\t37.02\r\n" (14) makes the 1851st line end at 50003, so the marker
  // follows it directly and frame 1851 is left out.
  const std::optional<std::string> cut = clipboard_text(session, 0, 1851, 2, 6);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 50003u + 17u);
  EXPECT_EQ(cut->substr(cut->size() - 19), "\r\nquit - 50kB Over!");
  EXPECT_EQ(count_of(*cut, "\r\n"), 2u + 1851u);

  // A large rectangle ends the same way long before its last frame.
  const std::optional<std::string> large = clipboard_text(session, 0, 2999, 2, 75);
  ASSERT_TRUE(large);
  // 74 levels of "0.00\t" and CR LF are 372 characters; the header "Time\t0\t59.98\r\n" and
  // "Note\t35\t108\r\n" 27; 27 + 134 × 372 = 49875, 27 + 135 × 372 = 50247.
  EXPECT_EQ(large->size(), 50247u + 17u);
  EXPECT_EQ(count_of(*large, "\r\n"), 2u + 135u);
}

}  // namespace
}  // namespace sonarod::viewer
