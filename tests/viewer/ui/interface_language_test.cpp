// The windows in the language the program chose: the English catalogues the build made turn the
// menus, the tooltips, the instrument names, the messages of the core and the guide into English;
// without them (Japanese) every text is the Japanese one.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/qt/language.h"
#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/general_midi_names.h"
#include "viewer/ui/guide_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/midi_settings_dialog.h"

namespace sonarod::viewer {
namespace {

namespace fs = std::filesystem;
using platform::Language;

struct Expected {
  Language language;
  const char* open_item;
  const char* file_menu;
  const char* pen_draw_tip;
  const char* first_instrument;
  const char* guide_heading;
  const char* missing_recording;
};

const Expected Japanese{Language::Japanese,
                        "開く (&O)",
                        "ファイル(&F)",
                        "ペン描画 (F1)",
                        "アコースティック・ピアノ",
                        "ガイド",
                        "ファイルがオープンできません."};
const Expected English{
    Language::English,           "&Open", "&File", "Pen draw (F1)", "Acoustic Grand Piano", "Guide",
    "The file cannot be opened."};

class InterfaceLanguage : public ::testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    // The catalogues from the build, the guides from a scratch folder searched first.
    platform::set_program_folder(SONAROD_VIEWER_FOLDER);
    previous_folder_ = fs::current_path();
    fs::current_path(current_.path());
    std::ofstream(current_.file("SonaroD-guide-ja.html")) << "<html><body><h1>ガイド</h1></body></html>";
    std::ofstream(current_.file("SonaroD-guide-en.html")) << "<html><body><h1>Guide</h1></body></html>";
  }
  void TearDown() override {
    window_.reset();
    fs::current_path(previous_folder_);
    platform::set_program_folder({});
  }

  MainWindow& start() {
    MainWindowEnvironment environment;
    environment.dialogs = &dialogs_;
    environment.screen_height = 1024;
    environment.screen_area = ScreenArea{0, 0, 1600, 1024};
    environment.clock = &clock_;
    environment.audio_outputs = platform::AudioOutputFactory{};
    environment.midi_outputs = [](const std::string&) { return std::unique_ptr<platform::MidiOut>(); };
    window_ = std::make_unique<MainWindow>(*session_, environment);
    return *window_;
  }

  test_support::ScratchFolder current_;
  fs::path previous_folder_;
  std::unique_ptr<Session> session_ = std::make_unique<Session>();
  platform::ScriptedDialogs dialogs_;
  platform::ManualClock clock_;
  std::unique_ptr<MainWindow> window_;
};

TEST_P(InterfaceLanguage, EveryPartOfTheWindowSpeaksIt) {
  const Expected& expected = GetParam();
  const platform::InstalledTranslations translations(expected.language, {"sonarod", "sdw2mid"});
  ASSERT_TRUE(translations.complete());
  MainWindow& window = start();

  EXPECT_EQ(window.open_action()->text(), QString::fromUtf8(expected.open_item));
  EXPECT_EQ(window.menuBar()->actions().at(0)->text(), QString::fromUtf8(expected.file_menu));
  EXPECT_EQ(window.drawing_tool()->pen_draw_button()->toolTip(), QString::fromUtf8(expected.pen_draw_tip));
  int tool_buttons = 0;
  for (const QToolButton* button : window.drawing_tool()->findChildren<QToolButton*>()) {
    if (button->objectName() == "qt_toolbar_ext_button") continue;  // the tool bars' own overflow arrows
    ++tool_buttons;
    EXPECT_FALSE(button->toolTip().isEmpty()) << "every tool button says what it does";
  }
  EXPECT_EQ(tool_buttons, 17);  // the fifteen of the strip, the melody draft and the beat draft

  MidiSettingsDialog* midi = window.findChild<MidiSettingsDialog*>();
  ASSERT_NE(midi, nullptr);
  EXPECT_EQ(midi->program_name(0)->text(), QString::fromUtf8(expected.first_instrument));
  midi->program_spin_box(3)->setValue(40);
  EXPECT_EQ(midi->program_name(3)->text(), general_midi_name(40)) << "the name follows the number";
  EXPECT_NE(general_midi_name(40), general_midi_name(0));

  window.open_support_page();
  EXPECT_TRUE(
      window.guide_window()->browser()->toPlainText().contains(QString::fromUtf8(expected.guide_heading)));

  window.open_file((current_.path() / "missing.wav").string());
  ASSERT_FALSE(dialogs_.messages.empty());
  EXPECT_EQ(dialogs_.messages.front(), expected.missing_recording);
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceLanguage, ::testing::Values(Japanese, English),
                         [](const auto& info) {
                           return info.param.language == Language::English ? "English" : "Japanese";
                         });

}  // namespace
}  // namespace sonarod::viewer
