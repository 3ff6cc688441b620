#include "work/language/TaskIntentReader.h"

#include "work/language/TitleCleaner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringMatcher>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace tw::language {

// Named rather than anonymous: the prepared reader below keeps these types as members.
namespace intentparts {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// The parts of `lower` between non-word characters that are longer than `longerThan`.
QList<QStringView> wordsOf(QStringView lower, qsizetype longerThan)
{
    QList<QStringView> words;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= lower.size(); ++i) {
        const bool inWord = i < lower.size() && isWordCharacter(lower[i]);
        if (inWord && start < 0)
            start = i;
        if (!inWord && start >= 0) {
            if (i - start > longerThan)
                words.append(lower.mid(start, i - start));
            start = -1;
        }
    }
    return words;
}

bool isBlank(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The words of every reference, numbered as they are first met. A request's words are looked up
// here once; a reference's words are then found among them by number, without hashing text.
class WordNumbers {
public:
    int add(const QString &word)
    {
        const auto it = m_numbers.constFind(word);
        if (it != m_numbers.constEnd())
            return *it;
        const int number = int(m_numbers.size());
        m_numbers.insert(word, number);
        return number;
    }
    int find(const QString &word) const { return m_numbers.value(word, -1); }
    int size() const { return int(m_numbers.size()); }

private:
    QHash<QString, int> m_numbers;
};

// A reference (a name, a role, a description) lower-cased and split into its words over two
// letters once, however many texts it is compared with.
struct Reference {
    Reference(const QString &text, WordNumbers &numbers)
        : blank(isBlank(text))
        , lower(text.toLower())
        , matcher(lower)
    {
        for (QStringView word : wordsOf(lower, 2))
            words.append(numbers.add(word.toString()));
    }

    bool blank;
    QString lower;
    // Searching for the reference in a request: its skip table is built once here rather than
    // on every search.
    QStringMatcher matcher;
    QList<int> words; // numbers in the WordNumbers the reference was made with
};

// A text compared with many references (every agent, skill, person and project): lower-cased
// once, with the references' words it holds marked by number.
class ComparedText {
public:
    ComparedText(const QString &text, const WordNumbers &numbers)
        : m_lower(text.toLower())
        , m_holds(std::size_t(numbers.size()), false)
    {
        for (QStringView word : wordsOf(m_lower, 1)) {
            const int number = numbers.find(word.toString());
            if (number >= 0)
                m_holds[std::size_t(number)] = true;
        }
    }

    double similarity(const Reference &reference) const
    {
        if (reference.blank)
            return 0;
        if (m_lower == reference.lower)
            return 1;
        if (reference.lower.size() < m_lower.size() && reference.matcher.indexIn(m_lower) >= 0)
            return 0.9;
        if (reference.words.isEmpty())
            return 0;
        const auto found = std::count_if(reference.words.begin(), reference.words.end(),
            [&](int word) { return m_holds[std::size_t(word)]; });
        return 0.75 * double(found) / double(reference.words.size());
    }

private:
    QString m_lower;
    std::vector<bool> m_holds; // by word number
};

bool mentionedAs(const QList<ComparedText> &mentions, const Reference &reference)
{
    return std::any_of(mentions.begin(), mentions.end(),
        [&](const ComparedText &mention) { return mention.similarity(reference) > 0.5; });
}

struct PreparedSkill {
    const SkillRef *skill;
    Reference name;
    Reference description;
};

struct PreparedAgent {
    const AgentRef *agent;
    Reference name;
    Reference role;
    QList<PreparedSkill> skills;
};

struct PreparedNamed {
    const NamedRef *ref;
    Reference name;
};

struct SkillChoice {
    const SkillRef *skill = nullptr;
    double score = 0;
};

SkillChoice bestSkill(const ComparedText &text, const PreparedAgent &agent)
{
    SkillChoice best;
    for (const PreparedSkill &skill : agent.skills) {
        const double score = std::max(text.similarity(skill.name), 0.8 * text.similarity(skill.description));
        if (!best.skill || score > best.score)
            best = { skill.skill, score };
    }
    return best;
}

// The last run of the project the text names best (above 0.25), else the last run of all.
QString runFor(const ComparedText &text, const QList<PreparedNamed> &projects, const QList<RunRef> &runs)
{
    const NamedRef *project = nullptr;
    double projectScore = 0.25; // a project must score above this to count
    for (const PreparedNamed &candidate : projects) {
        const double score = text.similarity(candidate.name);
        if (score > projectScore) {
            project = candidate.ref;
            projectScore = score;
        }
    }
    if (project) {
        for (auto run = runs.crbegin(); run != runs.crend(); ++run) {
            if (run->projectId == project->id)
                return run->id;
        }
    }
    return runs.isEmpty() ? QString() : runs.last().id;
}

} // namespace intentparts

using namespace intentparts;

double textSimilarity(const QString &text, const QString &reference)
{
    WordNumbers numbers;
    const Reference prepared(reference, numbers);
    return ComparedText(text, numbers).similarity(prepared);
}

QStringList mentionsIn(const QString &text)
{
    // A mention word is a whole word or the end of a longer one ("task for" holds "ask"), so
    // nothing anchors its start.
    static const QRegularExpression mention(
        QStringLiteral(
            "(?:ask|have|tell|get|assign|for|with|ping|cc|via|use|using|through|involve|loop\\s+in|"
            "loop|@)\\s+(\\S+)(?:\\s+(\\S+))?"),
        QRegularExpression::CaseInsensitiveOption);
    QStringList mentions;
    for (auto it = mention.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        QString tokens = match.captured(1);
        if (match.hasCaptured(2))
            tokens += u' ' + match.captured(2);
        mentions << tokens.toLower();
    }
    return mentions;
}

// Every reference the reader compares a request with, lower-cased and split into words once.
struct TaskIntentReader::Prepared {
    WordNumbers numbers;
    QList<RunRef> runs;
    QList<NamedRef> projectRefs;
    QList<AgentRef> agentRefs;
    QList<NamedRef> peopleRefs;
    QList<PreparedNamed> projects;
    QList<PreparedAgent> agents;
    QList<PreparedNamed> people;
};

TaskIntentReader::TaskIntentReader(const QList<RunRef> &runs, const QList<NamedRef> &projects,
    const QList<AgentRef> &agents, const QList<NamedRef> &people)
    : m_prepared(std::make_shared<Prepared>())
{
    Prepared &p = *m_prepared;
    p.runs = runs;
    p.projectRefs = projects;
    p.agentRefs = agents;
    p.peopleRefs = people;
    // The lists above own the texts; the prepared entries point into them.
    for (const NamedRef &project : std::as_const(p.projectRefs))
        p.projects.append({ &project, Reference(project.name, p.numbers) });
    for (const AgentRef &agent : std::as_const(p.agentRefs)) {
        PreparedAgent prepared { &agent, Reference(agent.name, p.numbers), Reference(agent.role, p.numbers),
            {} };
        for (const SkillRef &skill : agent.skills)
            prepared.skills.append(
                { &skill, Reference(skill.name, p.numbers), Reference(skill.description, p.numbers) });
        p.agents.append(prepared);
    }
    for (const NamedRef &person : std::as_const(p.peopleRefs))
        p.people.append({ &person, Reference(person.name, p.numbers) });
}

TaskIntent TaskIntentReader::read(const QString &text) const
{
    const ComparedText compared(text, m_prepared->numbers);
    QList<ComparedText> mentions;
    for (const QString &mention : mentionsIn(text))
        mentions.append(ComparedText(mention, m_prepared->numbers));

    const AgentRef *agent = nullptr;
    SkillChoice agentSkill;
    double agentScore = 0;
    for (const PreparedAgent &candidate : m_prepared->agents) {
        const SkillChoice skill = bestSkill(compared, candidate);
        double score = compared.similarity(candidate.name) + 0.7 * compared.similarity(candidate.role)
            + 0.5 * skill.score;
        if (mentionedAs(mentions, candidate.name) || mentionedAs(mentions, candidate.role))
            score += 0.4;
        score = std::min(score, 1.0);
        if (!agent || score > agentScore) {
            agent = candidate.agent;
            agentScore = score;
            agentSkill = skill;
        }
    }

    const NamedRef *person = nullptr;
    double personScore = 0;
    for (const PreparedNamed &candidate : m_prepared->people) {
        double score = compared.similarity(candidate.name);
        if (mentionedAs(mentions, candidate.name))
            score += 0.45;
        score = std::min(score, 1.0);
        if (!person || score > personScore) {
            person = candidate.ref;
            personScore = score;
        }
    }

    const bool agentQualifies = agent && agentScore >= 0.2;
    const bool personQualifies = person && personScore >= 0.35;

    TaskIntent intent;
    intent.title = cleanTaskTitle(text);
    intent.runId = runFor(compared, m_prepared->projects, m_prepared->runs);
    // An agent wins a tie with a person; neither is chosen below its threshold.
    if (agentQualifies && (!personQualifies || agentScore >= personScore)) {
        intent.assigneeType = IntentAssignee::Agent;
        intent.assigneeId = agent->id;
        if (agentSkill.skill && agentSkill.score >= 0.2)
            intent.skillId = agentSkill.skill->id;
    } else if (personQualifies) {
        intent.assigneeType = IntentAssignee::Human;
        intent.assigneeId = person->id;
    }
    return intent;
}

TaskIntent readTaskIntent(const QString &text, const QList<RunRef> &runs, const QList<NamedRef> &projects,
    const QList<AgentRef> &agents, const QList<NamedRef> &people)
{
    return TaskIntentReader(runs, projects, agents, people).read(text);
}

} // namespace tw::language
