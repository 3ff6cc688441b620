/*
 * Computes a seated figure's pose purely from the scene time: a slow breath and seeded random
 * fidgets laid out one after another.
 */
#include "office/SeatMotion.h"

#include <array>
#include <cmath>
#include <numbers>

namespace tw::office {

namespace {

constexpr double breathMs = 4800;
constexpr double gestureMs = 1050;
constexpr double stretchMs = 1450;

struct HeldFrame {
    double from; // fraction of the animation
    SeatPose pose;
};

} // namespace

int breathLift(double ms)
{
    // Phase is the fraction of the 4.8 s cycle. At 1200 ms it is 0.25, eased is 0.5, lround gives
    // 1 and the lift is -1; the figure is raised for the middle half of each cycle.
    const double phase = std::fmod(std::max(0.0, ms), breathMs) / breathMs;
    const double eased = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * phase); // 0 → 1 → 0
    return -int(std::lround(eased));
}

SeatPose fidgetFrame(Fidget kind, double msIntoFidget)
{
    static const std::array<HeldFrame, 5> gesture { {
        { 0.0, { 1, 0, 0 } },
        { 0.25, { 2, 0, -1 } },
        { 0.50, { 3, 1, -1 } },
        { 0.75, { 2, 0, -1 } },
        { 1.0, { 1, 0, 0 } },
    } };
    static const std::array<HeldFrame, 5> stretch { {
        { 0.0, { 1, 0, 0 } },
        { 0.20, { 2, 0, -1 } },
        { 0.45, { 4, 0, -2 } },
        { 0.65, { 3, 0, -1 } },
        { 1.0, { 1, 0, 0 } },
    } };
    const auto &frames = kind == Fidget::Gesture ? gesture : stretch;
    const double length = kind == Fidget::Gesture ? gestureMs : stretchMs;
    if (msIntoFidget < 0)
        return {};
    const double t = msIntoFidget / length;
    SeatPose pose;
    // The last frame whose start is at or before t wins; from t ≥ 1 the final frame, column 1,
    // holds. At 600 ms into a gesture t ≈ 0.57, giving {3, 1, -1}.
    for (const HeldFrame &f : frames) {
        if (t >= f.from)
            pose = f.pose;
    }
    return pose;
}

FidgetSchedule::FidgetSchedule(quint32 seed, double startMs)
    : m_random(seed)
{
    planFrom(startMs);
}

void FidgetSchedule::planFrom(double ms)
{
    m_plannedAt = ms;
    // bounded(12000) yields 0 to 11999, so the next fidget starts 5.5 to about 17.5 s after the
    // plan.
    m_fidgetStart = ms + 5500 + m_random.bounded(12000);
    m_kind = m_random.generateDouble() < 0.68 ? Fidget::Gesture : Fidget::Stretch;
    const double length
        = m_kind == Fidget::Gesture ? 900 + m_random.bounded(350) : 1300 + m_random.bounded(450);
    m_fidgetEnd = m_fidgetStart + length;
}

SeatPose FidgetSchedule::poseAt(double ms)
{
    if (ms < m_plannedAt) // the clock was set back (a test, a screenshot): plan from there
        planFrom(ms);
    // Catches up across several fidgets after a jump in time, each plan starting where the
    // previous fidget ended.
    while (ms >= m_fidgetEnd)
        planFrom(m_fidgetEnd);
    // Before the fidget starts the pose is the default: column 1, no offset.
    SeatPose pose = ms >= m_fidgetStart ? fidgetFrame(m_kind, ms - m_fidgetStart) : SeatPose {};
    pose.dy += breathLift(ms);
    return pose;
}

} // namespace tw::office
