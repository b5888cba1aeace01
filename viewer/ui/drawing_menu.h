// The Drawing tool menu: show the tool window, draft the melody (and choose its pitch range), draft
// the beats, move the lines after a point by half a beat or a beat, and the click on the rhythm
// lines during playback. The drafts and moves are the tool window's commands, so the menu and the
// tool's buttons do the same; none of them runs while an opening brings the levels.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <functional>
#include <vector>

class QAction;
class QMenuBar;

namespace sonarod::viewer {

class BusyMode;
class DrawingToolWindow;
struct Session;

class DrawingMenu : public QObject {
  Q_DECLARE_TR_FUNCTIONS(DrawingMenu)

 public:
  // Adds the menu to `menu_bar`. `tool` gives the drawing tool window (none before the window's
  // start-up made it); `show_tool` shows it.
  DrawingMenu(QMenuBar& menu_bar, Session& session, const BusyMode& busy, std::function<DrawingToolWindow*()> tool,
              std::function<void()> show_tool);

  QAction* show_tool_action() const { return show_tool_action_; }
  QAction* draft_melody_action() const { return draft_melody_action_; }
  QAction* draft_range_action() const { return draft_range_action_; }
  QAction* draft_beats_action() const { return draft_beats_action_; }
  // The moves of the lines after a point: half a beat later, earlier, one beat later, earlier.
  const std::vector<QAction*>& shift_lines_actions() const { return shift_lines_actions_; }
  QAction* click_action() const { return click_action_; }

 private:
  // Runs `command` on the tool window when there is one and no opening is bringing the levels.
  void on_tool(QAction* action, std::function<void(DrawingToolWindow&)> command);

  const BusyMode& busy_;
  std::function<DrawingToolWindow*()> tool_;
  QAction* show_tool_action_ = nullptr;
  QAction* draft_melody_action_ = nullptr;
  QAction* draft_range_action_ = nullptr;
  QAction* draft_beats_action_ = nullptr;
  std::vector<QAction*> shift_lines_actions_;
  QAction* click_action_ = nullptr;  // the click on the rhythm lines during playback
};

}  // namespace sonarod::viewer
