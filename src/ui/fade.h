#pragma once

// Windows that fade in and out by their opacity, in 85 steps of 3 out of 255, staying responsive:
// each step waits by serving the window's events.

#include <functional>
#include <vector>

class QWidget;

namespace lecdl {

// The alphas of a fade-in: 1, 4, 7, …, 253 (never fully opaque, as drawn by the old layered
// windows). A fade-out uses 255 minus each of them: 254, 251, …, 2.
std::vector<int> FadeInAlphas();
std::vector<int> FadeOutAlphas();

// Called after each step with the alpha just set (tests watch the steps with it).
using FadeObserver = std::function<void(int alpha)>;

// Shows `window` and steps its opacity through FadeInAlphas, waiting `waitMs` after each step
// while serving events. The window ends at alpha 253.
void FadeIn(QWidget& window, int waitMs, const FadeObserver& observer = {});

// The reverse; the window stays shown, at alpha 2, for its caller to close.
void FadeOut(QWidget& window, int waitMs, const FadeObserver& observer = {});

// Waits `ms` milliseconds while serving events.
void ServeEventsFor(int ms);

}  // namespace lecdl
