// openbox on the test's display, for tests that need a window manager: started by a value's
// constructor once the display has none, ready once it handles events, stopped by its
// destructor once the server has let go of it. Failures are reported as test failures.
#pragma once

#include <gtest/gtest.h>

#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// The display's window-manager selection (ICCCM: WM_S<screen>), its owner (none: 0), and a way
// to ask a running window manager something it answers only from its event loop.
class ZelTestWindowManagerProbe {
public:
  ZelTestWindowManagerProbe() : m_c(xcb_connect(nullptr, &m_screen)) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
    for (int i = 0; i < m_screen && it.rem; ++i)
      xcb_screen_next(&it);
    m_root = it.data->root;
    m_selection = atom(("WM_S" + std::to_string(m_screen)).c_str());
    m_extents = atom("_NET_FRAME_EXTENTS");
    m_request = atom("_NET_REQUEST_FRAME_EXTENTS");
  }
  ~ZelTestWindowManagerProbe() { xcb_disconnect(m_c); }
  ZelTestWindowManagerProbe(const ZelTestWindowManagerProbe &) = delete;
  ZelTestWindowManagerProbe &operator=(const ZelTestWindowManagerProbe &) = delete;

  uint32_t selectionOwner() {
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_selection), nullptr);
    uint32_t owner = reply ? reply->owner : 0;
    free(reply);
    return owner;
  }

  // Whether a window manager answers a request for a new window's frame extents within the
  // bound: it sets _NET_FRAME_EXTENTS on the window, which only its event loop does.
  bool answersWithin(std::chrono::milliseconds bound) {
    using namespace std::chrono_literals;
    const xcb_window_t window = xcb_generate_id(m_c);
    xcb_create_window(m_c, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = m_request;
    xcb_send_event(m_c, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    bool answered = false;
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!answered && std::chrono::steady_clock::now() < end) {
      xcb_get_property_reply_t *reply =
          xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, m_extents, XCB_ATOM_CARDINAL, 0, 4), nullptr);
      answered = reply && reply->format == 32 && xcb_get_property_value_length(reply) == 16;
      free(reply);
      if (!answered)
        std::this_thread::sleep_for(20ms);
    }
    xcb_destroy_window(m_c, window);
    xcb_flush(m_c);
    return answered;
  }

  // Waits (bounded) until the selection's owner is, or is not, there.
  bool awaitOwner(bool present, std::chrono::milliseconds bound) {
    using namespace std::chrono_literals;
    const auto end = std::chrono::steady_clock::now() + bound;
    while ((selectionOwner() != 0) != present) {
      if (std::chrono::steady_clock::now() > end)
        return false;
      std::this_thread::sleep_for(20ms);
    }
    return true;
  }

private:
  uint32_t atom(const char *name) {
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 0, uint16_t(strlen(name)), name), nullptr);
    uint32_t a = reply ? reply->atom : 0;
    free(reply);
    return a;
  }

  int m_screen = 0;
  xcb_connection_t *m_c;
  xcb_window_t m_root = 0;
  uint32_t m_selection = 0;
  uint32_t m_extents = 0;
  uint32_t m_request = 0;
};

// openbox on the test's display, for as long as the value lives. The root window's
// _NET_SUPPORTING_WM_CHECK outlives the openbox of an earlier test, and openbox publishes it
// before it reads events anyway: a window mapped while openbox still starts has its map
// request read during the start and left unhandled until some later event wakes openbox. So
// the window manager is ready once it answers a request from its event loop; and it is gone
// once the server has let go of its selection, so that the next one can take the screen.
class ZelTestWindowManager {
public:
  ZelTestWindowManager() {
    using namespace std::chrono_literals;
    // An earlier one still holding the screen would make this one give up at once.
    EXPECT_TRUE(m_probe.awaitOwner(false, 10s)) << "another window manager holds the display";
    m_pid = fork();
    if (m_pid == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
      _exit(127);
    }
    bool ready = false;
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!ready && std::chrono::steady_clock::now() < end && waitpid(m_pid, nullptr, WNOHANG) == 0)
      ready = m_probe.selectionOwner() != 0 && m_probe.answersWithin(500ms);
    EXPECT_TRUE(ready) << "openbox didn't take the display";
  }
  ZelTestWindowManager(const ZelTestWindowManager &) = delete;
  ZelTestWindowManager &operator=(const ZelTestWindowManager &) = delete;
  ~ZelTestWindowManager() {
    using namespace std::chrono_literals;
    if (m_pid > 0) {
      kill(m_pid, SIGTERM);
      waitpid(m_pid, nullptr, 0);
      EXPECT_TRUE(m_probe.awaitOwner(false, 10s)) << "openbox's selection outlived it";
    }
  }

private:
  ZelTestWindowManagerProbe m_probe;
  pid_t m_pid = -1;
};
