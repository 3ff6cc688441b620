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
    Page p = of(kind);
    for (const auto &[name, member] : paramMembers)
        p.*member = params.value(QLatin1String(name)).toString();
    return p;
}

QVariantMap Page::params() const
{
    QVariantMap map;
    for (const auto &[name, member] : paramMembers) {
        if (!(this->*member).isEmpty())
            map.insert(QLatin1String(name), this->*member);
    }
    return map;
}

bool isPersonalDocPath(const QString &filePath)
{
    QString path = filePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path.contains(QLatin1String("/Personal/"));
}

} // namespace tw::frame
