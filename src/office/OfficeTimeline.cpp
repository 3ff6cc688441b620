#include "office/OfficeTimeline.h"

#include <QList>

#include <algorithm>
#include <array>
#include <cmath>

namespace tw::office {

namespace {

struct Key {
    double at; // per cent
    QPointF position;
};

struct FacingFrom {
    double from; // per cent; the facing holds until the next entry's `from`
    Facing facing;
};

struct WalkerPath {
    QList<Key> keys;
    double firstVisible;
    double lastVisible;
    double documentUntil; // the document shows from 0 to the end of this per cent
    QList<FacingFrom> facings;
    const char *sheet;
};

// The couriers' rounds. A carries a document from Strategy to Management and comes back; B from
// Management to Execution; C and D from Execution into the vault, below the scene's edge part of
// the way.
const std::array<WalkerPath, 4> &paths()
{
    using F = Facing;
    static const std::array<WalkerPath, 4> table { {
        { { { 0, { 180, 90 } }, { 4, { 180, 230 } }, { 9, { 460, 230 } }, { 18, { 700, 230 } },
              { 22, { 700, 90 } }, { 25, { 700, 90 } }, { 28, { 700, 230 } }, { 36, { 460, 230 } },
              { 40, { 180, 230 } }, { 44, { 180, 90 } } },
            1, 44, 23, { { 0, F::Down }, { 5, F::Right }, { 23, F::Up }, { 28, F::Left }, { 45, F::Down } },
            "lex" },
        { { { 0, { 700, 90 } }, { 25, { 700, 90 } }, { 28, { 700, 280 } }, { 32, { 580, 380 } },
              { 36, { 360, 460 } }, { 41, { 230, 470 } }, { 45, { 230, 470 } }, { 49, { 360, 460 } },
              { 53, { 580, 380 } }, { 57, { 700, 280 } }, { 62, { 700, 90 } } },
            25, 62, 41, { { 0, F::Down }, { 28, F::Left }, { 45, F::Right }, { 61, F::Up } }, "nora" },
        { { { 0, { 230, 470 } }, { 48, { 230, 470 } }, { 52, { 230, 600 } }, { 56, { 360, 600 } },
              { 60, { 580, 600 } }, { 64, { 700, 600 } }, { 66, { 700, 600 } }, { 70, { 580, 600 } },
              { 74, { 360, 600 } }, { 78, { 230, 600 } }, { 82, { 230, 470 } } },
            48, 82, 64, { { 0, F::Down }, { 52, F::Right }, { 66, F::Left }, { 83, F::Up } }, "pip" },
        { { { 0, { 360, 470 } }, { 68, { 360, 470 } }, { 72, { 360, 600 } }, { 76, { 460, 600 } },
              { 80, { 660, 600 } }, { 83, { 660, 600 } }, { 87, { 460, 600 } }, { 91, { 360, 600 } },
              { 95, { 360, 470 } } },
            68, 95, 80, { { 0, F::Down }, { 72, F::Right }, { 84, F::Left }, { 96, F::Up } }, "theo" },
    } };
    return table;
}

double lerp(double a, double b, double t)
{
    return a + (b - a) * t;
}

// The position on a polyline of keyframes at `percent`; held before the first and after the last.
QPointF along(const QList<Key> &keys, double percent)
{
    if (percent <= keys.first().at)
        return keys.first().position;
    for (qsizetype i = 1; i < keys.size(); ++i) {
        const Key &a = keys.at(i - 1);
        const Key &b = keys.at(i);
        if (percent <= b.at) {
            const double t = (percent - a.at) / (b.at - a.at);
            return { lerp(a.position.x(), b.position.x(), t), lerp(a.position.y(), b.position.y(), t) };
        }
    }
    return keys.last().position;
}

// A value that rests at `rest` and rises to `peak` between `from` and `top`, back down by `to`.
double bump(double percent, double from, double top, double to, double rest, double peak)
{
    if (percent <= from || percent >= to)
        return rest;
    if (percent <= top)
        return lerp(rest, peak, (percent - from) / (top - from));
    return lerp(peak, rest, (percent - top) / (to - top));
}

// 0 before `in - span`, rising to 1 at `in`, 1 until `out`, falling to 0 at `out + span`.
double window(double percent, double fadeInFrom, double in, double out, double fadeOutTo)
{
    if (percent <= fadeInFrom || percent >= fadeOutTo)
        return 0;
    if (percent < in)
        return (percent - fadeInFrom) / (in - fadeInFrom);
    if (percent <= out)
        return 1;
    return (fadeOutTo - percent) / (fadeOutTo - out);
}

} // namespace

double loopPercent(double ms)
{
    const double inLoop = std::fmod(std::max(0.0, ms), double(loopMs));
    return inLoop * 100.0 / loopMs;
}

WalkerPose walkerAt(int walker, double percent)
{
    const WalkerPath &path = paths().at(walker);
    WalkerPose pose;
    pose.position = along(path.keys, percent);
    pose.opacity
        = window(percent, path.firstVisible - 1, path.firstVisible, path.lastVisible, path.lastVisible + 1);
    pose.documentOpacity = percent < path.documentUntil + 1 ? pose.opacity : 0;
    for (const FacingFrom &f : path.facings) {
        if (percent >= f.from)
            pose.facing = f.facing;
    }
    return pose;
}

QString walkerSheet(int walker)
{
    return QString::fromLatin1(paths().at(walker).sheet);
}

int walkStep(double ms)
{
    return int(std::max(0.0, ms) / walkStepMs) % 6;
}

FlyingSquare flyingSquareAt(int square, double percent)
{
    // Each waits unseen at its start, fades in over one per cent while it sets off, shrinks to
    // 0.8 on its way into the vault and is gone one per cent after it arrives.
    struct Flight {
        double start;
        QPointF from;
        double arrive;
        QPointF to;
    };
    static const std::array<Flight, 2> flights { {
        { 64, { 720, 600 }, 69, { 850, 530 } },
        { 80, { 700, 600 }, 85, { 880, 540 } },
    } };
    const Flight &f = flights.at(square);
    FlyingSquare s;
    const double t = std::clamp((percent - f.start) / (f.arrive - f.start), 0.0, 1.0);
    s.position = { lerp(f.from.x(), f.to.x(), t), lerp(f.from.y(), f.to.y(), t) };
    s.scale = lerp(1.0, 0.8, t);
    s.opacity = window(percent, f.start, f.start + 1, f.arrive, f.arrive + 1);
    return s;
}

DialPose dialAt(double percent)
{
    // Two spins, as the squares land: out to 180° and back, then to 220° and back.
    DialPose d;
    if (percent > 64 && percent < 70) {
        d.angle = bump(percent, 64, 66, 70, 36, 180);
        d.glow = bump(percent, 64, 66, 70, 6, 20);
    } else if (percent > 82 && percent < 88) {
        d.angle = bump(percent, 82, 84, 88, 36, 220);
        d.glow = bump(percent, 82, 84, 88, 6, 20);
    }
    return d;
}

double panelOpacity(int slot, double percent)
{
    // Slot A's turn starts at 3 %, so it fades in from the loop's start; the others over two
    // per cent. Every panel fades out over the two per cent after its turn.
    static const std::array<std::array<double, 4>, 4> turns { {
        { 0, 3, 23, 25 },
        { 26, 28, 48, 50 },
        { 51, 53, 73, 75 },
        { 76, 78, 98, 100 },
    } };
    if (slot < 0 || slot > 3)
        return 0;
    const auto &t = turns.at(slot);
    if (slot == 0 && percent <= 0)
        return 0;
    return window(percent, t[0], t[1], t[2], t[3]);
}

} // namespace tw::office
