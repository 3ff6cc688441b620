#pragma once

#include "office/OfficeRoster.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace tw::office {

// The words of the activity panels, the ticker and the vault's label. Pure, table-tested.

// One piece of a ticker line and how it is set.
struct TickerPart {
    enum Style { Plain, Name, Title };
    QString text;
    Style style = Plain;

    bool operator==(const TickerPart &) const = default;
};

// The line of in-flight agent `k`: it prepares its task for the next in-flight agent, or, the
// last one, saves it to the vault. Empty for a slot without an agent.
QList<TickerPart> tickerLine(const QList<InFlightAgent> &flying, int k);
// The line as plain text ("Nova → saving Draft brief to Vault").
QString tickerPlainText(const QList<TickerPart> &line);
// The line as rich text for a text item: names in bold `nameColour`, the title in italics.
QString tickerRichText(const QList<TickerPart> &line, const QColor &nameColour);

// A skill on a panel: its name, its level and the ten segments' fill.
struct PanelSkill {
    QString name;
    int level = 0;

    bool operator==(const PanelSkill &) const = default;
};

// Everything an activity panel writes about its agent.
struct PanelTexts {
    QString header; // "AGENT · MARKETING"
    QString initials;
    QString name;
    QString role; // upper case
    QString taskTitle;
    QString taskPath; // "/ Marketing Manager / In progress"
    QList<PanelSkill> skills; // the first three, levels 6, 7, 8

    bool operator==(const PanelTexts &) const = default;
};
PanelTexts panelTexts(const InFlightAgent &flying);

// "MEMORY · 12 TASKS".
QString vaultLabel(int taskCount);

} // namespace tw::office
