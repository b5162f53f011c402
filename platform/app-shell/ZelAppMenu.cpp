#include "ZelAppMenu.h"

#include "ZelLog.h"

#include <dlfcn.h>
#include <map>

extern "C" const int64_t ZelAppQuitMenuItemTag = 999;

namespace {

struct ZelCompositionStateOpaque;

// Quitting stops the composition through the runtime (found by name: the shell links below
// it); the process ends when the composition has stopped.
void quitApplication() {
  using StopComposition = void (*)(ZelCompositionStateOpaque *);
  auto stop = reinterpret_cast<StopComposition>(dlsym(RTLD_DEFAULT, "zelStopComposition"));
  if (!stop) {
    ZEL_LOG("No runtime to stop; Quit does nothing");
    return;
  }
  stop(nullptr);
}

std::shared_ptr<ZelAppMenuItem> makeQuitItem() {
  auto quit = std::make_shared<ZelAppMenuItem>();
  quit->title = "Quit";
  quit->tag = ZelAppQuitMenuItemTag;
  quit->keyEquivalent = "Ctrl+Q";
  quit->action = quitApplication;
  return quit;
}

// Adds Quit at the end of "File", making a "File" item when there is none.
void appendQuit(ZelAppMenu &menu) {
  for (auto &item : menu.items)
    if (item && item->submenuTitle == "File") {
      item->submenu.push_back(makeQuitItem());
      return;
    }
  auto file = std::make_shared<ZelAppMenuItem>();
  file->submenuTitle = "File";
  file->submenu.push_back(makeQuitItem());
  menu.items.insert(menu.items.begin(), file);
}

struct MenuState {
  std::unique_ptr<ZelAppMenu> main;
  std::map<uint64_t, std::function<void()>> observers;
  uint64_t nextToken = 1;

  ZelAppMenu &current() {
    if (!main) {
      main = std::make_unique<ZelAppMenu>();
      appendQuit(*main);
    }
    return *main;
  }
};

// The application's one main menu, main thread only (as the shell's menus are).
MenuState &state() {
  static MenuState s;
  return s;
}

void notify() {
  // Copied: an observer may add or remove observers.
  auto observers = state().observers;
  for (auto &entry : observers)
    entry.second();
}

} // namespace

extern "C" ZelAppMenu *ZelApp_setMenuItems(ZelAppMenu *items) {
  std::unique_ptr<ZelAppMenu> installed(items ? items : new ZelAppMenu);
  appendQuit(*installed);
  std::unique_ptr<ZelAppMenu> previous = std::move(state().main);
  state().main = std::move(installed);
  notify();
  return previous.release();
}

extern "C" void ZelApp_setMenu(ZelAppMenu *menu) {
  state().main.reset(menu);
  notify();
}

extern "C" const ZelAppMenu *ZelApp_getMainMenu(void) {
  return &state().current();
}

extern "C" void ZelAppMenu_free(ZelAppMenu *menu) {
  delete menu;
}

extern "C" void ZelApp_menuChanged(void) {
  notify();
}

uint64_t ZelApp_addMenuObserver(std::function<void()> observer) {
  uint64_t token = state().nextToken++;
  state().observers.emplace(token, std::move(observer));
  return token;
}

void ZelApp_removeMenuObserver(uint64_t token) {
  state().observers.erase(token);
}

ZelAppMenuItem *ZelAppMenu_findItem(const ZelAppMenu *menu, int64_t parentTag, int64_t tag) {
  if (!menu)
    return nullptr;
  for (const auto &item : menu->items) {
    if (!item)
      continue;
    if (parentTag == 0) {
      if (item->tag == tag)
        return item.get();
      continue;
    }
    if (item->tag != parentTag)
      continue;
    for (const auto &child : item->submenu)
      if (child && child->tag == tag)
        return child.get();
  }
  return nullptr;
}
