// Time of the new-task dialog's reading of its title after one keystroke, and of the task-intent
// reader on a long request, with large pickers: 50 agents of 4 skills each, 200 people and 2,000
// runs of 100 projects. Pure computation on one thread; nothing is written.
//
//   build/bench/tasks/bench_tasks

#include "work/language/TaskIntentReader.h"
#include "work/tasks/NewTaskDraft.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

using namespace tw;

namespace {

// The picker sizes: 50 agents, 200 people and 2,000 runs spread over 100 projects, so each project
// has 20 runs.
constexpr int kAgents = 50;
constexpr int kPeople = 200;
constexpr int kProjects = 100;
constexpr int kRuns = 2000;
// A fixed day, so that date words such as "in 3 days" read the same on every run.
const QDate today(2026, 12, 16);

tasks::DraftSources draftSources()
{
    tasks::DraftSources s;
    for (int i = 0; i < kAgents; ++i) {
        // One-word names that share no word with each other, as real agent names do.
        const QString name = QStringLiteral("Agent") + QChar(u'a' + i % 26) + QChar(u'a' + i / 26);
        // i % 26 and i / 26 give the two letters, so agent 0 is "Agentaa" and agent 7 is
        // "Agentha". Since i stays below 52, the second letter is only a or b, and all 50 names
        // differ.
        tasks::DraftAgent agent { QStringLiteral("agent-%1").arg(i), name,
            QStringLiteral("Specialist in area %1").arg(i), {} };
        for (int k = 0; k < 4; ++k)
            agent.skills.append(
                { QStringLiteral("skill-%1-%2").arg(i).arg(k), QStringLiteral("Skill %1.%2").arg(i).arg(k),
                    QStringLiteral("Produces deliverable %1 for topic %2").arg(k).arg(i) });
        s.agents.append(agent);
    }
    for (int i = 0; i < kPeople; ++i)
        s.people.append({ QStringLiteral("user-%1").arg(i), QStringLiteral("Person Number%1").arg(i),
            QStringLiteral("person%1@example.test").arg(i) });
    // Run i belongs to project i % 100, so run 142 is "Sprint 142" in "Project 42".
    for (int i = 0; i < kRuns; ++i)
        s.runs.append({ QStringLiteral("run-%1").arg(i), QStringLiteral("Sprint %1").arg(i),
            QStringLiteral("proj-%1").arg(i % kProjects), QStringLiteral("Project %1").arg(i % kProjects),
            std::nullopt, {}, 10 });
    return s;
}

// A 200-character title of ordinary words followed by `ending`.
QString title(const QString &ending)
{
    QString text;
    // Adds "review " until the text plus the ending reaches 200 characters. For " launc" (6
    // characters) it stops at 28 copies (196 characters), then keeps 194 of them. That ends the
    // text in "revie", and the total is exactly 200.
    while (text.size() + ending.size() < 200)
        text += QStringLiteral("review ");
    return text.left(200 - ending.size()) + ending;
}

void keystroke(benchmark::State &state, const QString &ending)
{
    // The draft and its sources are built before the timed loop, so each iteration times only
    // setTitleText and title().
    tasks::NewTaskDraft draft(draftSources(), today);
    const QString text = title(ending);
    for (auto _ : state) {
        draft.setTitleText(text);
        benchmark::DoNotOptimize(draft.title());
    }
    // The label is read after the loop, from the draft's last state, so it shows the title length
    // and the picker's entry count that were measured.
    state.SetLabel(QStringLiteral("%1 chars, picker entries %2")
                       .arg(text.size())
                       .arg(draft.pickerEntries().size())
                       .toStdString());
}

void BM_Keystroke_MidWord(benchmark::State &state)
{
    // Each benchmark below ends the same 200-character title differently: a half-typed word, a
    // finished word, date words, or an @, # or ! trigger with or without a query.
    keystroke(state, QStringLiteral(" launc"));
}
void BM_Keystroke_CompleteWord(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" launch "));
}
void BM_Keystroke_DateWords(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" in 3 days "));
}
void BM_Keystroke_AssigneePicker(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" @per"));
}
void BM_Keystroke_AssigneePickerEmptyQuery(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" @"));
}
void BM_Keystroke_FlowPickerEmptyQuery(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" #"));
}
void BM_Keystroke_SkillPicker(benchmark::State &state)
{
    keystroke(state, QStringLiteral(" !deliv"));
}

// The lists the task-intent reader reads against, and a 300-character request.
struct IntentInputs {
    QList<language::RunRef> runs;
    QList<language::NamedRef> projects;
    QList<language::AgentRef> agents;
    QList<language::NamedRef> people;
    QString request;
};

IntentInputs intentInputs()
{
    IntentInputs in;
    // The references are built from the same sources the draft benchmarks use, so the names in the
    // request match real entries.
    const tasks::DraftSources s = draftSources();
    for (const auto &a : s.agents) {
        language::AgentRef ref { a.id, a.name, a.role, {} };
        for (const auto &skill : a.skills)
            ref.skills.append({ skill.id, skill.name, skill.description });
        in.agents.append(ref);
    }
    for (const auto &p : s.people)
        in.people.append({ p.id, p.name });
    for (int i = 0; i < kProjects; ++i)
        in.projects.append({ QStringLiteral("proj-%1").arg(i), QStringLiteral("Project %1").arg(i) });
    for (const auto &r : s.runs)
        in.runs.append({ r.id, r.projectId });
    // Every name in the request exists in the lists: Agentha is agent 7, "Skill 7.2" is that
    // agent's third skill, and "Project 42" and "Person Number12" are generated above.
    in.request = QStringLiteral("Could you please ask Agentha to draft the quarterly planning summary for "
                                "the Project 42 project using the Skill 7.2 skill, and loop in Person "
                                "Number12 so that the numbers from last month are checked, with a short "
                                "note about the open risks and the budget before the board meeting");
    // Cut or padded with spaces to exactly 300 characters, whatever the literal's length.
    in.request = in.request.left(300).leftJustified(300, u' ');
    return in;
}

void labelWith(benchmark::State &state, const QString &request, const language::TaskIntent &intent)
{
    // The label shows the request length, the first 30 characters of the read title, the run id,
    // and the assignee id or "none".
    state.SetLabel(QStringLiteral("%1 chars → %2, %3, %4")
                       .arg(request.size())
                       .arg(intent.title.left(30), intent.runId, intent.assigneeId.value_or("none"))
                       .toStdString());
}

// One request read from scratch: the references are prepared for it alone.
void BM_TaskIntent_300Chars(benchmark::State &state)
{
    // Here every iteration passes the raw lists, so each read also pays for preparing them.
    // Compare with the prepared reader below.
    const IntentInputs in = intentInputs();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            language::readTaskIntent(in.request, in.runs, in.projects, in.agents, in.people));
    // One more read after the loop, only to fill the label.
    labelWith(
        state, in.request, language::readTaskIntent(in.request, in.runs, in.projects, in.agents, in.people));
}

// A request read by a reader prepared once (as the new-task dialog holds one while open).
void BM_TaskIntent_300Chars_Prepared(benchmark::State &state)
{
    const IntentInputs in = intentInputs();
    // The reader is built once, outside the loop, so the loop times read alone.
    const language::TaskIntentReader reader(in.runs, in.projects, in.agents, in.people);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.read(in.request));
    labelWith(state, in.request, reader.read(in.request));
}

// Preparing the references: once per opening of the dialog.
void BM_TaskIntent_Prepare(benchmark::State &state)
{
    const IntentInputs in = intentInputs();
    for (auto _ : state)
        benchmark::DoNotOptimize(language::TaskIntentReader(in.runs, in.projects, in.agents, in.people));
}

BENCHMARK(BM_Keystroke_MidWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_CompleteWord)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_DateWords)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_AssigneePicker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_AssigneePickerEmptyQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_FlowPickerEmptyQuery)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Keystroke_SkillPicker)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskIntent_300Chars)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskIntent_300Chars_Prepared)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaskIntent_Prepare)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark runs and outlives them all.
    QCoreApplication app(argc, argv);
    // Takes the benchmark library's own command-line flags before the benchmarks run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
