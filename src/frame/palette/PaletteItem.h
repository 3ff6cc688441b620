#pragma once

#include "frame/layout/NavigationPage.h"

#include <QColor>
#include <QString>

namespace tw::frame {

// What a palette result stands for. The order of the values is the order of the groups.
enum class PaletteKind { Task, Project, Run, Template, Doc, Area, Agent, Human };

// One result of the command palette: a record of some kind and the page that shows it.
struct PaletteItem {
    QString id; // the record's id; a document's file path
    PaletteKind kind = PaletteKind::Task;
    QString label;
    QString sublabel; // empty when the record has none

    // The page that shows the record, made when it is opened (tens of thousands of items are
    // built at each opening; few are ever opened).
    Page page() const;

    // Whether the label or the sublabel contains `query`, ignoring case.
    bool matches(QStringView query) const
    {
        return label.contains(query, Qt::CaseInsensitive) || sublabel.contains(query, Qt::CaseInsensitive);
    }

    bool operator==(const PaletteItem &) const = default;
};

// The group header of a kind ("Tasks", "Projects", ...), its icon and its name in QML ("task").
QString paletteGroupLabel(PaletteKind kind);
QString paletteKindIcon(PaletteKind kind);
QString paletteKindName(PaletteKind kind);

// The colours of a kind's icon tile: the icon's and the tile's. Invalid colours mean the theme's:
// its primary colour for tasks and agents, its muted text for people.
struct PaletteTint {
    QColor icon;
    QColor tile;
};
PaletteTint paletteKindTint(PaletteKind kind);

} // namespace tw::frame
