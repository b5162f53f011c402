// The anchor of the whole-program benchmarks: a bare Qt window of 1024 x 768 that renders one
// frame on a surfaceless EGL context (as the program's renderer does), reads it back and paints
// it, with nothing else loaded. It draws the program's field and button fills at the program's
// places so that one pixel watcher serves both; a key press renders and paints a new frame (a
// white block in the first field), a click on the right button opens Qt's save dialog titled
// "Save". Runs until it is killed.
//
// Two more anchors, chosen by the first argument:
//   --line-edit  a default-styled QLineEdit at the program's top field (its centre and width, the
//                fields' font size) in a 1024 x 768 window titled "Anchor Line Edit", focused;
//   --gl         a bare QOpenGLWidget of 1024 x 768 titled "Anchor GL" that paints the same fills
//                with GL, for the start to the first frame and the memory of a plain GL window.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int frameWidth = 1024;
constexpr int frameHeight = 768;

// A rectangle in the program's composition units (x from -1 to 1, y up, centred) as GL pixels.
struct Box {
  double left, bottom, right, top;
};
void fill(const Box &box, float grey) {
  const int x0 = static_cast<int>((box.left + 1) * frameWidth / 2);
  const int x1 = static_cast<int>((box.right + 1) * frameWidth / 2);
  const int y0 = static_cast<int>(frameHeight / 2.0 + box.bottom * frameWidth / 2);
  const int y1 = static_cast<int>(frameHeight / 2.0 + box.top * frameWidth / 2);
  glScissor(x0, y0, x1 - x0, y1 - y0);
  glClearColor(grey, grey, grey, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

class Renderer {
public:
  bool start() {
    m_display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (m_display == EGL_NO_DISPLAY || !eglInitialize(m_display, nullptr, nullptr) || !eglBindAPI(EGL_OPENGL_API))
      return false;
    m_context = eglCreateContext(m_display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (m_context == EGL_NO_CONTEXT || !eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context))
      return false;
    glGenFramebuffers(1, &m_framebuffer);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frameWidth, frameHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }

  // Renders the frame and reads it back, top row first.
  QImage render(int keys) {
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (double y : {0.2, 0.1, 0.0})
      fill({-0.5, y - 0.04, 0.5, y + 0.04}, 186 / 255.0f);
    fill({-0.33, -0.24, -0.07, -0.16}, 102 / 255.0f);
    fill({0.07, -0.24, 0.33, -0.16}, 102 / 255.0f);
    if (keys % 2 == 1)
      fill({-0.45, 0.17, -0.4, 0.23}, 1);
    QImage image(frameWidth, frameHeight, QImage::Format_RGB32);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, frameWidth, frameHeight, GL_BGRA, GL_UNSIGNED_BYTE, image.bits());
    return image.mirrored();
  }

private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLContext m_context = EGL_NO_CONTEXT;
  GLuint m_framebuffer = 0;
  GLuint m_colour = 0;
};

class Window : public QWidget {
public:
  explicit Window(Renderer &renderer) : m_renderer(renderer) {
    setWindowTitle("Anchor");
    setFixedSize(frameWidth, frameHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    if (m_frame.isNull())
      m_frame = m_renderer.render(m_keys);
    QPainter(this).drawImage(0, 0, m_frame);
  }
  void keyPressEvent(QKeyEvent *) override {
    m_frame = m_renderer.render(++m_keys);
    update();
  }
  void mouseReleaseEvent(QMouseEvent *event) override {
    const double x = event->position().x() * 2 / frameWidth - 1;
    const double y = (frameHeight / 2.0 - event->position().y()) * 2 / frameWidth;
    if (x > 0.07 && x < 0.33 && y > -0.24 && y < -0.16) {
      auto *dialog = new QFileDialog(this);
      dialog->setOption(QFileDialog::DontUseNativeDialog);
      dialog->setWindowTitle("Save");
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      dialog->setNameFilter("*.xml");
      dialog->selectFile("Untitled");
      dialog->setWindowModality(Qt::WindowModal);
      dialog->setAttribute(Qt::WA_DeleteOnClose);
      dialog->open();
    }
  }

private:
  Renderer &m_renderer;
  QImage m_frame;
  int m_keys = 0;
};

// The program's top field: centred at (0, 0.2) in composition units, 0.95 units wide, text of 24
// pixels (the field theme's 24-point font at the default width).
class LineEditWindow : public QWidget {
public:
  LineEditWindow() : m_edit(this) {
    setWindowTitle("Anchor Line Edit");
    setFixedSize(frameWidth, frameHeight);
    QFont font = m_edit.font();
    font.setPixelSize(24);
    m_edit.setFont(font);
    const int width = static_cast<int>(0.95 * frameWidth / 2);
    const int height = m_edit.sizeHint().height();
    const int centreY = static_cast<int>(frameHeight / 2.0 - 0.2 * frameWidth / 2);
    m_edit.setGeometry(frameWidth / 2 - width / 2, centreY - height / 2, width, height);
    m_edit.setFocus();
  }

private:
  QLineEdit m_edit;
};

// The same fills as the EGL anchor, drawn by a QOpenGLWidget.
class GlWindow : public QOpenGLWidget, protected QOpenGLFunctions {
public:
  GlWindow() {
    setWindowTitle("Anchor GL");
    setFixedSize(frameWidth, frameHeight);
  }

protected:
  void initializeGL() override { initializeOpenGLFunctions(); }
  void paintGL() override {
    const double ratio = devicePixelRatioF();
    auto fillBox = [&](const Box &box, float grey) {
      const int x0 = static_cast<int>((box.left + 1) * frameWidth / 2 * ratio);
      const int x1 = static_cast<int>((box.right + 1) * frameWidth / 2 * ratio);
      const int y0 = static_cast<int>((frameHeight / 2.0 + box.bottom * frameWidth / 2) * ratio);
      const int y1 = static_cast<int>((frameHeight / 2.0 + box.top * frameWidth / 2) * ratio);
      glScissor(x0, y0, x1 - x0, y1 - y0);
      glClearColor(grey, grey, grey, 1);
      glClear(GL_COLOR_BUFFER_BIT);
    };
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    for (double y : {0.2, 0.1, 0.0})
      fillBox({-0.5, y - 0.04, 0.5, y + 0.04}, 186 / 255.0f);
    fillBox({-0.33, -0.24, -0.07, -0.16}, 102 / 255.0f);
    fillBox({0.07, -0.24, 0.33, -0.16}, 102 / 255.0f);
    glDisable(GL_SCISSOR_TEST);
  }
};

} // namespace

int main(int argc, char **argv) {
  QApplication application(argc, argv);
  const char *mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "--line-edit") == 0) {
    LineEditWindow window;
    window.show();
    return application.exec();
  }
  if (std::strcmp(mode, "--gl") == 0) {
    GlWindow window;
    window.show();
    return application.exec();
  }
  Renderer renderer;
  if (!renderer.start()) {
    std::fprintf(stderr, "anchor: no surfaceless EGL context with a framebuffer\n");
    return EXIT_FAILURE;
  }
  Window window(renderer);
  window.show();
  return application.exec();
}
