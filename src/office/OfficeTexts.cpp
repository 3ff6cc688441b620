/*
 * Turns in-flight agent data into the words of the ticker, the activity panels and the vault
 * label. tickerLine splits one agent's line into styled parts, and tickerPlainText and
 * tickerRichText render those same parts as plain or rich text. panelTexts and vaultLabel format
 * an agent's panel and the vault's task count.
 */
#include "office/OfficeTexts.h"

namespace tw::office {

// If the index is out of range the line is empty. Otherwise the line hands the task to the next
// agent, and for the last agent it names the vault: with three agents, k = 2 saves to Vault.
QList<TickerPart> tickerLine(const QList<InFlightAgent> &flying, int k)
{
    if (k < 0 || k >= flying.size())
        return {};
    const InFlightAgent &me = flying.at(k);
    if (k + 1 < flying.size()) {
        return { { me.agent.name, TickerPart::Name }, { QStringLiteral(" → preparing "), TickerPart::Plain },
            { me.taskTitle, TickerPart::Title }, { QStringLiteral(" for "), TickerPart::Plain },
            { flying.at(k + 1).agent.name, TickerPart::Name } };
    }
    return { { me.agent.name, TickerPart::Name }, { QStringLiteral(" → saving "), TickerPart::Plain },
        { me.taskTitle, TickerPart::Title }, { QStringLiteral(" to "), TickerPart::Plain },
        { QStringLiteral("Vault"), TickerPart::Name } };
}

QString tickerPlainText(const QList<TickerPart> &line)
{
    QString text;
    for (const TickerPart &part : line)
        text += part.text;
    return text;
}

QString tickerRichText(const QList<TickerPart> &line, const QColor &nameColour)
{
    // Names and titles are the user's own text: escaped, so a "<" in a title stays a "<".
    QString html;
    for (const TickerPart &part : line) {
        // The text is escaped before it is wrapped in tags, so the added markup is the only markup
        // in the result.
        const QString text = part.text.toHtmlEscaped();
        switch (part.style) {
        case TickerPart::Name:
            html += QStringLiteral("<b><font color=\"%1\">%2</font></b>").arg(nameColour.name(), text);
            break;
        case TickerPart::Title:
            html += QStringLiteral("<i>%1</i>").arg(text);
            break;
        case TickerPart::Plain:
            html += text;
            break;
        }
    }
    return html;
}

PanelTexts panelTexts(const InFlightAgent &flying)
{
    const model::Agent &agent = flying.agent;
    // Empty parts are skipped, so leading or repeated spaces don't yield an empty first word. An
    // empty role gives the header "AGENT · ".
    const QStringList roleWords = agent.role.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    PanelTexts t;
    t.header = (QStringLiteral("Agent · ") + roleWords.value(0)).toUpper();
    t.initials = agent.avatarInitials;
    t.name = agent.name;
    t.role = agent.role.toUpper();
    t.taskTitle = flying.taskTitle;
    t.taskPath = QStringLiteral("/ %1 / In progress").arg(agent.role);
    // Takes at most the first three skills, with levels 6, 7 and 8 by position.
    for (qsizetype i = 0; i < agent.skills.size() && i < 3; ++i)
        t.skills.append({ agent.skills.at(i), int(6 + i) });
    return t;
}

QString vaultLabel(int taskCount)
{
    return QStringLiteral("Memory · %1 tasks").arg(taskCount).toUpper();
}

} // namespace tw::office
