// The windows in the language the program chose: the English catalogues the build made turn the
// menus, the tooltips, the instrument names, the messages of the core and the guide into English;
// without them (Japanese) every text is the Japanese one.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSlider>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QLabel>
#include <QMenuBar>
#include <QSpinBox>
#include <QTextBrowser>
#include <QToolButton>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>

#include "common/ui/colour_grid.h"
#include "platform/qt/language.h"
#include "platform/files/program_folder.h"
#include "platform/files/scripted_dialogs.h"
#include "tests/support/scratch_folder.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"
#include "viewer/ui/general_midi_names.h"
#include "viewer/ui/guide_window.h"
#include "viewer/ui/main_window.h"
#include "viewer/ui/midi_export_dialog.h"
#include "viewer/ui/midi_settings_dialog.h"
#include "viewer/ui/transport_bar.h"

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

  // The window's own dialog (a search by class would take any dialog: this one has no meta-object).
  MidiSettingsDialog* midi = window.midi_settings_dialog();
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

// A menu text as the guide writes it: no accelerator ("&", "(&F)" written "(F)" or left out), no
// shortcut after a tab, no "..." of an item that asks more; spaces as one.
QString menu_words(QString text) {
  text = text.section('\t', 0, 0);
  text.remove('&');
  text.remove(QRegularExpression("\\s*\\([A-Z]\\)"));
  text.remove(QRegularExpression("(\\.\\.\\.|…)$"));
  return text.simplified().toCaseFolded();
}

// Every "menu → item" of the window, in menu_words.
QSet<QString> menu_paths(const QMenuBar& bar) {
  QSet<QString> paths;
  std::function<void(const QMenu&, const QString&)> walk = [&](const QMenu& menu, const QString& title) {
    for (const QAction* action : menu.actions()) {
      if (action->isSeparator()) continue;
      paths.insert(title + " → " + menu_words(action->text()));
      if (action->menu() != nullptr) walk(*action->menu(), menu_words(action->text()));
    }
  };
  for (const QAction* action : bar.actions()) {
    if (action->menu() != nullptr) walk(*action->menu(), menu_words(action->text()));
  }
  return paths;
}

// The guide names each command by its menu and item in bold ("<b>File → Open</b>"); each of them is
// in the window's menus, in words the window shows in that language.
TEST_P(InterfaceLanguage, TheGuideNamesTheMenusAsTheWindowShowsThem) {
  const Expected& expected = GetParam();
  const platform::InstalledTranslations translations(expected.language, {"sonarod", "sdw2mid"});
  ASSERT_TRUE(translations.complete());
  MainWindow& window = start();
  const QSet<QString> paths = menu_paths(*window.menuBar());
  ASSERT_GT(paths.size(), 30);

  const char* guide_name = expected.language == Language::English ? "SonaroD-guide-en.html" : "SonaroD-guide-ja.html";
  QFile file(QString(SONAROD_SOURCE_DIR) + "/docs/guide/" + guide_name);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString guide = QString::fromUtf8(file.readAll());
  int named = 0;
  for (const auto& match : QRegularExpression("<b>([^<]+) → ([^<]+)</b>").globalMatch(guide)) {
    ++named;
    const QString path = menu_words(match.captured(1)) + " → " + menu_words(match.captured(2));
    EXPECT_TRUE(paths.contains(path)) << "the guide's " << match.captured(0).toStdString();
  }
  EXPECT_GE(named, 8);
}

// Each of `controls` is shown inside `area`, shows its whole caption, and covers no other.
void expect_whole_and_apart(const QWidget& area, const std::vector<QWidget*>& controls) {
  auto place = [&](const QWidget* w) { return QRect(w->mapTo(&area, QPoint(0, 0)), w->size()); };
  auto name = [](const QWidget* w) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(w)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) text = button->text();
    return (QString(w->metaObject()->className()) + " \"" + text + "\"").toStdString();
  };
  for (const QWidget* control : controls) {
    SCOPED_TRACE(name(control));
    EXPECT_TRUE(control->isVisibleTo(&area));
    EXPECT_GT(control->width(), 0);
    EXPECT_TRUE(area.rect().contains(place(control))) << "inside " << area.width() << " px";
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
      EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << "the text is cut";
    } else if (const auto* push = qobject_cast<const QPushButton*>(control)) {
      EXPECT_GE(push->width(), push->fontMetrics().horizontalAdvance(push->text()) + 8) << "the caption is cut";
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
      EXPECT_GE(button->width(), button->sizeHint().width()) << "the caption is cut";
    }
  }
  for (std::size_t i = 0; i < controls.size(); ++i) {
    for (std::size_t j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->isAncestorOf(controls[j]) || controls[j]->isAncestorOf(controls[i])) continue;
      EXPECT_FALSE(place(controls[i]).intersects(place(controls[j])))
          << name(controls[i]) << " and " << name(controls[j]) << " overlap";
    }
  }
}

// The controls a user reads or works among `parent`'s descendants (not the parts inside them).
std::vector<QWidget*> controls_in(const QWidget& parent, bool shown_only) {
  std::vector<QWidget*> controls;
  for (QWidget* w : parent.findChildren<QWidget*>()) {
    if (shown_only && !w->isVisibleTo(&parent)) continue;
    if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QSlider*>(w) || qobject_cast<common::ColourGrid*>(w)) {
      const QWidget* up = w->parentWidget();
      bool inside_control = false;  // a spin box's or combo box's own parts
      for (; up != nullptr && up != &parent; up = up->parentWidget())
        inside_control |= qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QComboBox*>(up);
      if (!inside_control && !qobject_cast<QMenu*>(w->window())) controls.push_back(w);
    }
  }
  return controls;
}

// At the narrowest width the window allows, in either language, every control of the strip below
// the graph is shown whole: no caption cut, none covering another, the position slider there.
TEST_P(InterfaceLanguage, TheControlStripStaysWholeAtTheNarrowestWindow) {
  const Expected& expected = GetParam();
  const platform::InstalledTranslations translations(expected.language, {"sonarod", "sdw2mid"});
  ASSERT_TRUE(translations.complete());
  MainWindow& window = start();
  window.show();
  window.resize(1, window.height());
  QApplication::processEvents();
  EXPECT_EQ(window.width(), window.minimumWidth());
  RecordProperty("narrowest_client_width", window.minimumWidth());
  TransportBar& bar = window.transport_bar();
  EXPECT_EQ(bar.width(), window.width());
  const std::vector<QWidget*> controls = controls_in(bar, false);
  EXPECT_GE(controls.size(), 17u);
  EXPECT_NE(std::find(controls.begin(), controls.end(), bar.position_slider()), controls.end());
  expect_whole_and_apart(bar, controls);
  EXPECT_GE(bar.position_slider()->width(), 100) << "room to aim";
}

// The MIDI export dialog's choices: every caption whole and apart, in either language.
TEST_P(InterfaceLanguage, TheExportDialogShowsEveryCaptionWhole) {
  const Expected& expected = GetParam();
  const platform::InstalledTranslations translations(expected.language, {"sonarod", "sdw2mid"});
  ASSERT_TRUE(translations.complete());
  MainWindow& window = start();
  MidiExportDialog& dialog = *window.midi_export_dialog();
  const std::vector<QWidget*> controls = controls_in(dialog, true);
  EXPECT_GE(controls.size(), 20u);
  expect_whole_and_apart(dialog, controls);
}

INSTANTIATE_TEST_SUITE_P(Languages, InterfaceLanguage, ::testing::Values(Japanese, English),
                         [](const auto& info) {
                           return info.param.language == Language::English ? "English" : "Japanese";
                         });

}  // namespace
}  // namespace sonarod::viewer
