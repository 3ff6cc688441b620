#include "work/language/TaskIntentReader.h"

#include "work/language/TitleCleaner.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tw::language {

namespace {

QStringList wordsOf(const QString &lower, qsizetype longerThan)
{
    static const QRegularExpression nonWord(
        QStringLiteral("\\W+"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList words;
    for (const QString &part : lower.split(nonWord, Qt::SkipEmptyParts)) {
        if (part.size() > longerThan)
            words << part;
    }
    return words;
}

bool mentionedAs(const QStringList &mentions, const QString &reference)
{
    return std::any_of(mentions.begin(), mentions.end(),
        [&](const QString &mention) { return textSimilarity(mention, reference) > 0.5; });
}

struct SkillChoice {
    const SkillRef *skill = nullptr;
    double score = 0;
};

SkillChoice bestSkill(const QString &text, const AgentRef &agent)
{
    SkillChoice best;
    for (const SkillRef &skill : agent.skills) {
        const double score
            = std::max(textSimilarity(text, skill.name), 0.8 * textSimilarity(text, skill.description));
        if (!best.skill || score > best.score)
            best = { &skill, score };
    }
    return best;
}

QString runFor(const QString &text, const QList<RunRef> &runs, const QList<NamedRef> &projects)
{
    const NamedRef *project = nullptr;
    double projectScore = 0.25; // a project must score above this to count
    for (const NamedRef &candidate : projects) {
        const double score = textSimilarity(text, candidate.name);
        if (score > projectScore) {
            project = &candidate;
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

} // namespace

double textSimilarity(const QString &text, const QString &reference)
{
    if (reference.trimmed().isEmpty())
        return 0;
    const QString a = text.toLower();
    const QString b = reference.toLower();
    if (a == b)
        return 1;
    if (a.contains(b))
        return 0.9;
    const QStringList referenceWords = wordsOf(b, 2);
    if (referenceWords.isEmpty())
        return 0;
    const QStringList textWordList = wordsOf(a, 1);
    const QSet<QString> textWords(textWordList.begin(), textWordList.end());
    const auto found = std::count_if(referenceWords.begin(), referenceWords.end(),
        [&](const QString &word) { return textWords.contains(word); });
    return 0.75 * double(found) / double(referenceWords.size());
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

TaskIntent readTaskIntent(const QString &text, const QList<RunRef> &runs, const QList<NamedRef> &projects,
    const QList<AgentRef> &agents, const QList<NamedRef> &people)
{
    const QStringList mentions = mentionsIn(text);

    const AgentRef *agent = nullptr;
    SkillChoice agentSkill;
    double agentScore = 0;
    for (const AgentRef &candidate : agents) {
        const SkillChoice skill = bestSkill(text, candidate);
        double score = textSimilarity(text, candidate.name) + 0.7 * textSimilarity(text, candidate.role)
            + 0.5 * skill.score;
        if (mentionedAs(mentions, candidate.name) || mentionedAs(mentions, candidate.role))
            score += 0.4;
        score = std::min(score, 1.0);
        if (!agent || score > agentScore) {
            agent = &candidate;
            agentScore = score;
            agentSkill = skill;
        }
    }

    const NamedRef *person = nullptr;
    double personScore = 0;
    for (const NamedRef &candidate : people) {
        double score = textSimilarity(text, candidate.name);
        if (mentionedAs(mentions, candidate.name))
            score += 0.45;
        score = std::min(score, 1.0);
        if (!person || score > personScore) {
            person = &candidate;
            personScore = score;
        }
    }

    const bool agentQualifies = agent && agentScore >= 0.2;
    const bool personQualifies = person && personScore >= 0.35;

    TaskIntent intent;
    intent.title = cleanTaskTitle(text);
    intent.runId = runFor(text, runs, projects);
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

} // namespace tw::language
