/*
 * Turns a typed or spoken request into a task title using four static regular expressions,
 * compiled once and applied in a fixed order. It cuts the text to the first task verb, drops a
 * destination tail and then a skill tail, and removes one dangling word. Finally it upper-cases
 * the first letter.
 */
#include "work/language/TitleCleaner.h"

#include <QRegularExpression>

namespace tw::language {

QString cleanTaskTitle(const QString &text)
{
    constexpr auto caseless = QRegularExpression::CaseInsensitiveOption;
    static const QRegularExpression firstVerb(
        QStringLiteral(
            "\\b(?:write|create|build|make|draft|design|develop|plan|review|analyze|analyse|generate|"
            "prepare|produce|update|add|implement|research|document|check|fix|test|deploy|configure|"
            "summarize|summarise|schedule|organize|organise|manage|track|report|define|refactor|"
            "migrate|integrate|automate|audit|set\\s+up|clean\\s+up|follow\\s+up|send|share|present|"
            "outline|compile|collect|gather|record|post|publish|launch|run|complete|finish|deliver|"
            "submit|format|edit|revise|translate|transcribe|diagram|map|model|simulate|estimate|"
            "calculate|evaluate|assess|identify|prioritize|prioritise|consolidate|archive|tag|assign|"
            "close|reopen|merge|sync|compare|benchmark|monitor|notify|alert|remind)\\b"),
        caseless);
    // Up to five words may stand between "for the" and the closing "project", "flow", "workflow"
    // or "run", and the whole tail from there on is removed. Example: "draft the launch email for
    // the Website relaunch project" becomes "draft the launch email".
    static const QRegularExpression destinationTail(
        QStringLiteral("\\s+(?:for|in|on|to|at)\\s+(?:the\\s+)?(?:\\S+\\s+){0,5}?"
                       "(?:project|flow|workflow|run)\\b.*$"),
        caseless | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression skillTail(
        QStringLiteral("\\s+(?:using|with|via|through)\\s+(?:the\\s+)?(?:\\S+\\s+){0,4}?skill\\b.*$"),
        caseless | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression danglingWord(
        QStringLiteral("\\s+(?:the|a|an|some|and|or|but|with|for|in|on|to)$"), caseless);

    const QString trimmed = text.trimmed();
    QString title = trimmed;
    // The leftmost whole-word verb wins, so "please review and fix it" starts at "review", and
    // "address" never matches "add".
    if (const auto verb = firstVerb.match(title); verb.hasMatch())
        title = title.mid(verb.capturedStart()).trimmed();
    // The destination tail is cut first, and because its ".*" also matches line breaks, it takes
    // any skill phrase that comes after it.
    title.remove(destinationTail);
    title.remove(skillTail);
    title.remove(danglingWord);
    title = title.trimmed();
    // Only a blank request ends up empty here; returning early also keeps title[0] in range.
    if (title.isEmpty())
        return trimmed;
    title[0] = title[0].toUpper();
    return title;
}

} // namespace tw::language
