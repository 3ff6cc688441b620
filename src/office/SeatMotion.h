#pragma once

#include <QRandomGenerator>

namespace tw::office {

// What a seated figure shows at one moment: the sheet column of its facing-the-viewer row and
// how far it is moved, in whole pixels (negative dy is up).
struct SeatPose {
    int column = 1;
    int dx = 0;
    int dy = 0;

    bool operator==(const SeatPose &) const = default;
};

// The breath: the figure rises one pixel and sinks back every 4.8 s, eased. In whole pixels, so
// the scene only changes when the figure does.
int breathLift(double ms);

// The two fidgets and their frames, by time into the fidget; col 1 and no offset outside them.
enum class Fidget { Gesture, Stretch };
SeatPose fidgetFrame(Fidget kind, double msIntoFidget);

// One seated figure's fidgeting: it waits 5.5 s plus a whole random number of milliseconds below
// 12 s, then gestures (68 %) or stretches for a random while, then waits again. Driven by the
// scene's clock rather than timers of its own; the random source is seeded, so a screenshot at a
// given time is the same every run.
class FidgetSchedule {
public:
    FidgetSchedule(quint32 seed, double startMs);

    // The pose at `ms`; times only move forward (an earlier time restarts from it).
    SeatPose poseAt(double ms);

private:
    void planFrom(double ms);

    QRandomGenerator m_random;
    double m_plannedAt = 0;
    double m_fidgetStart = 0;
    double m_fidgetEnd = 0;
    Fidget m_kind = Fidget::Gesture;
};

} // namespace tw::office
