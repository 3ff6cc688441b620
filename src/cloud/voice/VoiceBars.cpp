/*
 * Turns one loudness level into five bar heights that are symmetric around the middle bar.
 */
#include "cloud/voice/VoiceBars.h"

#include <algorithm>

namespace tw::cloud::voice {

QList<double> voiceBarHeights(double level)
{
    static constexpr double kWeights[] = { 0.5, 0.8, 1.0, 0.8, 0.5 };
    static constexpr double kLowest = 3;
    static constexpr double kHighest = 12;
    static constexpr double kGain = 70;
    QList<double> heights;
    heights.reserve(5);
    for (const double weight : kWeights)
        heights.append(std::clamp(kLowest + level * kGain * weight, kLowest, kHighest));
    return heights;
}

} // namespace tw::cloud::voice
