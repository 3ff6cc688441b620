/*
 * Maps each palette kind to what the palette shows and opens: the page a result leads to, its
 * group header, its icon name, its kind name for QML and its tile colours. Each function is a
 * switch over every PaletteKind value, so a kind added to the enum needs a case in each of them.
 * The empty value after a switch is reached only for a value outside the enum.
 */
#include "frame/palette/PaletteItem.h"

namespace tw::frame {

// Builds the page from kind and id. Page::of sets the page kind, then only the id field that kind
// reads is filled in. For example, a Run item with id "r1" gives a FlowRun page whose runId is
// "r1".
Page PaletteItem::page() const
{
    Page p;
    switch (kind) {
    case PaletteKind::Task:
        p = Page::of(PageKind::Task);
        p.taskId = id;
        break;
    case PaletteKind::Project:
        p = Page::of(PageKind::Project);
        p.projectId = id;
        break;
    case PaletteKind::Run:
        p = Page::of(PageKind::FlowRun);
        p.runId = id;
        break;
    case PaletteKind::Template:
        p = Page::of(PageKind::FlowTemplate);
        p.templateId = id;
        break;
    case PaletteKind::Doc:
        p = Page::of(PageKind::Doc);
        p.filePath = id;
        break;
    case PaletteKind::Area:
        p = Page::of(PageKind::Area);
        p.areaId = id;
        break;
    // Agents and people open the same Teammate page, and teammateType tells them apart: an agent
    // item gets "agent" and a workspace user item gets "human".
    case PaletteKind::Agent:
    case PaletteKind::Human:
        p = Page::of(PageKind::Teammate);
        p.teammateId = id;
        p.teammateType = kind == PaletteKind::Agent ? QStringLiteral("agent") : QStringLiteral("human");
        break;
    }
    return p;
}

QString paletteGroupLabel(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::Task:
        return QStringLiteral("Tasks");
    case PaletteKind::Project:
        return QStringLiteral("Projects");
    case PaletteKind::Run:
        return QStringLiteral("Flows");
    case PaletteKind::Template:
        return QStringLiteral("Templates");
    case PaletteKind::Doc:
        return QStringLiteral("Docs");
    case PaletteKind::Area:
        return QStringLiteral("Areas");
    // Agents and workspace users get different headers, so they form two groups even though both
    // open a Teammate page.
    case PaletteKind::Agent:
        return QStringLiteral("Teammates");
    case PaletteKind::Human:
        return QStringLiteral("Team");
    }
    return {};
}

QString paletteKindIcon(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::Task:
        return QStringLiteral("check");
    case PaletteKind::Project:
        return QStringLiteral("folder");
    case PaletteKind::Run:
        return QStringLiteral("arrows");
    case PaletteKind::Template:
        return QStringLiteral("board");
    case PaletteKind::Doc:
        return QStringLiteral("doc");
    case PaletteKind::Area:
        return QStringLiteral("grid");
    case PaletteKind::Agent:
    case PaletteKind::Human:
        return QStringLiteral("people");
    }
    return {};
}

QString paletteKindName(PaletteKind kind)
{
    switch (kind) {
    case PaletteKind::Task:
        return QStringLiteral("task");
    case PaletteKind::Project:
        return QStringLiteral("project");
    case PaletteKind::Run:
        return QStringLiteral("run");
    case PaletteKind::Template:
        return QStringLiteral("template");
    case PaletteKind::Doc:
        return QStringLiteral("doc");
    case PaletteKind::Area:
        return QStringLiteral("area");
    case PaletteKind::Agent:
        return QStringLiteral("agent");
    case PaletteKind::Human:
        return QStringLiteral("human");
    }
    return {};
}

PaletteTint paletteKindTint(PaletteKind kind)
{
    // Derives the tile from the icon colour: the same colour at 12% opacity, so one constant per
    // kind gives both colours.
    const auto tinted = [](const char *name) {
        const QColor icon { QLatin1String(name) };
        QColor tile = icon;
        tile.setAlphaF(0.12f);
        return PaletteTint { icon, tile };
    };
    switch (kind) {
    // Projects don't use the shared rule: the tile is a different colour from the icon, at 10%
    // opacity.
    case PaletteKind::Project: {
        QColor tile(QStringLiteral("#A67C52"));
        tile.setAlphaF(0.10f);
        return { QColor(QStringLiteral("#7A5A3A")), tile };
    }
    case PaletteKind::Run:
        return tinted("#10B981"); // emerald
    case PaletteKind::Template:
        return tinted("#F59E0B"); // amber
    case PaletteKind::Doc:
        return tinted("#0EA5E9"); // sky blue
    case PaletteKind::Area:
        return tinted("#EC4899"); // pink
    // These kinds fall through to two invalid colours, which stand for the theme's colours.
    case PaletteKind::Task:
    case PaletteKind::Agent:
    case PaletteKind::Human:
        break;
    }
    return {};
}

} // namespace tw::frame
