#pragma once
// Easing curves: a ratio of elapsed time in [0, 1] mapped to a ratio of change.
// Every curve here maps 0 to exactly 0 and 1 to exactly 1, so a finished tween lands on its
// end value. Any callable double(double) serves as a custom curve.
#include <functional>

namespace eng {

using Ease = std::function<double(double)>;

namespace ease {

double linear(double t);

double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);

double cubicIn(double t);
double cubicOut(double t);
double cubicInOut(double t);

double quartIn(double t);
double quartOut(double t);
double quartInOut(double t);

double sineIn(double t);
double sineOut(double t);
double sineInOut(double t);

double circIn(double t);
double circOut(double t);
double circInOut(double t);

double expoIn(double t);
double expoOut(double t);
double expoInOut(double t);

// Back curves overshoot by the conventional 1.70158 unless made with the factories below.
double backIn(double t);
double backOut(double t);
double backInOut(double t);
Ease backInWith(double overshoot);
Ease backOutWith(double overshoot);
Ease backInOutWith(double overshoot);

double elasticIn(double t);
double elasticOut(double t);
double elasticInOut(double t);

double bounceIn(double t);
double bounceOut(double t);
double bounceInOut(double t);

// The curve a tween uses when none is set (a gentle slow-down, quadOut).
Ease defaultEase();

}  // namespace ease
}  // namespace eng
