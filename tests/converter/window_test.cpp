// The converter window, driven offscreen with dialogs that give prepared answers.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <deque>
#include <filesystem>
#include <fstream>

#include "converter/colour_grid.h"
#include "converter/conversion.h"
#include "converter/sdw2mid_p.h"
#include "tests/converter/drawing_builder.h"
#include "tests/support/scratch_folder.h"

namespace {

using converter_test::DrawingBuilder;

// Answers are used up front first, one per dialog, and each request is recorded. An empty queue
// gives nullopt, the same as cancelling, so a test that forgets to queue an answer sees a
// cancelled dialog instead of a hang.
struct FakeDialogs : sonarod::converter::Dialogs {
  std::deque<std::optional<std::string>> open_answers;
  std::deque<std::optional<std::string>> save_answers;
  std::vector<std::string> open_filters;
  std::vector<std::pair<std::string, std::string>> save_requests;  // filter, proposed name
  std::vector<std::string> messages;
  std::vector<std::string> information;

  std::optional<std::string> open_file_name(const std::string& filter) override {
    open_filters.push_back(filter);
    return next(open_answers);
  }
  std::optional<std::string> save_file_name(const std::string& filter, const std::string& proposed) override {
    save_requests.emplace_back(filter, proposed);
    return next(save_answers);
  }
  void show_message(const std::string& text) override { messages.push_back(text); }
  void show_information(const std::string& text) override { information.push_back(text); }

  // The answer is copied before pop_front, because front() returns a reference into the deque that
  // the pop would leave dangling.
  static std::optional<std::string> next(std::deque<std::optional<std::string>>& answers) {
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

class ConverterWindow : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, since the unique_ptr is empty afterwards. Tests
  // queue answers and read records through it while the window holds the dialogs.
  ConverterWindow() {
    auto dialogs = std::make_unique<FakeDialogs>();
    dialogs_ = dialogs.get();
    form_ = std::make_unique<sonarod::converter::TForm1>(std::move(dialogs));
  }

  // The controls that only metre mode enables. TimeBaseComboBox is left out because it stays
  // usable in both modes.
  std::vector<QWidget*> metre_controls() const {
    return {form_->RhythmComboBox1, form_->RhythmComboBox2, form_->ColorGrid1, form_->ColorGrid2,
            form_->SpinEdit1,       form_->QuantizeSpinEdit, form_->CheckBox1};
  }

  test_support::ScratchFolder folder_;
  FakeDialogs* dialogs_;
  // Declared last, so the window is destroyed before the scratch folder it may have used.
  std::unique_ptr<sonarod::converter::TForm1> form_;
};

TEST_F(ConverterWindow, StartsInFreeTimeWith480AndFourFour) {
  EXPECT_EQ(form_->windowTitle(), "sdw2mid");
  EXPECT_EQ(form_->size(), QSize(455, 499));
  EXPECT_TRUE(form_->RhythmButton1->isChecked());
  EXPECT_FALSE(form_->RhythmButton2->isChecked());
  EXPECT_EQ(form_->RhythmButton1->text(), QString::fromUtf8("拍子を無視する"));
  EXPECT_EQ(form_->RhythmButton2->text(), QString::fromUtf8("拍子の情報を縦線で与える"));
  EXPECT_EQ(form_->TimeBaseComboBox->currentText(), "480");
  EXPECT_EQ(form_->TimeBaseComboBox->count(), 4);
  EXPECT_EQ(form_->RhythmComboBox1->currentText(), "4");
  EXPECT_EQ(form_->SpinEdit1->value(), 4);
  EXPECT_FALSE(form_->SpinEdit1->typingAllowed());
  // The digit is the full-width one, so an ASCII "1" would not match.
  EXPECT_EQ(form_->RhythmComboBox2->currentText(), QString::fromUtf8("１小節"));
  EXPECT_EQ(form_->QuantizeSpinEdit->value(), 1);
  EXPECT_EQ(form_->QuantizeSpinEdit->minimum(), 1);
  EXPECT_EQ(form_->QuantizeSpinEdit->maximum(), 960);
  EXPECT_TRUE(form_->QuantizeSpinEdit->typingAllowed());
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  // Grid indices start at 0 while colour codes start at 1, so index 0 is colour code 1.
  EXPECT_EQ(form_->ColorGrid1->ForegroundIndex(), 0);
  EXPECT_EQ(form_->ColorGrid2->ForegroundIndex(), 0);
  for (QComboBox* box : {form_->TimeBaseComboBox, form_->RhythmComboBox1, form_->RhythmComboBox2}) {
    EXPECT_FALSE(box->isEditable()) << "only the items can be chosen";
  }
  for (QWidget* control : metre_controls()) EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(form_->TimeBaseComboBox->isEnabled());
  EXPECT_EQ(form_->Open1->text(), QString::fromUtf8("開く (&O)"));
  EXPECT_EQ(form_->Label6->text(), QString::fromUtf8("色の縦線を境にテンポを変更する"));
}

TEST_F(ConverterWindow, MetreModeEnablesItsSevenControls) {
  form_->RhythmButton2->click();
  for (QWidget* control : metre_controls()) EXPECT_TRUE(control->isEnabled());
  form_->RhythmButton1->click();
  for (QWidget* control : metre_controls()) EXPECT_FALSE(control->isEnabled());
  EXPECT_TRUE(form_->TimeBaseComboBox->isEnabled());
  EXPECT_TRUE(form_->Label2->isEnabled()) << "the labels are not touched";
}

// Runs the whole command once with no setting left to chance: two lines in the rhythm colour
// satisfy the minimum, and the result is checked in the saved bytes.
TEST_F(ConverterWindow, OpenConvertsWithTheChosenOptions) {
  const std::string input = folder_.file("song.sdw");
  DrawingBuilder(100).line(10, 4).line(60, 4).mark(36, 10, 30, 1).write(input);
  form_->RhythmButton2->click();
  // Index 3 is the last of the four time bases, 960.
  form_->TimeBaseComboBox->setCurrentIndex(3);
  form_->ColorGrid1->setForegroundIndex(3);  // colour code 4
  // Index 3 selects the denominator 8, which the signature below stores as the power 3 (2^3 = 8).
  form_->RhythmComboBox1->setCurrentIndex(3);
  form_->SpinEdit1->setValue(6);  // 6/8
  dialogs_->open_answers = {input};
  dialogs_->save_answers = {folder_.file("chosen.mid")};
  form_->Open1->trigger();

  ASSERT_EQ(dialogs_->open_filters, (std::vector<std::string>{"sdwファイル (*.sdw)|*.sdw"}));
  ASSERT_EQ(dialogs_->save_requests.size(), 1u);
  EXPECT_EQ(dialogs_->save_requests[0].first, "midファイル (*.mid)|*.mid");
  // The proposed name is the input's path with its extension changed to .mid; the file is then
  // written under the name the dialog returned, not this one.
  EXPECT_EQ(dialogs_->save_requests[0].second, folder_.file("song.mid"));
  EXPECT_EQ(dialogs_->messages, (std::vector<std::string>{"出力しました"}));

  std::ifstream file(folder_.file("chosen.mid"), std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // 14 bytes of file header, 8 of track header and 15 up to the end of the signature. This must be
  // an ASSERT, as the indexing and std::equal below would otherwise read past the vector.
  ASSERT_GT(bytes.size(), 14u + 8u + 15u);
  // The division is big-endian: 0x03C0 = 3 * 256 + 192 = 960.
  EXPECT_EQ(bytes[12], 0x03);
  EXPECT_EQ(bytes[13], 0xC0) << "time base 960";
  // A MIDI time signature event: FF 58, length 4, numerator 6, denominator power 3, 24 clocks per
  // metronome click, 8 thirty-second notes per quarter.
  const std::vector<std::uint8_t> signature = {0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08};
  EXPECT_TRUE(std::equal(signature.begin(), signature.end(), bytes.begin() + 14 + 8 + 7 + 1)) << "6/8 in track 0";
}

TEST_F(ConverterWindow, OpenReportsEachFailure) {
  const std::string one_line = folder_.file("one.sdw");
  // Two lines of different colours: with rhythm colour 1 only the first one counts, which is one
  // too few.
  DrawingBuilder(100).line(10, 1).line(20, 2).write(one_line);
  const std::vector<std::uint8_t> bytes = DrawingBuilder(10).file_bytes();
  // Ten frames need 64 + 10 * 76 = 824 bytes, so 100 bytes end inside the first row.
  DrawingBuilder::write_bytes(folder_.file("short.sdw"), {bytes.begin(), bytes.begin() + 100});

  dialogs_->open_answers = {folder_.file("missing.sdw"), folder_.file("short.sdw")};
  form_->Open1Click();
  form_->Open1Click();
  form_->RhythmButton2->click();
  dialogs_->open_answers = {one_line};
  form_->Open1Click();
  EXPECT_EQ(dialogs_->messages, (std::vector<std::string>{"ファイルが見つかりません", "ファイルが正常に読めません",
                                                          "リズムを示す縦線が２本未満です"}));
  EXPECT_TRUE(dialogs_->save_requests.empty()) << "no save dialog after a refused drawing";

  // With tempo changes on, the line of the tempo colour is the second rhythm line.
  form_->CheckBox1->setChecked(true);
  // Index 1 is colour code 2, the colour of the line at 20, so this drawing now gets as far as the
  // save dialog.
  form_->ColorGrid2->setForegroundIndex(1);
  dialogs_->open_answers = {one_line};
  // The folder does not exist, so opening the output fails.
  dialogs_->save_answers = {folder_.file("no-folder/one.mid")};
  form_->Open1Click();
  EXPECT_EQ(dialogs_->messages.back(), "ファイルの出力に失敗しました");
  EXPECT_FALSE(std::filesystem::exists(folder_.file("no-folder/one.mid")));

  // Cancelling either dialog ends the command quietly.
  const std::size_t shown = dialogs_->messages.size();
  dialogs_->open_answers = {std::nullopt};
  form_->Open1Click();
  dialogs_->open_answers = {one_line};
  dialogs_->save_answers = {std::nullopt};
  form_->Open1Click();
  EXPECT_EQ(dialogs_->messages.size(), shown);
  // Only one.sdw and short.sdw remain: neither the failed nor the cancelled run left a file
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 2);
}

TEST_F(ConverterWindow, AboutNamesProgramAndVersionFirst) {
  form_->About1->trigger();
  ASSERT_EQ(dialogs_->information.size(), 1u);
  // rfind with position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(dialogs_->information[0].rfind("sdw2mid  Ver.0.90", 0), 0u);
  EXPECT_NE(dialogs_->information[0].find("\n\n"), std::string::npos);
}

TEST_F(ConverterWindow, ExitClosesTheWindow) {
  form_->show();
  // Without this check a window that never appeared would pass the last expectation.
  ASSERT_TRUE(form_->isVisible());
  form_->Exit1->trigger();
  EXPECT_FALSE(form_->isVisible());
}

}  // namespace

int main(int argc, char** argv) {
  // The window is driven offscreen, also when the tests are listed at build time.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt reads the platform variable here, so it must be set earlier, and widgets need the
  // application to exist before any test builds a window.
  QApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
