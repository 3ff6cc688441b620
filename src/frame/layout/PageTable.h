#pragma once

#include "frame/layout/NavigationPage.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::frame {

// What the stores know about the current page's record, as far as the page rules need it. Each
// field is absent when the page is of another kind or its record is unknown.
struct PageFacts {
    QString greeting; // the dashboard's title
    std::optional<QString> recordName; // project, area, template, run, task or teammate
    QString noteTitle; // the open document's title
    std::optional<QString> taskRunId; // known task: its run's id, "" when it has none
    std::optional<QString> runProjectId; // known run: its project's id
    struct ProjectFacts {
        bool personal = false;
        QString firstAreaId; // "" when the project has no area
    };
    std::optional<ProjectFacts> project; // known project
};

// Where a page's header title comes from.
enum class TitleSource {
    Greeting, // the dashboard's greeting
    Fixed, // the row's text
    Record, // the record's name, the row's text when the record is unknown
    NoteTitle, // the open document's title
};

// When the header shows the back button.
enum class BackShown { Never, Always, AfterProject };

// One row of the page table: everything the layout does differently per page kind. A new page is
// a new row (and its QML in its feature's module), never a branch in a view model.
struct PageRow {
    PageKind kind;
    const char *source; // the page's QML, loaded with the initial properties `stores` and `params`
    TitleSource title;
    const char *titleText; // the fixed text, or the fallback of a record title
    bool titleEditable; // the title is edited in place in the header
    bool scrolls; // the page area scrolls (false: the page fills it and scrolls its own parts)
    BackShown back;
    // Where the back button goes; called only where `back` shows it.
    Page (*backTarget)(const Page &current, const std::optional<Page> &previous, const PageFacts &facts);
    // The sidebar entry shown highlighted, none when the page has no entry of its own.
    std::optional<PageKind> (*highlight)(const Page &current, const PageFacts &facts);
    // The views the header offers to switch between ("board", "list", ...), first is the default.
    QStringList headerViews;
};

// The row of `kind`.
const PageRow &pageRow(PageKind kind);
// Every row, in PageKind order.
const QList<PageRow> &pageTable();

// The rules of the table for one page.
QString headerTitle(const Page &page, const PageFacts &facts);
bool titleEditable(const Page &page);
bool backButtonShown(const Page &current, const std::optional<Page> &previous);
Page backTarget(const Page &current, const std::optional<Page> &previous, const PageFacts &facts);
std::optional<PageKind> highlightedEntry(const Page &current, const PageFacts &facts);

} // namespace tw::frame
