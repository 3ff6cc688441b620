#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tw::frame {

// Every page the main layout can show; QML reads the values as `PageKind.Project`, .... A page's
// behaviour (what it loads, its title, back and sidebar rules) is its row in the page table.
namespace PageKinds {
Q_NAMESPACE
QML_NAMED_ELEMENT(PageKind)

enum class PageKind {
    Dashboard,
    Overview,
    Projects,
    PersonalProjects,
    Areas,
    Area,
    Project,
    FlowTemplates,
    FlowTemplate,
    FlowRun,
    Task,
    PersonalTasks,
    Teammates,
    Teammate,
    Docs,
    PersonalDocs,
    Doc,
    BusinessContext,
    Settings,
};
Q_ENUM_NS(PageKind)

} // namespace PageKinds

using PageKind = PageKinds::PageKind;

} // namespace tw::frame
