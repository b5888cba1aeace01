// The converter window, driven offscreen with dialogs that give prepared answers.
#include "converter/ui/converter_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <filesystem>
#include <fstream>

#include "common/ui/colour_grid.h"
#include "converter/core/conversion.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;

// Gives each test its own scratch folder, scripted dialogs and window. A test lays out the answers
// in dialogs_, drives window_ through its controls, actions or convert(), then reads back the
// requests and messages the dialogs recorded.
class ConverterWindow : public ::testing::Test {
 protected:
  ConverterWindow() {
    // The raw pointer has to be taken before the move, because the local unique_ptr is null
    // afterwards. The window holds the dialogs from then on, and the tests reach them through
    // dialogs_.
    auto dialogs = std::make_unique<sonarod::platform::ScriptedDialogs>();
    dialogs_ = dialogs.get();
    window_ = std::make_unique<sonarod::converter::ConverterWindow>(std::move(dialogs));
  }

  // The filters of the open dialogs shown so far.
  std::vector<std::string> open_filters() const {
    std::vector<std::string> filters;
    for (const sonarod::platform::OpenFileRequest& request : dialogs_->open_requests)
      filters.push_back(request.filter);
    return filters;
  }

  // The seven controls that are enabled in metre mode and disabled in free time. The time base box
  // is left out because it stays enabled in both modes.
  std::vector<QWidget*> metre_controls() const {
    return {window_->denominator_box(),    window_->line_unit_box(),  window_->rhythm_colour_grid(),
            window_->tempo_colour_grid(),  window_->numerator_spin(), window_->quantize_spin(),
            window_->tempo_changes_check()};
  }

  // Declared first and so destroyed last: the folder outlives the window that reads and writes
  // files in it.
  test_support::ScratchFolder folder_;
  // Not owned here; valid as long as window_ lives.
  sonarod::platform::ScriptedDialogs* dialogs_;
  std::unique_ptr<sonarod::converter::ConverterWindow> window_;
};

TEST_F(ConverterWindow, StartsInFreeTimeWith480AndFourFour) {
  EXPECT_EQ(window_->windowTitle(), "sdw2mid");
  EXPECT_EQ(window_->size(), QSize(455, 499));
  EXPECT_TRUE(window_->free_time_button()->isChecked());
  EXPECT_FALSE(window_->metre_lines_button()->isChecked());
  EXPECT_EQ(window_->free_time_button()->text(), QString::fromUtf8("拍子を無視する"));
  EXPECT_EQ(window_->metre_lines_button()->text(), QString::fromUtf8("拍子の情報を縦線で与える"));
  EXPECT_EQ(window_->time_base_box()->currentText(), "480");
  EXPECT_EQ(window_->time_base_box()->count(), 4);
  EXPECT_EQ(window_->denominator_box()->currentText(), "4");
  EXPECT_EQ(window_->numerator_spin()->value(), 4);
  EXPECT_FALSE(window_->numerator_spin()->typing_allowed());
  EXPECT_EQ(window_->line_unit_box()->currentText(), QString::fromUtf8("１小節"));
  // Rounding to a multiple of 1 leaves a tick where it is, so the start value means no quantising.
  EXPECT_EQ(window_->quantize_spin()->value(), 1);
  EXPECT_EQ(window_->quantize_spin()->minimum(), 1);
  EXPECT_EQ(window_->quantize_spin()->maximum(), 960);
  EXPECT_TRUE(window_->quantize_spin()->typing_allowed());
  EXPECT_FALSE(window_->tempo_changes_check()->isChecked());
  // The grids count cells from 0 while drawings count colour codes from 1, so index 0 stands for
  // code 1.
  EXPECT_EQ(window_->rhythm_colour_grid()->foreground_index(), 0);
  EXPECT_EQ(window_->tempo_colour_grid()->foreground_index(), 0);
  for (QComboBox* box : {window_->time_base_box(), window_->denominator_box(), window_->line_unit_box()}) {
    EXPECT_FALSE(box->isEditable()) << "only the items can be chosen";
  }
  // Free time is the start mode, so the metre controls have to be disabled before anything is
  // clicked.
  for (QWidget* control : metre_controls()) EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(window_->time_base_box()->isEnabled());
  EXPECT_EQ(window_->open_action()->text(), QString::fromUtf8("開く (&O)"));
  EXPECT_EQ(window_->tempo_colour_label()->text(), QString::fromUtf8("色の縦線を境にテンポを変更する"));
}

// Goes through both radio buttons in turn, so that the controls are shown to follow the mode in
// each direction and not just at the start.
TEST_F(ConverterWindow, MetreModeEnablesItsSevenControls) {
  window_->metre_lines_button()->click();
  for (QWidget* control : metre_controls()) EXPECT_TRUE(control->isEnabled());
  window_->free_time_button()->click();
  for (QWidget* control : metre_controls()) EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(window_->time_base_box()->isEnabled());
  EXPECT_TRUE(window_->denominator_label()->isEnabled()) << "the labels are not touched";
}

// A drawing that keeps the metre of its lines (a beat draft's) converts with it when the window is
// still at its start choices, and the window shows it; choices the user made are kept.
TEST_F(ConverterWindow, AWindowAtItsStartChoicesTakesTheMetreTheDrawingKeeps) {
  const std::string input = folder_.file("drafted.sdw");
  // Three lines of one colour, 30 frames apart, make two beats once the metre below is read with
  // them.
  std::vector<std::uint8_t> bytes = DrawingBuilder(100).line(10, 5).line(40, 5).line(70, 5).file_bytes();
  // The builder leaves these header bytes zero, right after the four bytes of the frame count. The
  // denominator is stored as a power of two: 2 gives 4.
  bytes[4] = 3, bytes[5] = 2, bytes[6] = 0, bytes[7] = 5;  // 3/4, one line a beat, colour 5
  DrawingBuilder::write_bytes(input, bytes);
  // The answers must be in place before convert(), which asks both dialogs before it returns.
  dialogs_->open_answers = {input};
  dialogs_->save_answers = {folder_.file("drafted.mid")};
  window_->convert();
  EXPECT_EQ(dialogs_->messages, (std::vector<std::string>{"出力しました: " + folder_.file("drafted.mid")}));
  EXPECT_TRUE(window_->metre_lines_button()->isChecked());
  EXPECT_EQ(window_->numerator_spin()->value(), 3);
  EXPECT_EQ(window_->denominator_box()->currentText(), "4");
  EXPECT_EQ(window_->line_unit_box()->currentIndex(), 0) << "one line a beat";
  // Colour code 5 of the header is cell 4 of the grid.
  EXPECT_EQ(window_->rhythm_colour_grid()->foreground_index(), 4);

  // Chosen by the user: free time again, another time base; the drawing's metre does not override.
  window_->free_time_button()->click();
  window_->time_base_box()->setCurrentIndex(0);
  dialogs_->open_answers = {input};
  dialogs_->save_answers = {folder_.file("free.mid")};
  window_->convert();
  // Had the drawing's metre been taken a second time, the metre button would be checked here
  // instead.
  EXPECT_TRUE(window_->free_time_button()->isChecked());
}

TEST_F(ConverterWindow, OpenConvertsWithTheChosenOptions) {
  const std::string input = folder_.file("song.sdw");
  DrawingBuilder(100).line(10, 4).line(60, 4).mark(36, 10, 30, 1).write(input);
  window_->metre_lines_button()->click();
  // The last of the four time bases, 960, which the header bytes checked below confirm.
  window_->time_base_box()->setCurrentIndex(3);
  window_->rhythm_colour_grid()->set_foreground_index(3);  // colour code 4
  // Index 3 selects the denominator 8, which the file stores as the power 3.
  window_->denominator_box()->setCurrentIndex(3);
  window_->numerator_spin()->setValue(6);  // 6/8
  dialogs_->open_answers = {input};
  dialogs_->save_answers = {folder_.file("chosen.mid")};
  window_->open_action()->trigger();

  ASSERT_EQ(open_filters(), (std::vector<std::string>{"sdwファイル (*.sdw)|*.sdw"}));
  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_EQ(dialogs_->save_requests[0].filter,
            "midファイル (*.mid)|*.mid|MusicXMLファイル (*.musicxml)|*.musicxml|圧縮MusicXMLファイル (*.mxl)|*.mxl");
  // The proposal is the drawing's own path with its extension changed to .mid.
  EXPECT_EQ(dialogs_->save_requests[0].proposed_path, folder_.file("song.mid"));
  EXPECT_EQ(dialogs_->messages, (std::vector<std::string>{"出力しました: " + folder_.file("chosen.mid")}));

  std::ifstream file(folder_.file("chosen.mid"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The signature checked below ends at byte 14 + 8 + 7 + 1 + 7 = 37, which is the same as 14 + 8
  // + 15. A shorter file stops the test here, before anything is read past the end.
  ASSERT_GT(bytes.size(), 14u + 8u + 15u);
  // The division is stored high byte first: 0x03C0 is 3 * 256 + 192 = 960.
  EXPECT_EQ(bytes[12], 0x03);
  EXPECT_EQ(bytes[13], 0xC0) << "time base 960";
  // A time signature event: after the length 04 come the numerator 6 and the power 3, for 2^3 = 8.
  const std::vector<std::uint8_t> signature = {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08};
  // Skips the 14 bytes of the header chunk, the 8 of the track's chunk header, 7 bytes of events
  // and the one-byte delta time before the signature.
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin() + 14 + 8 + 7 + 1))
      << "6/8 in track 0";
}

TEST_F(ConverterWindow, AScoreNameWritesTheScore) {
  const std::string input = folder_.file("song.sdw");
  DrawingBuilder(100).mark(36, 10, 30, 1).write(input);
  // The extension picks the format, and the upper-case name shows that its case does not matter.
  for (const std::string name : {"chosen.musicxml", "chosen.MXL"}) {
    dialogs_->open_answers = {input};
    dialogs_->save_answers = {folder_.file(name)};
    window_->open_action()->trigger();
    std::ifstream file(folder_.file(name), std::ios::binary);
    // Four zero bytes to start with, so a missing or empty file matches neither expected head.
    std::string head(4, '\0');
    file.read(head.data(), 4);
    // A compressed score is a zip archive and starts with PK; a plain one starts with its XML
    // declaration.
    EXPECT_EQ(head, name.ends_with(".MXL") ? std::string("PK\x03\x04", 4) : "<?xm") << name;
  }
  EXPECT_EQ(dialogs_->messages, (std::vector<std::string>{"出力しました: " + folder_.file("chosen.musicxml"),
                                                         "出力しました: " + folder_.file("chosen.MXL")}));
}

// Marks after the last rhythm line are not in the file; the message after writing says how many.
TEST_F(ConverterWindow, TheMessageSaysHowManyMarksWereLeftOut) {
  const std::string input = folder_.file("song.sdw");
  // With rhythm lines at 10 and 60, the mark on 20 to 30 is heard, while those on 70 to 80 and on
  // 0 to 5 lie outside, one after and one before: two are left out.
  DrawingBuilder(100).line(10, 1).line(60, 1).mark(36, 20, 30, 1).mark(40, 70, 80, 1).mark(41, 0, 5, 2).write(input);
  window_->metre_lines_button()->click();
  dialogs_->open_answers = {input};
  dialogs_->save_answers = {folder_.file("song.mid")};
  window_->open_action()->trigger();
  // The path and the count share one message, so the user has a single box to close.
  ASSERT_EQ(dialogs_->messages.size(), 1u);
  EXPECT_EQ(dialogs_->messages[0], "出力しました: " + folder_.file("song.mid") + "\n" +
                                       sonarod::converter::left_out_message(2));
  EXPECT_TRUE(std::filesystem::exists(folder_.file("song.mid")));
}

// Started from the file manager on a drawing (`sdw2mid --window FILE`), the open dialog starts on
// that drawing; otherwise in the platform's default folder.
TEST_F(ConverterWindow, TheOpenDialogStartsOnTheFileTheProgramWasStartedOn) {
  // An empty answer stands for a cancelled dialog; there is one for each of the two triggers.
  dialogs_->open_answers = {std::nullopt, std::nullopt};
  window_->open_action()->trigger();
  window_->set_start_file(folder_.file("song.sdw"));
  window_->open_action()->trigger();
  ASSERT_EQ(dialogs_->open_requests.size(), 2u);
  EXPECT_EQ(dialogs_->open_requests[0].initial_folder, "");
  // The whole path of the drawing is passed on, not just its folder.
  EXPECT_EQ(dialogs_->open_requests[1].initial_folder, folder_.file("song.sdw"));
  EXPECT_TRUE(dialogs_->save_requests.empty()) << "cancelled: nothing more asked";
}

TEST_F(ConverterWindow, OpenReportsEachFailure) {
  const std::string one_line = folder_.file("one.sdw");
  // The lines differ in colour, so with the rhythm colour at code 1 just the line at frame 10
  // counts.
  DrawingBuilder(100).line(10, 1).line(20, 2).write(one_line);
  const std::vector<std::uint8_t> bytes = DrawingBuilder(10).file_bytes();
  // Keeps the 64-byte header, which still promises 10 frames, and 36 bytes of row data.
  DrawingBuilder::write_bytes(folder_.file("short.sdw"), {bytes.begin(), bytes.begin() + 100});

  // The two answers are used in order, one by each convert() below.
  dialogs_->open_answers = {folder_.file("missing.sdw"), folder_.file("short.sdw")};
  window_->convert();
  window_->convert();
  // Free time needs no rhythm lines, so the mode must change before this drawing can be refused
  // for having too few.
  window_->metre_lines_button()->click();
  dialogs_->open_answers = {one_line};
  window_->convert();
  EXPECT_EQ(dialogs_->messages,
            (std::vector<std::string>{"ファイルが見つかりません", "ファイルが正常に読めません",
                                      "リズムを示す縦線が２本未満です"}));
  EXPECT_TRUE(dialogs_->save_requests.empty()) << "no save dialog after a refused drawing";

  // With tempo changes on, the line of the tempo colour is the second rhythm line.
  window_->tempo_changes_check()->setChecked(true);
  // Index 1 is colour code 2, the colour of the line at frame 20.
  window_->tempo_colour_grid()->set_foreground_index(1);
  dialogs_->open_answers = {one_line};
  // The folder in this path does not exist, so the conversion gets as far as the write and fails
  // there.
  dialogs_->save_answers = {folder_.file("no-folder/one.mid")};
  window_->convert();
  EXPECT_EQ(dialogs_->messages.back(), "ファイルの出力に失敗しました");
  EXPECT_FALSE(std::filesystem::exists(folder_.file("no-folder/one.mid")));

  // Cancelling either dialog ends the command quietly.
  const std::size_t shown = dialogs_->messages.size();
  dialogs_->open_answers = {std::nullopt};
  window_->convert();
  dialogs_->open_answers = {one_line};
  dialogs_->save_answers = {std::nullopt};
  window_->convert();
  EXPECT_EQ(dialogs_->messages.size(), shown);
  // Just the two drawings written at the top remain: neither the failed write nor the cancelled
  // dialogs left a file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2);
}

// Choosing the drawing itself in the save dialog wrote the MIDI file over it.
TEST_F(ConverterWindow, NeverWritesOverTheDrawingItRead) {
  const std::string drawing = folder_.file("song.sdw");
  DrawingBuilder(20).mark(40, 1, 5, 4).write(drawing);
  // Taken before the conversion, to compare with the file afterwards.
  const auto size = std::filesystem::file_size(drawing);
  dialogs_->open_answers = {drawing};
  dialogs_->save_answers = {drawing};
  window_->convert();
  EXPECT_EQ(dialogs_->messages, std::vector<std::string>{"ファイルの出力に失敗しました"});
  EXPECT_EQ(std::filesystem::file_size(drawing), size);
  std::ifstream file(drawing, std::ios::binary);
  char head[4] = {};
  file.read(head, 4);
  // MThd opens every MIDI file, so this catches an overwrite even if the sizes happened to agree.
  EXPECT_NE(std::string(head, 4), "MThd");
}

TEST_F(ConverterWindow, AboutNamesProgramAndVersionFirst) {
  window_->about_action()->trigger();
  ASSERT_EQ(dialogs_->information_boxes.size(), 1u);
  // Searching backwards from position 0 can match at the very start and nowhere else, so this
  // tests a prefix.
  EXPECT_EQ(dialogs_->information_boxes[0].text.rfind("sdw2mid  Ver.0.90", 0), 0u);
  EXPECT_NE(dialogs_->information_boxes[0].text.find("\n\n"), std::string::npos);
}

TEST_F(ConverterWindow, ExitClosesTheWindow) {
  // A window that was not shown is not visible either, so it must be shown first for the last
  // check to mean anything.
  window_->show();
  ASSERT_TRUE(window_->isVisible());
  window_->exit_action()->trigger();
  EXPECT_FALSE(window_->isVisible());
}

}  // namespace

// The tests need their own main because a QApplication must exist before the fixture builds its
// first widget. The platform variable has to be set before that, as Qt reads it while constructing
// the application; a value already set by the caller is kept.
int main(int argc, char** argv) {
  // The window is driven offscreen, also when the tests are listed at build time.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  // The application object is still alive here, so it outlasts the windows of all the tests.
  return RUN_ALL_TESTS();
}
