#pragma once

#include <QList>

namespace tw::cloud::voice {

// The heights in pixels of the five bars the voice button shows while recording, left to right:
// 3 + level × 70 × weight with the weights 0.5, 0.8, 1, 0.8, 0.5, each kept between 3 and 12.
QList<double> voiceBarHeights(double level);

} // namespace tw::cloud::voice
