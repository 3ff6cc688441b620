#pragma once

#include "frame/NavigationPage.h"

#include <QString>

#include <optional>

namespace tw::frame {

// The names the stores hold for the current page's record; absent when unknown.
struct TitleFacts {
    QString greeting; // the dashboard's title
    std::optional<QString> recordName; // project, area, template, run, task or teammate
    QString noteTitle; // the open document's title
};

// The header's title for `page`: fixed texts for list pages, the record's name (with the
// fallback of its kind) for record pages, "" when the page shows no title.
QString headerTitle(const Page &page, const TitleFacts &facts);

// Whether the title of `page` is edited in place (task, project and doc).
bool titleEditable(const Page &page);

} // namespace tw::frame
