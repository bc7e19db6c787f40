#include "engine/anim/Ease.h"

#include <cmath>
#include <numbers>

namespace eng::ease {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;

// Pins the ends so rounding in a formula never leaves a tween a hair off its end value.
template <typename F>
double pinned(double t, F f) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return f(t);
}

double backInRaw(double t, double s) { return t * t * ((s + 1) * t - s); }
double backOutRaw(double t, double s) {
  const double u = t - 1;
  return u * u * ((s + 1) * u + s) + 1;
}
double backInOutRaw(double t, double s) {
  const double k = s * 1.525;
  if (t < 0.5) {
    const double u = 2 * t;
    return 0.5 * u * u * ((k + 1) * u - k);
  }
  const double u = 2 * t - 2;
  return 0.5 * (u * u * ((k + 1) * u + k) + 2);
}

double bounceOutRaw(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// Amplitude 1 and period 0.3 (0.45 for in-out), the usual elastic shape.
double elasticOutRaw(double t) {
  constexpr double p = 0.3;
  return std::pow(2.0, -10 * t) * std::sin((t - p / 4) * (2 * kPi) / p) + 1;
}

}  // namespace

double linear(double t) {
  return pinned(t, [](double x) { return x; });
}

double quadIn(double t) {
  return pinned(t, [](double x) { return x * x; });
}
double quadOut(double t) {
  return pinned(t, [](double x) { return x * (2 - x); });
}
double quadInOut(double t) {
  return pinned(t, [](double x) { return x < 0.5 ? 2 * x * x : 1 - 2 * (1 - x) * (1 - x); });
}

double cubicIn(double t) {
  return pinned(t, [](double x) { return x * x * x; });
}
double cubicOut(double t) {
  return pinned(t, [](double x) {
    const double u = 1 - x;
    return 1 - u * u * u;
  });
}
double cubicInOut(double t) {
  return pinned(t, [](double x) {
    if (x < 0.5) return 4 * x * x * x;
    const double u = 1 - x;
    return 1 - 4 * u * u * u;
  });
}

double quartIn(double t) {
  return pinned(t, [](double x) { return x * x * x * x; });
}
double quartOut(double t) {
  return pinned(t, [](double x) {
    const double u = 1 - x;
    return 1 - u * u * u * u;
  });
}
double quartInOut(double t) {
  return pinned(t, [](double x) {
    if (x < 0.5) return 8 * x * x * x * x;
    const double u = 1 - x;
    return 1 - 8 * u * u * u * u;
  });
}

double sineIn(double t) {
  return pinned(t, [](double x) { return 1 - std::cos(x * kPi / 2); });
}
double sineOut(double t) {
  return pinned(t, [](double x) { return std::sin(x * kPi / 2); });
}
double sineInOut(double t) {
  return pinned(t, [](double x) { return 0.5 * (1 - std::cos(kPi * x)); });
}

double circIn(double t) {
  return pinned(t, [](double x) { return 1 - std::sqrt(1 - x * x); });
}
double circOut(double t) {
  return pinned(t, [](double x) {
    const double u = x - 1;
    return std::sqrt(1 - u * u);
  });
}
double circInOut(double t) {
  return pinned(t, [](double x) {
    if (x < 0.5) return 0.5 * (1 - std::sqrt(1 - 4 * x * x));
    const double u = 2 * x - 2;
    return 0.5 * (std::sqrt(1 - u * u) + 1);
  });
}

double expoIn(double t) {
  return pinned(t, [](double x) { return std::pow(2.0, 10 * (x - 1)); });
}
double expoOut(double t) {
  return pinned(t, [](double x) { return 1 - std::pow(2.0, -10 * x); });
}
double expoInOut(double t) {
  return pinned(t, [](double x) {
    if (x < 0.5) return 0.5 * std::pow(2.0, 20 * x - 10);
    return 1 - 0.5 * std::pow(2.0, -20 * x + 10);
  });
}

double backIn(double t) {
  return pinned(t, [](double x) { return backInRaw(x, kBack); });
}
double backOut(double t) {
  return pinned(t, [](double x) { return backOutRaw(x, kBack); });
}
double backInOut(double t) {
  return pinned(t, [](double x) { return backInOutRaw(x, kBack); });
}
Ease backInWith(double s) {
  return [s](double t) { return pinned(t, [s](double x) { return backInRaw(x, s); }); };
}
Ease backOutWith(double s) {
  return [s](double t) { return pinned(t, [s](double x) { return backOutRaw(x, s); }); };
}
Ease backInOutWith(double s) {
  return [s](double t) { return pinned(t, [s](double x) { return backInOutRaw(x, s); }); };
}

double elasticIn(double t) {
  return pinned(t, [](double x) { return 1 - elasticOutRaw(1 - x); });
}
double elasticOut(double t) { return pinned(t, elasticOutRaw); }
double elasticInOut(double t) {
  return pinned(t, [](double x) {
    constexpr double p = 0.45;
    constexpr double s = p / 4;
    const double u = 2 * x - 1;
    if (u < 0) return -0.5 * std::pow(2.0, 10 * u) * std::sin((u - s) * (2 * kPi) / p);
    return 0.5 * std::pow(2.0, -10 * u) * std::sin((u - s) * (2 * kPi) / p) + 1;
  });
}

double bounceIn(double t) {
  return pinned(t, [](double x) { return 1 - bounceOutRaw(1 - x); });
}
double bounceOut(double t) { return pinned(t, bounceOutRaw); }
double bounceInOut(double t) {
  return pinned(t, [](double x) {
    if (x < 0.5) return 0.5 * (1 - bounceOutRaw(1 - 2 * x));
    return 0.5 * bounceOutRaw(2 * x - 1) + 0.5;
  });
}

Ease defaultEase() { return quadOut; }

}  // namespace eng::ease
