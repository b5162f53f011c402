#include "ZelGuiMenu.h"

#include "ZelAppMenu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

ZelGuiMenu::ZelGuiMenu(QMenuBar *menuBar, QWidget *window) : QObject(menuBar), m_menuBar(menuBar), m_window(window) {
  QPointer<ZelGuiMenu> self(this);
  // Rebuilt later, never inside the change: the change may come from an action of this very
  // menu bar, which a rebuild deletes.
  m_observer = ZelApp_addMenuObserver([self] {
    if (!self || self->m_rebuildPending)
      return;
    self->m_rebuildPending = true;
    QMetaObject::invokeMethod(
        self.data(),
        [self] {
          if (self)
            self->rebuild();
        },
        Qt::QueuedConnection);
  });
  rebuild();
}

ZelGuiMenu::~ZelGuiMenu() {
  ZelApp_removeMenuObserver(m_observer);
}

void ZelGuiMenu::rebuild() {
  m_rebuildPending = false;
  for (QAction *action : m_window->actions())
    if (action->property("zelMenuAction").toBool())
      m_window->removeAction(action);
  m_menuBar->clear();
  const ZelAppMenu *menu = ZelApp_getMainMenu();
  for (const auto &top : menu->items) {
    if (!top)
      continue;
    QMenu *submenu = m_menuBar->addMenu(QString::fromStdString(top->submenuTitle));
    submenu->menuAction()->setData(qlonglong(top->tag));
    for (const auto &item : top->submenu) {
      if (!item)
        continue;
      QAction *action = submenu->addAction(QString::fromStdString(item->title));
      action->setData(qlonglong(item->tag));
      action->setProperty("zelMenuAction", true);
      if (!item->keyEquivalent.empty()) {
        action->setShortcut(QKeySequence(QString::fromStdString(item->keyEquivalent)));
        action->setShortcutContext(Qt::WindowShortcut);
      }
      // The item may go with the menu before the action does: hold it by weak reference.
      std::weak_ptr<ZelAppMenuItem> weak = item;
      QObject::connect(action, &QAction::triggered, action, [weak] {
        if (auto held = weak.lock())
          if (held->action)
            held->action();
      });
      m_window->addAction(action);
    }
  }
}
