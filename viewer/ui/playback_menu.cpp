/*
 * Builds one menu whose items act on a transport fetched anew at each click, so the constructor
 * itself never asks for one. Engine and volume choices bypass the transport: the engine reaches
 * the player through choose_engine, the volumes through the two callbacks given to the dialog. No
 * separate copy of these choices is kept; store_settings reads them back from the checked action
 * and the dialog.
 */
#include "viewer/ui/playback_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

#include "viewer/playback/audio_player.h"
#include "viewer/settings/settings_file.h"
#include "viewer/playback/playback_rate.h"
#include "viewer/playback/transport.h"
#include "viewer/ui/volume_dialog.h"

namespace sonarod::viewer {

PlaybackMenu::PlaybackMenu(QMenuBar& menu_bar, std::function<Transport&()> transport, AudioPlayer& player)
    : QObject(&menu_bar), transport_(std::move(transport)), player_(player) {
  QMenu* menu = menu_bar.addMenu(tr("再生 (&P)"));
  // The key after the tab is shown at the item's right; it is handled with the window's keys.
  auto item = [this, menu](const QString& caption, auto act) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, [this, act] { act(transport_()); });
    return action;
  };
  item(tr("再生 / 一時停止\tSpace"), [](Transport& t) { t.toggle_play(); });
  item(tr("表示中のページ (ループの始点) から再生\tEnter"), [](Transport& t) { t.play_from_page(); });
  menu->addSeparator();
  // set_rate takes speed and pitch together, so an item that changes one hands back the other's
  // present value. At 80 % and +2, one semitone down asks for 80 and 1.
  item(tr("遅く\t["), [](Transport& t) { t.set_rate(next_usual_speed(t.speed_percent(), -1), t.semitones()); });
  item(tr("速く\t]"), [](Transport& t) { t.set_rate(next_usual_speed(t.speed_percent(), 1), t.semitones()); });
  item(tr("1 % 遅く\tShift+["), [](Transport& t) { t.set_rate(next_fine_speed(t.speed_percent(), -1), t.semitones()); });
  item(tr("1 % 速く\tShift+]"), [](Transport& t) { t.set_rate(next_fine_speed(t.speed_percent(), 1), t.semitones()); });
  item(tr("元の速さ (100 %)\t\\"), [](Transport& t) { t.set_rate(100, t.semitones()); });
  menu->addSeparator();
  item(tr("半音下げる\t-"), [](Transport& t) { t.set_rate(t.speed_percent(), t.semitones() - 1); });
  item(tr("半音上げる\t+"), [](Transport& t) { t.set_rate(t.speed_percent(), t.semitones() + 1); });
  item(tr("元の音程\t0"), [](Transport& t) { t.set_rate(t.speed_percent(), 0); });
  menu->addSeparator();
  item(tr("ループの始点 (A) を設定\tA"), [](Transport& t) { t.set_loop_start(); });
  item(tr("ループの終点 (B) を設定\tL"), [](Transport& t) { t.set_loop_end(); });
  item(tr("選択範囲をループ\tShift+L"), [](Transport& t) { t.loop_selection(); });
  item(tr("ループを解除\tX"), [](Transport& t) { t.clear_loop(); });
  menu->addSeparator();
  // The finer engine sounds cleaner on music; the faster one costs about half the CPU.
  auto* engines = new QActionGroup(menu);
  finer_action_ = menu->addAction(tr("速度変更: 音質優先"));
  faster_action_ = menu->addAction(tr("速度変更: 軽さ優先"));
  // An action group is exclusive by default, so checking one engine unchecks the other.
  for (QAction* action : {finer_action_, faster_action_}) {
    action->setCheckable(true);
    engines->addAction(action);
  }
  // This only marks the item; the player is given an engine by choose_engine, from apply_settings
  // or a click.
  finer_action_->setChecked(true);
  // triggered follows a user's choice and not setChecked, so choose_engine can check the item
  // without being called again.
  connect(finer_action_, &QAction::triggered, this, [this] { choose_engine(true); });
  connect(faster_action_, &QAction::triggered, this, [this] { choose_engine(false); });
  menu->addSeparator();
  volume_dialog_ = new VolumeDialog([this](float level) { player_.set_recording_level(level); },
                                    [this](float level) {
                                      // The target is looked up at each call, so one set after the
                                      // dialog was built still gets the level. Calling an empty
                                      // std::function would throw.
                                      if (notes_level_target_) notes_level_target_(level);
                                    },
                                    menu_bar.window());
  volume_action_ = menu->addAction(tr("音量 (&V)..."));
  connect(volume_action_, &QAction::triggered, this, [this] {
    volume_dialog_->show();
    volume_dialog_->raise();
  });
}

// Passes the present level on at once, so a new target need not wait for the next volume change.
// An empty function disconnects the notes.
void PlaybackMenu::set_notes_level_target(std::function<void(float)> target) {
  notes_level_target_ = std::move(target);
  if (notes_level_target_) notes_level_target_(notes_level());
}

// Turns the dialog's percentage into a factor: 80 gives 0.8.
float PlaybackMenu::notes_level() const { return float(volume_dialog_->notes_volume()) / 100.0f; }

void PlaybackMenu::choose_engine(bool finer) {
  (finer ? finer_action_ : faster_action_)->setChecked(true);
  player_.set_stretch_engine(finer ? platform::StretchEngine::Finer : platform::StretchEngine::Faster);
}

void PlaybackMenu::apply_settings(const ViewerSettings& settings) {
  choose_engine(settings.finer_stretch);
  volume_dialog_->set_volumes(settings.recording_volume, settings.notes_volume);
}

// Overwrites just these three fields, so a caller can fill one ViewerSettings from several parts
// in turn.
void PlaybackMenu::store_settings(ViewerSettings& settings) const {
  settings.finer_stretch = finer_action_->isChecked();
  settings.recording_volume = volume_dialog_->recording_volume();
  settings.notes_volume = volume_dialog_->notes_volume();
}

}  // namespace sonarod::viewer
