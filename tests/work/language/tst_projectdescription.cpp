// A sentence about a new project read into its fields: name, description, goal, owner, areas and
// dates, today pinned to a Wednesday.
#include "work/language/ProjectDescriptionReader.h"

#include <QTest>

using namespace tw::language;

namespace {
// The pinned today that the date rows in this file depend on.
const QDate wednesday(2026, 12, 16);

QString shown(const std::optional<QDate> &date)
{
    return date ? date->toString(Qt::ISODate) : QStringLiteral("none");
}
} // namespace

class tst_projectdescription : public QObject {
    Q_OBJECT

private slots:
    void reading_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("areas");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("due");

        // Area ids are compared as one comma-joined string, so both their order and their count
        // are checked.
        const auto row = [](const char *name, const char *text, const char *projectName,
                             const char *description, const char *goal, const char *owner, const char *areas,
                             const char *start, const char *due) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(projectName)
                                << QString::fromUtf8(description) << QString::fromUtf8(goal)
                                << QString::fromUtf8(owner) << QString::fromLatin1(areas)
                                << QString::fromLatin1(start) << QString::fromLatin1(due);
        };
        // "owned by Sam" resolves to the full name "Sam Lee" from the people list, and the dates
        // are read as in the date-phrase rows.
        row("called, dates and owner",
            "Create a project called Website relaunch starting next monday and due by q3, owned by Sam",
            "Website relaunch", "", "", "Sam Lee", "", "2026-12-21", "2026-09-30");
        row("start phrase without and",
            "Create a project called Website relaunch starting next monday due by q3, owned by Sam",
            "Website relaunch", "", "", "Sam Lee", "", "none", "2026-09-30");
        // The words between "New" and "project" become the name with a capital first letter.
        // "marketing" matches the Marketing area, and the text after "goals are" becomes the goal.
        row("name before the word project, goals are",
            "New marketing site project, goals are faster onboarding", "Marketing site", "",
            "faster onboarding", "", "a-mkt", "none", "none");
        // The first sentence, without its verb and article, becomes the name. The text after
        // "Description:" up to the full stop becomes the description, and "want to" introduces the
        // goal.
        row("first clause as name, description, want to",
            "Build the onboarding portal. Description: a self-serve portal for clients. We want to cut calls",
            "Onboarding portal", "a self-serve portal for clients", "cut calls", "", "", "none", "none");
        // "aim" is found inside "Claim", so everything after it becomes the goal. With no sentence
        // break, the whole text stays the name.
        row("aim inside claim", "Claim process revamp owned by Ana", "Claim process revamp owned by Ana", "",
            "process revamp owned by Ana", "Ana Ruiz", "", "none", "none");
        // Zed is not in the people list, so the owner falls back to Sam, whose first name also
        // appears in the text.
        row("unknown owner falls back to a first name in the text",
            "Plan launch, led by Zed, with Sam helping", "Plan launch", "", "", "Sam Lee", "", "none",
            "none");
        // The quotes around the name are removed, "engineering" selects the a-eng area, and
        // "ending q1 2027" gives a due date of March 31, 2027.
        row("quoted name, area and ending",
            "Create the engineering hiring project called 'Talent 2027' ending q1 2027", "Talent 2027", "",
            "", "", "a-eng", "none", "2027-03-31");
        // "ana" in lower case still matches Ana Ruiz.
        row("owner is", "Garden plan. Owner is ana", "Garden plan", "", "", "Ana Ruiz", "", "none", "none");
        row("managed by full name", "Office move managed by Sam Lee", "Office move managed by Sam Lee", "",
            "", "Sam Lee", "", "none", "none");
        // Al is in the people list, yet "Al's" does not make him owner.
        row("short first names are not guessed", "Al's payroll fix", "Al's payroll fix", "", "", "", "",
            "none", "none");
        // Areas come out in the order of the areas list, marketing before engineering, not in the
        // order of the text.
        row("two areas in list order", "Engineering and marketing sync", "Engineering and marketing sync", "",
            "", "", "a-mkt,a-eng", "none", "none");
        row("empty", "", "", "", "", "", "", "none", "none");
    }

    void reading()
    {
        QFETCH(QString, text);
        // Each entry is an id and a display name; the reader returns ids for areas and the display
        // name for the owner.
        const QList<NamedRef> areas { { "a-mkt", "Marketing" }, { "a-eng", "Engineering" } };
        const QList<NamedRef> people { { "u-al", "Al Bo" }, { "u-sam", "Sam Lee" }, { "u-ana", "Ana Ruiz" } };
        const ProjectReading reading = readProjectDescription(text, areas, people, wednesday);
        QTEST(reading.name, "name");
        QTEST(reading.description, "description");
        QTEST(reading.goal, "goal");
        QTEST(reading.ownerName, "owner");
        QTEST(reading.areaIds.join(u','), "areas");
        QTEST(shown(reading.startDate), "start");
        QTEST(shown(reading.dueDate), "due");
    }
};

QTEST_GUILESS_MAIN(tst_projectdescription)
#include "tst_projectdescription.moc"
