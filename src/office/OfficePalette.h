/*
 * A QML singleton that hands the office views fixed colours and the sprite folder as constant
 * properties. Each getter builds its QColor from a literal on every call, so nothing is stored and
 * no change is ever signalled. Some colours share a value with another property here, or with a
 * literal elsewhere. These copies are not linked, so changing one leaves the others as they are.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tw::office {

// The office scene's own colours: dark in both themes, so they are not the window theme's.
// One place for every colour the scene's views draw with.
class OfficePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor background READ background CONSTANT)
    Q_PROPERTY(QColor surface READ surface CONSTANT)
    Q_PROPERTY(QColor raised READ raised CONSTANT)
    Q_PROPERTY(QColor text READ text CONSTANT)
    Q_PROPERTY(QColor textSoft READ textSoft CONSTANT)
    Q_PROPERTY(QColor textMuted READ textMuted CONSTANT)
    Q_PROPERTY(QColor textDim READ textDim CONSTANT)
    Q_PROPERTY(QColor textFaint READ textFaint CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor lineStrong READ lineStrong CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor accentGlow READ accentGlow CONSTANT)
    Q_PROPERTY(QColor inside READ inside CONSTANT)
    Q_PROPERTY(QColor corridor READ corridor CONSTANT)
    Q_PROPERTY(QColor wall READ wall CONSTANT)
    Q_PROPERTY(QColor wallEdge READ wallEdge CONSTANT)
    Q_PROPERTY(QColor executionFloor READ executionFloor CONSTANT)
    Q_PROPERTY(QColor steelLight READ steelLight CONSTANT)
    Q_PROPERTY(QColor steelDark READ steelDark CONSTANT)
    Q_PROPERTY(QColor coolerBody READ coolerBody CONSTANT)
    Q_PROPERTY(QColor coolerBottle READ coolerBottle CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QString spriteFolder READ spriteFolder CONSTANT)
public:
    using QObject::QObject;

    // The same value as wallEdge, so a wall edge and the backdrop draw alike; changing one does
    // not change the other.
    QColor background() const { return QColor(0x0B1120); }
    QColor surface() const { return QColor(0x0F172A); }
    QColor raised() const { return QColor(0x1E293B); }
    QColor text() const { return QColor(0xF1F5F9); }
    QColor textSoft() const { return QColor(0xCBD5E1); }
    QColor textMuted() const { return QColor(0x94A3B8); }
    QColor textDim() const { return QColor(0x64748B); }
    QColor textFaint() const { return QColor(0x475569); }
    // Shares raised's value, so a line drawn on a raised surface has no contrast with it.
    QColor line() const { return QColor(0x1E293B); }
    QColor lineStrong() const { return QColor(0x334155); }
    // The same green that roleColour falls back to for unknown departments, written there as its
    // own literal.
    QColor accent() const { return QColor(0x059669); }
    // The scene model keeps its own copy of this value for ticker names and the vault's light,
    // rather than reading it here.
    QColor accentGlow() const { return QColor(0x34D399); }
    QColor inside() const { return QColor(0x0A1424); } // the floor between the rooms
    QColor corridor() const { return QColor(0x14202F); }
    QColor wall() const { return QColor(0x1B2638); }
    QColor wallEdge() const { return QColor(0x0B1120); }
    QColor executionFloor() const { return QColor(0x1A2436); }
    QColor steelLight() const { return QColor(0x2A3B57); }
    QColor steelDark() const { return QColor(0x15203A); }
    QColor coolerBody() const { return QColor(0x64748B); }
    QColor coolerBottle() const { return QColor(0x93C5FD); }
    // Black at alpha 0x66, that is 102 of 255, or about 40 % opacity.
    QColor shadow() const { return QColor(0, 0, 0, 0x66); }
    // Where the scene's images are: furniture/, teammates/ and floors/ under it.
    QString spriteFolder() const { return QStringLiteral("qrc:/tarnwick/office/sprites/"); }
};

} // namespace tw::office
