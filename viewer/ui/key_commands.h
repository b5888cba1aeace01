// The viewer's keys. While an opening's analysis runs, Esc cancels it and every other key is
// ignored. Otherwise Delete and F1 to F4 act on the drawing tool first (F1 otherwise shows the user
// guide), then P (PLAY), S (STOP),
// Esc (PAUSE), PageDown, PageUp and B (the three step buttons) and V (back to the last vertical
// line) drive the transport, whatever Shift and Ctrl say; Alt matters only for V, which with Alt
// opens the View menu instead. Space plays and pauses, Enter plays from the page shown (or from A);
// [ and ] step the speed (with Shift by one per cent), \ brings it back to 100 %; - and + move the
// pitch a semitone, 0 brings it back; A sets the loop's start, L its end (with Shift the drawing's
// selection becomes the loop), X clears it. Keys typed into the speed or pitch box are the box's.
// The transport gets each key as what it does (TransportKey: Play, StepForward, PlayOrPause, ...).
//
// The keys are not shortcuts: the focused control gets every key too (PageDown steps the transport
// and also moves a focused slider), the keys work with any modifier, and keys pressed in the
// drawing-tool window count as well. So this filter sees every key pressed in the main window
// before the focused control does; the drawing-tool window hands in its own keys.
#pragma once

#include <QObject>
#include <Qt>
#include <functional>

class QWidget;

namespace sonarod::viewer {

class AnalysisRunner;
class DrawingToolWindow;
class Transport;

class KeyCommands : public QObject {
 public:
  // Watches the keys pressed in `window` from now on, until destroyed.
  KeyCommands(QWidget& window, AnalysisRunner& analysis, Transport& transport);
  ~KeyCommands() override;

  // The drawing tool the drawing keys go to; null: none.
  void set_drawing_tool(DrawingToolWindow* tool) { drawing_tool_ = tool; }
  // What F1 does when the drawing tool does not take it: show the user guide.
  void set_guide(std::function<void()> show_guide) { show_guide_ = std::move(show_guide); }

  // A key pressed in the main window or in the drawing-tool window; `key` is a Qt::Key.
  void key_pressed(int key, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  AnalysisRunner& analysis_;
  Transport& transport_;
  DrawingToolWindow* drawing_tool_ = nullptr;
  std::function<void()> show_guide_;
};

}  // namespace sonarod::viewer
