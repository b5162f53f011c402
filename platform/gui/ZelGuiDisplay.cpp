/*
 * Answers the primary screen's refresh rate, or 60 without an application, a screen or a rate of
 * at least 1.
 */
#include "ZelGuiDisplay.h"

#include <QGuiApplication>
#include <QScreen>

double ZelGuiDisplay_primaryRefreshRate() {
  if (!QGuiApplication::instance())
    return 60;
  QScreen *screen = QGuiApplication::primaryScreen();
  const double rate = screen ? screen->refreshRate() : 0;
  return rate >= 1 ? rate : 60;
}
