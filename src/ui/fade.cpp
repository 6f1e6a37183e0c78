#include "ui/fade.h"

#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace lecdl {

namespace {

constexpr int kFirstAlpha = 1;
constexpr int kAlphaStep = 3;
constexpr int kOpaque = 255;

void Fade(QWidget& window, const std::vector<int>& alphas, int waitMs, const FadeObserver& observer) {
  for (const int alpha : alphas) {
    window.setWindowOpacity(static_cast<double>(alpha) / kOpaque);
    window.show();
    if (observer) observer(alpha);
    ServeEventsFor(waitMs);
  }
}

}  // namespace

std::vector<int> FadeInAlphas() {
  std::vector<int> alphas;
  for (int alpha = kFirstAlpha; alpha <= kOpaque; alpha += kAlphaStep) alphas.push_back(alpha);
  return alphas;
}

std::vector<int> FadeOutAlphas() {
  std::vector<int> alphas = FadeInAlphas();
  for (int& alpha : alphas) alpha = kOpaque - alpha;
  return alphas;
}

void FadeIn(QWidget& window, int waitMs, const FadeObserver& observer) {
  Fade(window, FadeInAlphas(), waitMs, observer);
}

void FadeOut(QWidget& window, int waitMs, const FadeObserver& observer) {
  Fade(window, FadeOutAlphas(), waitMs, observer);
}

void ServeEventsFor(int ms) {
  // A local loop rather than a spin: the wait serves events without burning a core.
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace lecdl
