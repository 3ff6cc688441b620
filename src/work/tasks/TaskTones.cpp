/*
 * Turns task status, priority and agent status texts into colours built from a snapshot of theme
 * tokens, plus a few fixed colours the theme lacks. Each TaskToneTable method parses the text,
 * sends unknown or empty text to a default case (Backlog for statuses, Low for priorities) and
 * returns a token, often faded by alpha. TaskTones holds the current table and rebuilds it from
 * the Theme at construction and on each Theme::changed signal. It emits changed only when the
 * tokens really differ, so QML bindings on `table` re-evaluate only on a real theme change.
 */
#include "work/tasks/TaskTones.h"

#include "model/records/Agent.h"
#include "model/records/Task.h"
#include "ui/Theme.h"

namespace tw::tasks {

namespace {

using Status = model::TaskStatus;
using Priority = model::TaskPriority;

// The colour is taken by value, so the caller's token is left as it is. Only the alpha changes and
// the RGB stays: faded(primary, 0.5) is primary at half opacity.
QColor faded(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

// Slate for pending rows and the new-task dialog, green for an idle agent and the dialog's
// completed dot, a light red for its cancelled dot: colours the theme has no token for.
const QColor slate(0x94, 0xA3, 0xB8);
const QColor slateGrey(0x64, 0x74, 0x8B);
const QColor idleGreen(0x10, 0xB9, 0x81);
const QColor dialogGreen(0x22, 0xC5, 0x5E);
const QColor dialogLightRed(0xF8, 0x71, 0x71);

// The status's value when the text is one this version knows; the quiet colour otherwise.
std::optional<Status::Value> knownStatus(const QString &text)
{
    const Status status = Status::fromText(text);
    // The isEmpty check makes "" return nullopt whatever fromText makes of it, so empty text
    // always takes the quiet fallback colour.
    return status.isKnown() && !text.isEmpty() ? std::optional(status.value()) : std::nullopt;
}

std::optional<Priority::Value> knownPriority(const QString &text)
{
    const Priority priority = Priority::fromText(text);
    return priority.isKnown() && !text.isEmpty() ? std::optional(priority.value()) : std::nullopt;
}

} // namespace

QColor TaskToneTable::statusDot(const QString &status) const
{
    const auto &t = m_tokens;
    // Unknown and empty texts become Backlog, so they share Backlog's colour. Backlog breaks out
    // of the switch to the shared return: an unknown "done" gets faded(mutedForeground, 0.3).
    switch (knownStatus(status).value_or(Status::Backlog)) {
    case Status::Pending:
        return faded(t.mutedForeground, 0.5);
    case Status::InProgress:
        return t.primary;
    case Status::Review:
        return t.review;
    case Status::Completed:
        return faded(t.primary, 0.5);
    case Status::Cancelled:
        return t.urgent;
    case Status::Backlog:
        break;
    }
    return faded(t.mutedForeground, 0.3);
}

QColor TaskToneTable::columnTint(const QString &status) const
{
    const auto &t = m_tokens;
    const bool dark = t.dark;
    // Backlog, Pending and unknown texts share the muted tint. It is fainter in dark mode (0.1
    // against 0.3). The coloured columns go the other way, 0.06 dark against 0.04 light, or 0.04
    // against 0.03 for Completed.
    switch (knownStatus(status).value_or(Status::Backlog)) {
    case Status::InProgress:
        return faded(t.primary, dark ? 0.06 : 0.04);
    case Status::Review:
        return faded(t.review, dark ? 0.06 : 0.04);
    case Status::Completed:
        return faded(t.primary, dark ? 0.04 : 0.03);
    case Status::Cancelled:
        return faded(t.urgent, dark ? 0.06 : 0.04);
    case Status::Backlog:
    case Status::Pending:
        break;
    }
    return faded(t.muted, dark ? 0.1 : 0.3);
}

QColor TaskToneTable::statusText(const QString &status) const
{
    const auto &t = m_tokens;
    switch (knownStatus(status).value_or(Status::Backlog)) {
    case Status::Pending:
        return t.mutedForeground;
    case Status::InProgress:
        return t.primary;
    case Status::Review:
        return t.review;
    case Status::Completed:
        return faded(t.primary, 0.7);
    case Status::Cancelled:
        return t.urgent;
    case Status::Backlog:
        break;
    }
    return faded(t.mutedForeground, 0.6);
}

QColor TaskToneTable::rowBar(const QString &status) const
{
    const auto &t = m_tokens;
    switch (knownStatus(status).value_or(Status::Backlog)) {
    case Status::Pending:
        // Pending uses the fixed slate, not a theme token, so this bar keeps the same colour
        // across a theme switch.
        return slate;
    case Status::InProgress:
        return t.primary;
    case Status::Review:
        return t.review;
    case Status::Completed:
        return faded(t.primary, 0.4);
    case Status::Cancelled:
        return faded(t.urgent, 0.4);
    case Status::Backlog:
        break;
    }
    return faded(t.mutedForeground, 0.2);
}

QColor TaskToneTable::priorityBar(const QString &priority) const
{
    const auto &t = m_tokens;
    // Unknown or empty priority becomes Low, so it gets Low's 20% muted-foreground bar.
    switch (knownPriority(priority).value_or(Priority::Low)) {
    case Priority::Medium:
        return faded(t.medium, 0.5);
    case Priority::High:
        return t.review;
    case Priority::Urgent:
        return t.urgent;
    case Priority::Low:
        break;
    }
    return faded(t.mutedForeground, 0.2);
}

QColor TaskToneTable::priorityText(const QString &priority) const
{
    const auto &t = m_tokens;
    switch (knownPriority(priority).value_or(Priority::Low)) {
    case Priority::Medium:
        return t.medium;
    case Priority::High:
        return t.review;
    case Priority::Urgent:
        return t.urgent;
    case Priority::Low:
        break;
    }
    return faded(t.mutedForeground, 0.5);
}

QColor TaskToneTable::agentDot(const QString &status) const
{
    const model::AgentStatus agent = model::AgentStatus::fromText(status);
    // Agent statuses have no helper like knownStatus, so the check is done here: unknown or empty
    // text gets plain mutedForeground, with no fading. The return after the switch covers any
    // value outside the three cases.
    if (!agent.isKnown() || status.isEmpty())
        return m_tokens.mutedForeground;
    switch (agent.value()) {
    case model::AgentStatus::Idle:
        return idleGreen;
    case model::AgentStatus::Active:
        return m_tokens.primary;
    case model::AgentStatus::Paused:
        return m_tokens.review; // amber: held back, waiting
    }
    return m_tokens.mutedForeground;
}

QColor TaskToneTable::dialogStatus(const QString &status) const
{
    const auto &t = m_tokens;
    switch (knownStatus(status).value_or(Status::Backlog)) {
    case Status::Pending:
        // Pending, Completed and Cancelled use the dialog's fixed colours. InProgress and Review
        // follow the theme.
        return slateGrey;
    case Status::InProgress:
        return t.primary;
    case Status::Review:
        return t.review;
    case Status::Completed:
        return dialogGreen;
    case Status::Cancelled:
        return dialogLightRed;
    case Status::Backlog:
        break;
    }
    return faded(t.mutedForeground, 0.4);
}

QColor TaskToneTable::dialogPriority(const QString &priority) const
{
    const auto &t = m_tokens;
    switch (knownPriority(priority).value_or(Priority::Low)) {
    case Priority::Medium:
        // Here Medium is primary, while priorityText gives Medium the theme's medium token.
        return t.primary;
    case Priority::High:
        return t.review;
    case Priority::Urgent:
        return t.urgent;
    case Priority::Low:
        break;
    }
    return slateGrey;
}

TaskTones::TaskTones(ui::Theme &theme, QObject *parent)
    : QObject(parent)
    , m_theme(theme)
{
    // reread runs before the connect, so the table is filled before QML first reads it. The
    // connection then keeps the table following the theme.
    reread();
    connect(&theme, &ui::Theme::changed, this, &TaskTones::reread);
}

TaskTones *TaskTones::create(QQmlEngine *engine, QJSEngine *)
{
    ui::Theme *theme = ui::Theme::create(engine, nullptr); // says what is missing when null
    // When the engine has no Theme, no TaskTones is made and QML's singleton lookup gets nullptr.
    return theme ? new TaskTones(*theme) : nullptr;
}

void TaskTones::reread()
{
    // Brace initialisation fills TaskToneTokens in declaration order (dark, primary, muted,
    // mutedForeground, review, urgent, medium), so this list must keep that order.
    const TaskToneTable table({ m_theme.dark(), m_theme.primary(), m_theme.muted(), m_theme.mutedForeground(),
        m_theme.review(), m_theme.urgent(), m_theme.medium() });
    // The defaulted == compares every token. An equal table emits nothing, so a Theme::changed
    // that alters no task token repaints no task colour.
    if (table == m_table)
        return;
    m_table = table;
    emit changed();
}

} // namespace tw::tasks
