#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tw::docs {

// One of the six business-context files of a workspace, in page order.
struct BusinessSection {
    QString id; // "company", ...
    QString fileName; // "company.md", ...
    QString title;
    QString description;
    QString placeholder;
    QStringList guidance; // "What to include"
};

const QList<BusinessSection> &businessSections();

// The folder of a workspace that holds them, and their path relative to the workspace folder.
inline constexpr const char *kBusinessContextFolder = "Business Context";
QString businessContextPath(const BusinessSection &section); // "Business Context/company.md"

} // namespace tw::docs
