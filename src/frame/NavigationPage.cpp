/*
 * Converts pages to and from the QVariantMap form that QML passes, and decides whether a document
 * path is personal. fromMap and params() round-trip: params() leaves out empty fields, and fromMap
 * reads missing keys as empty strings, so a page comes back unchanged.
 */
#include "frame/NavigationPage.h"

namespace tw::frame {

Page Page::fromMap(const QString &kind, const QVariantMap &params)
{
    Page p;
    p.page = kind;
    // A missing key gives an invalid QVariant, whose toString() is empty, so the field keeps its
    // default.
    p.projectId = params.value(QStringLiteral("projectId")).toString();
    p.areaId = params.value(QStringLiteral("areaId")).toString();
    p.templateId = params.value(QStringLiteral("templateId")).toString();
    p.workflowId = params.value(QStringLiteral("workflowId")).toString();
    p.taskId = params.value(QStringLiteral("taskId")).toString();
    p.teammateId = params.value(QStringLiteral("teammateId")).toString();
    p.teammateType = params.value(QStringLiteral("teammateType")).toString();
    p.filePath = params.value(QStringLiteral("filePath")).toString();
    return p;
}

QVariantMap Page::params() const
{
    QVariantMap map;
    const auto put = [&map](const char *key, const QString &value) {
        // Empty fields are left out, so a plain "dashboard" page yields an empty map.
        if (!value.isEmpty())
            map.insert(QLatin1String(key), value);
    };
    put("projectId", projectId);
    put("areaId", areaId);
    put("templateId", templateId);
    put("workflowId", workflowId);
    put("taskId", taskId);
    put("teammateId", teammateId);
    put("teammateType", teammateType);
    put("filePath", filePath);
    return map;
}

bool isPersonalDocPath(const QString &filePath)
{
    QString path = filePath;
    // Backslashes become slashes first, so "C:\Docs\Personal\a.md" matches as well as Unix-style
    // paths.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.contains(QLatin1String("/Personal/"));
}

} // namespace tw::frame
