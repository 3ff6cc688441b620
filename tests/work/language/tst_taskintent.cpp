// A spoken or typed request read into a task: the similarity score, the mentions, the title
// cleaner and the whole reading with its assignee thresholds.
#include "work/language/TaskIntentReader.h"
#include "work/language/TitleCleaner.h"

#include <QTest>

using namespace tw::language;

namespace {
// Each agent has an id, a name, a role and skills, and each skill has an id, a name and a
// description. "Kai" is also a person's name below, which sets up the tie row.
const QList<AgentRef> agents {
    { "nova", "Nova", "Content Writer",
        { { "copywriting", "Copywriting", "Writes marketing copy" },
            { "proofreading", "Proofreading", "Checks grammar" } } },
    { "atlas", "Atlas", "Data Analyst", { { "dashboards", "Dashboards", "Builds charts from data" } } },
    { "kai-agent", "Kai", "Researcher", {} },
};
const QList<NamedRef> people {
    { "u-sam", "Sam Lee" },
    { "u-ana", "Ana Ruiz" },
    { "u-mary", "Mary Jane Watson" },
    { "u-kai", "Kai" },
};
const QList<NamedRef> projects { { "p-web", "Website relaunch" }, { "p-hire", "Hiring" } };
// Each project has two runs; the rows expect the later run in the list (r3 for p-web, r4 for
// p-hire). r4 is also the last run overall.
const QList<RunRef> runs { { "r1", "p-web" }, { "r2", "p-hire" }, { "r3", "p-web" }, { "r4", "p-hire" } };

// Maps the assignee kind to the text used in the data table; None falls out of the switch to
// "none".
QString typeName(IntentAssignee type)
{
    switch (type) {
    case IntentAssignee::Agent:
        return QStringLiteral("agent");
    case IntentAssignee::Human:
        return QStringLiteral("human");
    case IntentAssignee::None:
        break;
    }
    return QStringLiteral("none");
}
} // namespace

class tst_taskintent : public QObject {
    Q_OBJECT

private slots:
    void similarity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<double>("expected");

        const auto row = [](const char *name, const char *text, const char *reference, double expected) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(reference) << expected;
        };
        row("blank reference", "anything", "   ", 0);
        row("empty reference", "anything", "", 0);
        // A case-insensitive exact match scores 1, and a reference found whole inside the text
        // scores 0.9.
        row("equal ignoring case", "Nova", "nova", 1);
        row("contained", "ask Nova to draft", "NOVA", 0.9);
        // Only one of the two reference words appears, giving 0.375, half of the 0.75 that the
        // next row gets when all words appear but not as one phrase.
        row("half the words", "launch email for website", "Website relaunch", 0.375);
        row("all words, not contiguous", "email-campaign launch", "Email campaign", 0.75);
        // Reference words shorter than three letters are not counted, so a reference made only of
        // them scores 0.
        row("only short reference words", "go to x", "ab", 0);
        row("two-letter text words count", "go ab", "ab cde", 0);
        row("no shared word", "a b c", "abc def", 0);
        row("accented words", "Zoë will help", "Zoë Brown", 0.375);
        row("text blank", "", "Nova", 0);
    }

    void similarity()
    {
        QFETCH(QString, text);
        QFETCH(QString, reference);
        QFETCH(double, expected);
        QCOMPARE(textSimilarity(text, reference), expected);
    }

    void mentions_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");

        // Each mention is the next one or two words after a mention word, lowercased.
        QTest::newRow("request")
            << "Can you ask Nova to draft the launch email for the Website relaunch project "
               "using the copywriting skill"
            << QStringList { "nova to", "the website", "the copywriting" };
        // "@" is taken as a mention word only when a space follows it.
        QTest::newRow("at sign needs a space") << "@Sam please" << QStringList {};
        QTest::newRow("at sign with a space") << "@ Sam please" << QStringList { "sam please" };
        // The mention word can be the end of a longer word: "task" ends in "ask".
        QTest::newRow("end of a longer word") << "task for nova" << QStringList { "for nova" };
        QTest::newRow("loop in") << "loop in Ana" << QStringList { "ana" };
        QTest::newRow("upper case word, one token left") << "ASK Nova" << QStringList { "nova" };
        // A mention word with nothing after it yields no mention.
        QTest::newRow("mention word last") << "who should I ask" << QStringList {};
    }

    void mentions()
    {
        QFETCH(QString, text);
        QTEST(mentionsIn(text), "expected");
    }

    void titleCleaner_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");

        const auto row = [](const char *name, const char *text, const char *title) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(title);
        };
        // The request lead-in, the "for the … project" tail and the "using … skill" tail are all
        // removed, and the first word is capitalized.
        row("request with project and skill",
            "Can you ask Nova to draft the launch email for the Website relaunch project using the "
            "copywriting skill",
            "Draft the launch email");
        row("two-word verb and skill", "please set up the CI pipeline with the deploy skill",
            "Set up the CI pipeline");
        row("flow tail", "Draft notes on the Q3 planning flow and more", "Draft notes");
        row("workflow with no words between", "update the readme in workflow", "Update the readme");
        // With six words between "in" and "project", the tail is kept as part of the title.
        row("six words before project stay", "fix bug in a b c d e f project",
            "Fix bug in a b c d e f project");
        // The "we should" lead-in is dropped, and only one dangling word, "the", is removed; "for"
        // stays.
        row("one dangling word removed", "we should write docs for the", "Write docs for");
        row("no verb keeps the text", "hello there", "Hello there");
        row("verb only as a whole word", "Developer onboarding", "Developer onboarding");
        row("dangling word without a verb", "ask them to", "Ask them");
        // A title made only of a dangling word keeps it, so the title is not emptied.
        row("a lone dangling word stays", "to", "To");
        row("blank", "   ", "");
        // Text in a script without case is returned unchanged.
        row("right-to-left text", "اكتب التقرير", "اكتب التقرير");
        row("emoji before the verb", "🚀 launch the beta", "Launch the beta");
        // The "notes:" line is dropped, and the tail on the last line is removed as a project
        // phrase.
        row("line breaks", "notes:\nreview the draft\nfor the Hiring project", "Review the draft");
    }

    void titleCleaner()
    {
        QFETCH(QString, text);
        QTEST(cleanTaskTitle(text), "title");
    }

    void intent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("runId");
        QTest::addColumn<QString>("assigneeType");
        QTest::addColumn<QString>("assigneeId");
        QTest::addColumn<QString>("skillId");

        const auto row = [](const char *name, const char *text, const char *title, const char *runId,
                             const char *type, const char *assignee, const char *skill) {
            QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(title)
                                << QString::fromLatin1(runId) << QString::fromLatin1(type)
                                << QString::fromLatin1(assignee) << QString::fromLatin1(skill);
        };
        row("agent with skill in a named project",
            "Can you ask Nova to draft the launch email for the Website relaunch project using the "
            "copywriting skill",
            "Draft the launch email", "r3", "agent", "nova", "copywriting");
        row("person by full name", "ask Sam Lee to review the hiring plan", "Review the hiring plan", "r4",
            "human", "u-sam", "");
        // "kai" matches the agent and the person equally, and the agent is chosen.
        row("agent wins a tie with a person", "ask kai to check the numbers", "Check the numbers", "r4",
            "agent", "kai-agent", "");
        // "ruiz" is one of the two words of "Ana Ruiz", giving 0.375, which is enough for a
        // person. "watson" is one of three words of "Mary Jane Watson", giving 0.25, which is not.
        row("person at 0.375 qualifies", "prepare notes with ruiz", "Prepare notes with ruiz", "r4", "human",
            "u-ana", "");
        row("person at 0.25 does not", "prepare notes for watson", "Prepare notes for watson", "r4", "none",
            "", "");
        row("agent by role at 0.26, skill below 0.2", "someone who is a writer should edit this", "Edit this",
            "r4", "agent", "nova", "");
        row("agent below 0.2", "show charts", "Show charts", "r4", "none", "", "");
        // The words match the Dashboards skill's description. "Atlas:" names the agent and is
        // removed from the title.
        row("skill by description", "Atlas: build charts from data", "Build charts from data", "r4", "agent",
            "atlas", "dashboards");
    }

    void intent()
    {
        QFETCH(QString, text);
        // With no project named, these rows take r4, the last run in the list.
        const TaskIntent intent = readTaskIntent(text, runs, projects, agents, people);
        QTEST(intent.title, "title");
        QTEST(intent.runId, "runId");
        QTEST(typeName(intent.assigneeType), "assigneeType");
        QTEST(intent.assigneeId.value_or(QString()), "assigneeId");
        QTEST(intent.skillId.value_or(QString()), "skillId");

        // One reader prepared once and used for every row reads each request the same way.
        static const TaskIntentReader shared(runs, projects, agents, people);
        const TaskIntent again = shared.read(text);
        QCOMPARE(again.title, intent.title);
        QCOMPARE(again.runId, intent.runId);
        QCOMPARE(again.assigneeType, intent.assigneeType);
        QCOMPARE(again.assigneeId, intent.assigneeId);
        QCOMPARE(again.skillId, intent.skillId);
    }

    void intentWithEmptyLists()
    {
        // The title is still cleaned with no lists at all, but no run or assignee can be found.
        const TaskIntent intent = readTaskIntent("ask Nova to draft the email", {}, {}, {}, {});
        QCOMPARE(intent.title, "Draft the email");
        QCOMPARE(intent.runId, QString());
        QCOMPARE(intent.assigneeType, IntentAssignee::None);
        QVERIFY(!intent.assigneeId);
    }

    void projectWithoutRunsFallsBackToLastRun()
    {
        // Garden matches the text but owns no runs, so the run falls back to the last run in the
        // list, r4.
        const QList<NamedRef> withEmpty { { "p-garden", "Garden" } };
        const TaskIntent intent = readTaskIntent("plan the garden", runs, withEmpty, {}, {});
        QCOMPARE(intent.runId, "r4");
    }
};

QTEST_GUILESS_MAIN(tst_taskintent)
#include "tst_taskintent.moc"
