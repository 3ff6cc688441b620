/*
 * Converts pages to and from QML's parameter maps through one table of name and member pairs, so
 * both directions use the same key names. Also looks up page kinds by their text names and tests
 * document paths for a personal folder.
 */
#include "frame/layout/NavigationPage.h"

#include <utility>

namespace tw::frame {

namespace {
// The parameter names QML uses, with the member each fills.
constexpr std::pair<const char *, QString Page::*> paramMembers[] = {
    { "projectId", &Page::projectId },
    { "areaId", &Page::areaId },
    { "templateId", &Page::templateId },
    { "runId", &Page::runId },
    { "taskId", &Page::taskId },
    { "teammateId", &Page::teammateId },
    { "teammateType", &Page::teammateType },
    { "filePath", &Page::filePath },
};
}

Page Page::fromMap(PageKind kind, const QVariantMap &params)
{
    // A missing key leaves the member empty, and each value is read through toString().
    Page p = of(kind);
    for (const auto &[name, member] : paramMembers)
        p.*member = params.value(QLatin1String(name)).toString();
    return p;
}

QVariantMap Page::params() const
{
    QVariantMap map;
    for (const auto &[name, member] : paramMembers) {
        // Empty members are left out, so fromMap(kind, params()) gives back a page equal to this
        // one.
        if (!(this->*member).isEmpty())
            map.insert(QLatin1String(name), this->*member);
    }
    return map;
}

std::optional<PageKind> pageKindNamed(const QString &name)
{
    // The table is searched in order, and a match must be exact and case-sensitive.
    static const std::pair<const char *, PageKind> names[] = {
        { "dashboard", PageKind::Dashboard },
        { "overview", PageKind::Overview },
        { "projects", PageKind::Projects },
        { "personal-projects", PageKind::PersonalProjects },
        { "areas", PageKind::Areas },
        { "area", PageKind::Area },
        { "project", PageKind::Project },
        { "workflows", PageKind::FlowTemplates },
        { "workflow-template", PageKind::FlowTemplate },
        { "workflow", PageKind::FlowRun },
        { "task", PageKind::Task },
        { "personal-tasks", PageKind::PersonalTasks },
        { "teammates", PageKind::Teammates },
        { "teammate", PageKind::Teammate },
        { "docs", PageKind::Docs },
        { "personal-docs", PageKind::PersonalDocs },
        { "doc", PageKind::Doc },
        { "business-context", PageKind::BusinessContext },
        { "settings", PageKind::Settings },
    };
    for (const auto &[text, kind] : names) {
        if (name == QLatin1String(text))
            return kind;
    }
    return std::nullopt;
}

bool isPersonalDocPath(const QString &filePath)
{
    QString path = filePath;
    // Backslashes become slashes first, so C:\Vault\Personal\a.md and /vault/Personal/a.md both
    // match; Personal/a.md has no slash before Personal and does not.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.contains(QLatin1String("/Personal/"));
}

} // namespace tw::frame
