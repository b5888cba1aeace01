/*
 * Forwards menu items to the drawing tool window through on_tool, which asks for the window at the
 * moment of the click and drops the command when there is none or an opening is busy. Showing the
 * window and the click switch bypass that check: the first calls the given function, the second
 * writes straight into the session. The session and the busy mode are held by reference, so both
 * must outlive the menu.
 */
#include "viewer/ui/drawing_menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <utility>

#include "viewer/opening/busy_mode.h"
#include "viewer/session/session.h"
#include "viewer/ui/drawing_tool_window.h"

namespace sonarod::viewer {

DrawingMenu::DrawingMenu(QMenuBar& menu_bar, Session& session, const BusyMode& busy,
                         std::function<DrawingToolWindow*()> tool, std::function<void()> show_tool)
    : QObject(&menu_bar), busy_(busy), tool_(std::move(tool)) {
  QMenu* drawing = menu_bar.addMenu(tr("描画ツール (&D)"));
  show_tool_action_ = drawing->addAction(tr("表示 (&V)"));
  connect(show_tool_action_, &QAction::triggered, this, std::move(show_tool));
  draft_melody_action_ = drawing->addAction(tr("メロディを下書き (&M)"));
  on_tool(draft_melody_action_, [](DrawingToolWindow& window) { window.draft_melody(); });
  draft_range_action_ = drawing->addAction(tr("下書きの音域 (&R)..."));
  on_tool(draft_range_action_, [](DrawingToolWindow& window) { window.choose_draft_range(); });
  draft_beats_action_ = drawing->addAction(tr("拍を下書き (&B)"));
  on_tool(draft_beats_action_, [](DrawingToolWindow& window) { window.draft_beats(); });
  QMenu* shift = drawing->addMenu(tr("以降の縦線をずらす (&S)"));
  const std::pair<QString, int> shifts[] = {{tr("半拍後ろへ (&H)"), 1}, {tr("半拍前へ (&A)"), -1},
                                            {tr("1拍後ろへ (&O)"), 2}, {tr("1拍前へ (&N)"), -2}};
  for (const auto& [caption, half_beats] : shifts) {
    QAction* action = shift->addAction(caption);
    // The amount is copied into the command, because the shifts array is gone once the constructor
    // returns.
    on_tool(action, [half_beats = half_beats](DrawingToolWindow& window) { window.shift_lines(half_beats); });
    shift_lines_actions_.push_back(action);
  }
  click_action_ = drawing->addAction(tr("拍のクリックを鳴らす (&C)"));
  click_action_->setCheckable(true);
  // Set before the connection below, so that showing the stored switch does not write it back.
  click_action_->setChecked(session.tool_switches.click);
  connect(click_action_, &QAction::toggled, this, [&session](bool on) { session.tool_switches.click = on; });
}

void DrawingMenu::on_tool(QAction* action, std::function<void(DrawingToolWindow&)> command) {
  connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
    if (DrawingToolWindow* window = tool_(); window != nullptr && !busy_.busy()) command(*window);
  });
}

}  // namespace sonarod::viewer
