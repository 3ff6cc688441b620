#pragma once

#include "frame/layout/PageKind.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace tw::frame {

// The navigation state: a page kind with the parameters of that kind. Parameters a kind does not
// use stay empty. Pages move on by handing a new one to the navigation's navigate operation;
// there is no history beyond the previous page.
struct Page {
    PageKind kind = PageKind::Dashboard;
    QString projectId;
    QString areaId;
    QString templateId;
    QString runId;
    QString taskId;
    QString teammateId;
    QString teammateType; // "agent" or "human"
    QString filePath; // absolute path of a document

    bool operator==(const Page &) const = default;

    static Page of(PageKind kind)
    {
        Page p;
        p.kind = kind;
        return p;
    }
    // A page from QML's (kind, {projectId: ...}) form; unknown keys are ignored.
    static Page fromMap(PageKind kind, const QVariantMap &params);
    QVariantMap params() const;
};

// The kind a page is called by in text ("task", "personal-tasks", "workflow", …): how pages of the
// feature modules, which cannot name PageKind, ask for another page. None for an unknown name.
std::optional<PageKind> pageKindNamed(const QString &name);

// Document paths count as personal when, read with "/" for "\", they hold "/Personal/".
bool isPersonalDocPath(const QString &filePath);

} // namespace tw::frame
