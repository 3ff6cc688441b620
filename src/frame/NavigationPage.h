#pragma once

#include <QString>
#include <QVariantMap>

namespace tw::frame {

// The navigation state: a page kind ("dashboard", "project", "doc", ...) with the parameters of
// that kind. Parameters a kind does not use stay empty. Pages move on by handing a new one to
// the layout's navigate operation; there is no history beyond the previous page.
struct Page {
    QString page = QStringLiteral("dashboard");
    QString projectId;
    QString areaId;
    QString templateId;
    QString workflowId;
    QString taskId;
    QString teammateId;
    QString teammateType; // "agent" or "human"
    QString filePath; // absolute path of a document

    bool operator==(const Page &) const = default;

    static Page of(const QString &kind)
    {
        Page p;
        p.page = kind;
        return p;
    }
    // A page from QML's (kind, {projectId: ...}) form; unknown keys are ignored.
    static Page fromMap(const QString &kind, const QVariantMap &params);
    QVariantMap params() const;
};

// Document paths count as personal when, read with "/" for "\", they hold "/Personal/".
bool isPersonalDocPath(const QString &filePath);

} // namespace tw::frame
