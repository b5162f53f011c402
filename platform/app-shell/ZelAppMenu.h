// The application menu: a model of top-level items, each holding a titled submenu of items
// with a title, a tag, a key equivalent and an action. The shell keeps one main menu; each
// graphics window shows it as a menu bar above its content. Touched on the main thread only.
//
// The application's own Quit item (Ctrl+Q) is always the last item of the "File" submenu of
// the main menu (a "File" item holding only Quit when the installed items have none).
#pragma once
// This library is built with hidden symbols; what this header declares is its interface.
#pragma GCC visibility push(default)

#include <stdint.h>

#ifdef __cplusplus
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct ZelAppMenuItem {
  std::string title;
  int64_t tag = 0;
  // Qt's portable key-sequence text ("Ctrl+Alt+E"); empty for none.
  std::string keyEquivalent;
  // Runs on the main thread when the item is chosen; none for a top-level item.
  std::function<void()> action;
  // A top-level item's submenu.
  std::string submenuTitle;
  std::vector<std::shared_ptr<ZelAppMenuItem>> submenu;
};

struct ZelAppMenu {
  std::vector<std::shared_ptr<ZelAppMenuItem>> items;
};

extern "C" {
#else
typedef struct ZelAppMenu ZelAppMenu;
#endif

// Installs the items (a new menu made with `new`; the shell takes it) as the main menu, after
// appending the application's Quit item to its "File" submenu. Returns the previous main menu,
// which the caller now owns (free it with ZelAppMenu_free or hand it back with ZelApp_setMenu);
// null when there was none. A null argument installs a menu holding only Quit.
ZelAppMenu *ZelApp_setMenuItems(ZelAppMenu *items);

// Makes a kept menu (as returned by ZelApp_setMenuItems) the main menu again; the shell takes
// it and frees the menu it replaces. Null puts back the menu holding only Quit.
void ZelApp_setMenu(ZelAppMenu *menu);

// The current main menu: borrowed, valid until the next ZelApp_setMenuItems or ZelApp_setMenu.
// Never null (a menu holding only Quit at first).
const ZelAppMenu *ZelApp_getMainMenu(void);

// Frees a menu the caller owns; null does nothing.
void ZelAppMenu_free(ZelAppMenu *menu);

// Tells every observer that the main menu or one of its items changed (after a title change).
void ZelApp_menuChanged(void);

// The tag of the application's Quit item.
extern const int64_t ZelAppQuitMenuItemTag;

#ifdef __cplusplus
}

// Calls observer on the main thread whenever the main menu changes. Returns a token for
// ZelApp_removeMenuObserver.
uint64_t ZelApp_addMenuObserver(std::function<void()> observer);
void ZelApp_removeMenuObserver(uint64_t token);

// The item with the tag among the menu's top-level items, or inside the submenu of the
// top-level item with parentTag when parentTag is not 0. Borrowed; null when none.
ZelAppMenuItem *ZelAppMenu_findItem(const ZelAppMenu *menu, int64_t parentTag, int64_t tag);
#endif

#pragma GCC visibility pop
