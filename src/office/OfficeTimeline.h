#pragma once

#include <QPointF>
#include <QString>

namespace tw::office {

// The scene's two 32-second loops as pure functions of the time: the couriers' walk, the
// squares flying into the vault and the vault dial (from the moment the scene appears), and the
// turns of the activity panels (from the moment they appear). Times are per cent of a loop.

inline constexpr int loopMs = 32000;
// A walker shows the six steps of its row every 0.6 s.
inline constexpr int walkStepMs = 100;

// Per cent of the loop at `ms` since the loop started: 0 up to (not including) 100.
double loopPercent(double ms);

// The rows of a walk sheet.
enum class Facing { Down = 0, Left = 1, Right = 2, Up = 3 };

// Where a courier is and what it shows at one moment.
struct WalkerPose {
    QPointF position; // top-left of its 64-pixel box, from the scene's inner top-left corner
    double opacity = 0; // fades over the one per cent around its visible span
    double documentOpacity = 0; // the document it carries, drawn only while the walker is
    Facing facing = Facing::Down;

    bool operator==(const WalkerPose &) const = default;
};

// Courier 0 to 3 (A to D) at `percent` of the loop.
WalkerPose walkerAt(int walker, double percent);
// The sheet each courier wears: "lex", "nora", "pip", "theo".
QString walkerSheet(int walker);
// The step (sheet column) shown `ms` after the scene appeared.
int walkStep(double ms);

// A green square flying into the vault.
struct FlyingSquare {
    QPointF position;
    double opacity = 0;
    double scale = 1;

    bool operator==(const FlyingSquare &) const = default;
};
// Square 0 or 1 at `percent` of the loop.
FlyingSquare flyingSquareAt(int square, double percent);

// The vault dial: its angle in degrees and the radius of its glow.
struct DialPose {
    double angle = 36;
    double glow = 6;

    bool operator==(const DialPose &) const = default;
};
DialPose dialAt(double percent);

// How much of activity panel `slot` (0 to 3 for A to D) shows at `percent` of the panels' loop;
// the ticker's line and the selection ring of the slot follow the same turns.
double panelOpacity(int slot, double percent);

} // namespace tw::office
