// The new-task dialog's typing rules and pickers, driven by keystroke sequences, and the task a
// submitted draft becomes. Today is pinned to a Wednesday.
#include "work/tasks/NewTaskDraft.h"

#include <QTest>

using namespace tw;
using namespace tw::tasks;

namespace {

// Every date word resolves against this day: "tomorrow" gives 12-17, "in 2 days" and "next fri"
// give 12-18, and a completed "monday" gives 12-21.
const QDate wednesday(2026, 12, 16);

// The sources are two agents (Nova with two skills, Atlas with one), two people and three runs.
// From the submit rows, a run's fields include its project's name, an optional area of its own,
// the project's area ids and an order number. The picker lists agents before people: Nova, Atlas,
// Sam, Ana.
DraftSources sources()
{
    DraftSources s;
    s.agents = {
        { "nova", "Nova", "Content Writer",
            { { "copywriting", "Copywriting", "Writes marketing copy" },
                { "proofreading", "Proofreading", "Checks grammar" } } },
        { "atlas", "Atlas", "Data Analyst", { { "dashboards", "Dashboards", "Builds charts from data" } } },
    };
    s.people = { { "u-sam", "Sam Lee", "sam@acme.test" }, { "u-ana", "Ana Ruiz", "ana@acme.test" } };
    s.runs = {
        { "r1", "Launch", "p-web", "Website relaunch", QStringLiteral("area-run"), {}, 3 },
        { "r2", "Hiring round", "p-hire", "Hiring", std::nullopt, { "area-people" }, 0 },
        { "r3", "Orphan", "p-gone", "", std::nullopt, { "a1", "a2" }, 1 },
    };
    return s;
}

// Types `keys` into the title field with the caret at the end. Braced names are keys: {down},
// {up}, {enter}, {tab}, {esc}, {bs}. Returns "submit" or "close" when the last key asked for it;
// a submit reads the draft as the dialog does.
QString type(NewTaskDraft &draft, const QString &keys)
{
    QString outcome;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (keys[i] == u'{') {
            // Every '{' must have a matching '}'; the name between them is read and the index
            // jumps to the brace.
            const qsizetype end = keys.indexOf(u'}', i);
            const QString name = keys.mid(i + 1, end - i - 1);
            i = end;
            if (name == QLatin1String("bs")) {
                // The caret is always at the end, so a backspace is the title with its last UTF-16
                // unit chopped.
                draft.setTitleText(draft.title().chopped(1));
                continue;
            }
            // Any name other than the four listed falls through to Escape.
            const DialogKey key = name == QLatin1String("down") ? DialogKey::Down
                : name == QLatin1String("up")                   ? DialogKey::Up
                : name == QLatin1String("enter")                ? DialogKey::Enter
                : name == QLatin1String("tab")                  ? DialogKey::Tab
                                                                : DialogKey::Escape;
            const KeyOutcome result = draft.pressKey(key);
            // Only a Submit outcome turns the draft into a task, with fixed id, time and user
            // values, just as the dialog would on the same key.
            if (result == KeyOutcome::Submit)
                draft.submit(QStringLiteral("task-1"), QStringLiteral("now"), QStringLiteral("me"));
            // The outcome reflects only the last key. Any character typed afterwards clears it
            // again.
            outcome = result == KeyOutcome::Submit ? QStringLiteral("submit")
                : result == KeyOutcome::Close      ? QStringLiteral("close")
                                                   : QString();
            continue;
        }
        // Surrogate pairs (emoji) go in whole, as a text field would insert them.
        const qsizetype width = keys[i].isHighSurrogate() ? 2 : 1;
        draft.setTitleText(draft.title() + keys.mid(i, width));
        i += width - 1;
        outcome.clear();
    }
    return outcome;
}

QString pickerState(const NewTaskDraft &draft)
{
    // names is indexed by the integer value of PickerKind, so its order must follow the enum, with
    // None at 0.
    static const char *names[] = { "none", "assignee", "flow", "skill" };
    if (draft.pickerKind() == PickerKind::None)
        return QStringLiteral("none");
    // The format is kind:query:highlight/entries. For example, "ping @zz" gives "assignee:zz:0/0".
    return QStringLiteral("%1:%2:%3/%4")
        .arg(QLatin1String(names[int(draft.pickerKind())]), draft.pickerQuery())
        .arg(draft.highlight())
        .arg(draft.pickerEntries().size());
}

// "personal" makes a personal draft, any other non-empty value is a run id, and an empty value
// leaves a flow draft with no run.
NewTaskPresets presetsFor(const QString &start)
{
    NewTaskPresets presets;
    if (start == QLatin1String("personal"))
        presets.destination = QStringLiteral("personal");
    else if (!start.isEmpty())
        presets.runId = start;
    return presets;
}

} // namespace

class tst_newtaskdraft : public QObject {
    Q_OBJECT

private slots:
    void typing_data()
    {
        QTest::addColumn<QString>("start"); // "personal", a run id, or "" (a flow task, no run yet)
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("priority");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("assignee");
        QTest::addColumn<QString>("skill");
        QTest::addColumn<QString>("run"); // "personal" for a personal draft
        QTest::addColumn<QString>("picker"); // kind:query:highlight/entries
        QTest::addColumn<QString>("outcome");

        // fromUtf8 is used for columns that carry emoji or Arabic text; fromLatin1 is used for the
        // ASCII-only columns.
        const auto row = [](const char *name, const char *start, const char *keys, const char *title,
                             const char *priority, const char *due, const char *assignee, const char *skill,
                             const char *run, const char *picker, const char *outcome) {
            QTest::newRow(name) << QString::fromUtf8(start) << QString::fromUtf8(keys)
                                << QString::fromUtf8(title) << QString::fromLatin1(priority)
                                << QString::fromLatin1(due) << QString::fromLatin1(assignee)
                                << QString::fromLatin1(skill) << QString::fromLatin1(run)
                                << QString::fromUtf8(picker) << QString::fromLatin1(outcome);
        };
        // Quick-add keys and date words, read once the word is complete.
        row("p1 then space", "", "write launch post p1 ", "write launch post ", "urgent", "", "", "", "",
            "none", "");
        row("p1 still being typed", "", "write launch post p1", "write launch post p1", "medium", "", "", "",
            "", "none", "");
        row("p1 on submit", "r1", "write launch post p1{enter}", "write launch post ", "urgent", "", "", "",
            "r1", "none", "submit");
        row("key inside a word", "", "meet p2p team ", "meet p2p team ", "medium", "", "", "", "", "none",
            "");
        // The key is matched without regard to case. With "P4 " removed nothing is left, and the
        // priority becomes low.
        row("upper-case key alone", "", "P4 ", "", "low", "", "", "", "", "none", "");
        row("date word then space", "", "send report tomorrow ", "send report ", "medium", "2026-12-17", "",
            "", "", "none", "");
        row("date word on submit", "r1", "send report tomorrow{enter}", "send report ", "medium",
            "2026-12-17", "", "", "r1", "none", "submit");
        // "mon" at the start of "monica" is not a weekday, even after the space completes the
        // word.
        row("weekday prefix of a name", "", "call monica", "call monica", "medium", "", "", "", "", "none",
            "");
        row("name completed", "", "call monica ", "call monica ", "medium", "", "", "", "", "none", "");
        row("weekday still being typed", "", "plan monday", "plan monday", "medium", "", "", "", "", "none",
            "");
        row("weekday completed", "", "plan monday ", "plan ", "medium", "2026-12-21", "", "", "", "none", "");
        // "day" is not read as a date unit; only "days" completes "in 2 days".
        row("in 2 day waits for the s", "", "in 2 day", "in 2 day", "medium", "", "", "", "", "none", "");
        row("only date words", "", "in 2 days ", "", "medium", "2026-12-18", "", "", "", "none", "");
        row("date then key", "", "tomorrow p2 ", "", "high", "2026-12-17", "", "", "", "none", "");
        row("emoji", "", "🚀 ship it tomorrow ", "🚀 ship it ", "medium", "2026-12-17", "", "", "", "none", "");
        row("right to left", "", "اكتب التقرير p1 ", "اكتب التقرير ", "urgent", "", "", "", "", "none", "");
        // A title of spaces only cannot be submitted, so Enter reports no outcome even with a run
        // set.
        row("spaces only cannot submit", "r1", "   {enter}", "   ", "medium", "", "", "", "r1", "none", "");
        row("no run cannot submit", "", "write it{enter}", "write it", "medium", "", "", "", "", "none", "");
        // The assignee picker.
        row("at sign opens everyone", "", "ping @", "ping @", "medium", "", "", "", "", "assignee::0/4", "");
        // Down twice moves the highlight from Nova over Atlas to Sam. Enter assigns Sam and
        // removes the "@" trigger.
        row("choose the third", "", "ping @{down}{down}{enter}", "ping ", "medium", "", "human:u-sam", "", "",
            "none", "");
        row("query by e-mail, tab", "", "ping @sa{down}{tab}", "ping ", "medium", "", "human:u-sam", "", "",
            "none", "");
        // With no match, Enter neither picks nor submits, and the picker stays open at 0/0.
        row("no match: enter is the field's", "", "ping @zz{enter}", "ping @zz", "medium", "", "", "", "",
            "assignee:zz:0/0", "");
        row("up stops at the first", "", "@{up}{up}", "@", "medium", "", "", "", "", "assignee::0/4", "");
        row("down stops at the last", "", "@{down}{down}{down}{down}{down}", "@", "medium", "", "", "", "",
            "assignee::3/4", "");
        // Typing after moving the highlight resets it to the first entry.
        row("new query starts at the first", "", "@{down}{down}a", "@a", "medium", "", "", "", "",
            "assignee:a:0/4", "");
        // The first Escape closes only the picker; the second closes the dialog.
        row("escape closes the picker, then the dialog", "", "ping @{esc}{esc}", "ping @", "medium", "", "",
            "", "", "none", "close");
        // Deleting the '@' closes the picker.
        row("backspace over the trigger", "", "ping @{bs}", "ping ", "medium", "", "", "", "", "none", "");
        // An '@' right after a letter opens no picker.
        row("an address is no trigger", "", "mail me@example", "mail me@example", "medium", "", "", "", "",
            "none", "");
        // Assigning someone to a personal draft moves it onto the first run, r1.
        row("assigning moves a personal draft to the first run", "personal", "task @ruiz{enter}", "task ",
            "medium", "", "human:u-ana", "", "r1", "none", "");
        // The flow picker.
        row("flow from personal", "personal", "fix login #{enter}", "fix login ", "medium", "", "", "", "r1",
            "none", "");
        // "hir" matches the "Hiring round" run, r2, as the first entry.
        row("flow by query", "personal", "fix login #hir{enter}", "fix login ", "medium", "", "", "", "r2",
            "none", "");
        // The skill picker.
        row("skills of every agent", "", "draft copy !", "draft copy !", "medium", "", "", "", "",
            "skill::0/3", "");
        // The third skill, dashboards, belongs to Atlas, so picking it also sets Atlas as the
        // assignee.
        row("a skill brings its agent", "", "draft copy !{down}{down}{enter}", "draft copy ", "medium", "",
            "agent:atlas", "dashboards", "", "none", "");
        row("skills of the chosen agent", "", "draft copy @nova{enter}!{enter}", "draft copy ", "medium", "",
            "agent:nova", "copywriting", "", "none", "");
        // "!{enter}" picks copywriting, which brings Nova. Choosing Atlas afterwards clears the
        // skill.
        row("choosing an agent clears the skill", "", "x !{enter}@atl{enter}", "x ", "medium", "",
            "agent:atlas", "", "", "none", "");
    }

    void typing()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        NewTaskDraft draft(sources(), wednesday, presetsFor(start));
        const QString outcome = type(draft, keys);
        QTEST(draft.title(), "title");
        QTEST(draft.priority.text(), "priority");
        QTEST(draft.dueDate ? draft.dueDate->toString(Qt::ISODate) : QString(), "due");
        // The assignee is written as its type's text, a colon and the id, matching the
        // "human:u-sam" form of the rows.
        QTEST(draft.assigneeId() ? draft.assigneeType()->text() + u':' + *draft.assigneeId() : QString(),
            "assignee");
        QTEST(draft.skillId().value_or(QString()), "skill");
        QTEST(draft.personal() ? QStringLiteral("personal") : draft.runId(), "run");
        QTEST(pickerState(draft), "picker");
        QTEST(outcome, "outcome");
    }

    void pickerEntries()
    {
        NewTaskDraft draft(sources(), wednesday);
        type(draft, "@a");
        // The last field holds the agent's id for agent and skill entries and is empty for people.
        QCOMPARE(draft.pickerEntries().value(0),
            (PickerEntry { PickerEntry::Kind::Agent, "nova", "Nova", "Content Writer", "nova" }));
        QCOMPARE(draft.pickerEntries().value(2),
            (PickerEntry { PickerEntry::Kind::Person, "u-sam", "Sam Lee", "sam@acme.test", {} }));
        // Escape closes the assignee picker. The space before '!' lets the trigger open, and
        // "proof" leaves one skill, whose subtitle joins its agent's name and description.
        type(draft, "{esc} !proof");
        QCOMPARE(draft.pickerEntries(),
            (QList<PickerEntry> { { PickerEntry::Kind::Skill, "proofreading", "Proofreading",
                "Nova · Checks grammar", "nova" } }));
        type(draft, "{esc} #");
        // Entry 0 of the flow picker is r1, so entry 1 is r2, subtitled with its project's name.
        QCOMPARE(draft.pickerEntries().value(1).subtitle, "Hiring");
    }

    void submitFillsTheRecord_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("personal");
        QTest::addColumn<QString>("runId");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QString>("assignee");

        // A personal task has no run and is assigned to the submitting user ("me") as a human.
        QTest::newRow("personal") << "personal" << true << "" << 0 << ""
                                  << "human:me";
        // r1's own area and order win; r2 takes its project's only area. r3's project has two
        // areas, so no area is chosen.
        QTest::newRow("run with its own area") << "r1" << false << "r1" << 3 << "area-run"
                                               << "";
        QTest::newRow("project with one area") << "r2" << false << "r2" << 0 << "area-people"
                                               << "";
        QTest::newRow("project with two areas") << "r3" << false << "r3" << 1 << ""
                                                << "";
    }

    void submitFillsTheRecord()
    {
        QFETCH(QString, start);
        NewTaskPresets presets = presetsFor(start);
        presets.status = model::TaskStatus::Review;
        NewTaskDraft draft(sources(), wednesday, presets);
        // "next fri" has no trailing space and is read only at submit, giving 2026-12-18. The
        // leading spaces are trimmed from the title.
        type(draft, "  Plan the offsite next fri");
        draft.description = "  agenda  \n";
        const auto task = draft.submit("task-42", "2026-12-16T10:00:00.000Z", "me");
        QVERIFY(task);
        QCOMPARE(task->id, "task-42");
        QCOMPARE(task->title, "Plan the offsite");
        QCOMPARE(task->description, "agenda");
        QCOMPARE(task->dueDate, "2026-12-18");
        QCOMPARE(task->status, model::TaskStatus(model::TaskStatus::Review));
        QTEST(task->isPersonal, "personal");
        QTEST(task->workflowRunId, "runId");
        QTEST(task->order, "order");
        QTEST(task->areaId.value_or(QString()), "areaId");
        QTEST(
            task->assigneeId ? task->assigneeType->text() + u':' + *task->assigneeId : QString(), "assignee");
        QVERIFY(!task->skillId && task->dependsOn.isEmpty() && task->tags.isEmpty() && !task->requiresReview);
        // Creation sets both timestamps from the same value; the file path stays empty in the
        // record the draft returns.
        QCOMPARE(task->createdAt, task->updatedAt);
        QVERIFY(task->filePath.isEmpty());
    }

    void settingsRows()
    {
        NewTaskDraft draft(sources(), wednesday, presetsFor("r1"));
        type(draft, "x @nova{enter}!copy{enter}");
        QCOMPARE(draft.skillId(), "copywriting");
        QCOMPARE(draft.assigneeSkills().size(), 2);
        // Choosing a person clears the skill and the list of the assignee's skills.
        draft.chooseAssignee(model::AssigneeKind::Human, "u-ana");
        QVERIFY(!draft.skillId());
        QVERIFY(draft.assigneeSkills().isEmpty());
        draft.choosePersonal();
        // Going personal drops the run and the assignee; the draft stays submittable because a
        // personal draft needs no run.
        QVERIFY(draft.personal() && draft.runId().isEmpty() && !draft.assigneeId() && !draft.assigneeType());
        QVERIFY(draft.canSubmit());
        draft.chooseRun("r2");
        QVERIFY(!draft.personal());
        QCOMPARE(draft.runId(), "r2");
    }

    // A pasted 10,000-character title is read as any other: its quick-add words are taken from
    // the end and the rest is kept whole.
    void longTitle()
    {
        NewTaskDraft draft(sources(), wednesday, presetsFor("r1"));
        // 2000 repetitions of "word " make 10,000 characters. "p2 " is taken off the end, and the
        // title keeps every word.
        const QString words = QStringLiteral("word ").repeated(2000);
        draft.setTitleText(words + QStringLiteral("p2 "));
        QCOMPARE(draft.title(), words);
        QCOMPARE(draft.priority, model::TaskPriority(model::TaskPriority::High));
        const auto task = draft.submit("t", "now", "me");
        QVERIFY(task);
        // Submitting trims the final space, so the stored title is one character shorter.
        QCOMPARE(task->title.size(), words.size() - 1);
    }

    // A transcript read by the task-intent reader lands in the draft: the title always, an
    // assignee or run only when one was found; a heard assignee moves a personal draft to a flow.
    void spokenRequest_data()
    {
        QTest::addColumn<QString>("start"); // as in typing()
        QTest::addColumn<QString>("keys"); // typed before speaking
        QTest::addColumn<QString>("heardRun");
        QTest::addColumn<QString>("heardAssignee"); // "agent:id", "human:id" or ""
        QTest::addColumn<QString>("heardSkill");
        QTest::addColumn<QString>("run"); // "personal" for a personal draft
        QTest::addColumn<QString>("assignee");
        QTest::addColumn<QString>("skill");

        // The heard run r1 replaces the starting run r2, and the agent and skill are set as heard.
        QTest::newRow("agent with skill on a flow") << "r2"
                                                    << ""
                                                    << "r1"
                                                    << "agent:nova"
                                                    << "copywriting"
                                                    << "r1"
                                                    << "agent:nova"
                                                    << "copywriting";
        // A heard run alone does not move a personal draft; only a heard assignee does.
        QTest::newRow("personal draft, nobody heard") << "personal"
                                                      << ""
                                                      << "r1"
                                                      << ""
                                                      << ""
                                                      << "personal"
                                                      << ""
                                                      << "";
        QTest::newRow("personal draft, person heard") << "personal"
                                                      << ""
                                                      << "r2"
                                                      << "human:u-sam"
                                                      << ""
                                                      << "r2"
                                                      << "human:u-sam"
                                                      << "";
        // An intent without an assignee keeps Sam, chosen by keys, but still moves the draft to
        // the heard run.
        QTest::newRow("nobody heard keeps the chosen assignee") << "r1"
                                                                << "x @sam{enter}"
                                                                << "r2"
                                                                << ""
                                                                << ""
                                                                << "r2"
                                                                << "human:u-sam"
                                                                << "";
        // "!proof{enter}" sets Nova with proofreading. Hearing Atlas without a skill clears
        // proofreading.
        QTest::newRow("another agent without a skill drops the old skill") << "r1"
                                                                           << "x !proof{enter}"
                                                                           << "r1"
                                                                           << "agent:atlas"
                                                                           << ""
                                                                           << "r1"
                                                                           << "agent:atlas"
                                                                           << "";
        // No starting run and none heard: the run stays empty, yet the heard agent is still set.
        QTest::newRow("no runs at all") << ""
                                        << ""
                                        << ""
                                        << "agent:nova"
                                        << ""
                                        << ""
                                        << "agent:nova"
                                        << "";
    }

    void spokenRequest()
    {
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QString, heardRun);
        QFETCH(QString, heardAssignee);
        QFETCH(QString, heardSkill);
        QFETCH(QString, run);
        QFETCH(QString, assignee);
        QFETCH(QString, skill);

        NewTaskDraft draft(sources(), wednesday, presetsFor(start));
        // Typing "draft @" leaves the assignee picker open, so the test can see that applying the
        // intent closes it.
        type(draft, keys + "draft @");
        QCOMPARE(draft.pickerKind(), PickerKind::Assignee);

        language::TaskIntent intent;
        intent.title = QStringLiteral("Draft the launch email");
        intent.runId = heardRun;
        if (!heardAssignee.isEmpty()) {
            intent.assigneeType = heardAssignee.startsWith("agent") ? language::IntentAssignee::Agent
                                                                    : language::IntentAssignee::Human;
            // The id is the part after the first colon, such as "u-sam" from "human:u-sam".
            intent.assigneeId = heardAssignee.section(u':', 1);
        }
        if (!heardSkill.isEmpty())
            intent.skillId = heardSkill;
        // The intent's title replaces the typed title, including the "@" trigger.
        draft.applySpokenRequest(intent);

        QCOMPARE(draft.title(), QStringLiteral("Draft the launch email"));
        QCOMPARE(draft.pickerKind(), PickerKind::None);
        QCOMPARE(draft.personal() ? QStringLiteral("personal") : draft.runId(), run);
        // The kind is mapped back to the "agent:"/"human:" form used by the rows.
        const QString gotAssignee = !draft.assigneeId()
            ? QString()
            : QStringLiteral("%1:%2").arg(
                draft.assigneeType() == model::AssigneeKind::Agent ? "agent" : "human", *draft.assigneeId());
        QCOMPARE(gotAssignee, assignee);
        QCOMPARE(draft.skillId().value_or(QString()), skill);
    }
};

QTEST_GUILESS_MAIN(tst_newtaskdraft)
#include "tst_newtaskdraft.moc"
