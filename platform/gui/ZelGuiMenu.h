// Shows the application's main menu (ZelAppMenu) as a window's menu bar, rebuilt whenever the
// menu changes. The leaf actions are also added to the window itself, so their shortcuts work
// while the menu bar is hidden (full screen). Internal to the window's platform side.
#pragma once

#include <QObject>

#include <cstdint>

class QMenuBar;
class QWidget;

class ZelGuiMenu : public QObject {
public:
  // Fills menuBar and keeps it in step with the main menu until destroyed.
  ZelGuiMenu(QMenuBar *menuBar, QWidget *window);
  ~ZelGuiMenu() override;

  void rebuild();

private:
  QMenuBar *m_menuBar;
  QWidget *m_window;
  uint64_t m_observer;
  bool m_rebuildPending = false;
};
