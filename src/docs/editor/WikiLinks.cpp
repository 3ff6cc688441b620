/*
 * Finds [[Title]] spans in plain text and turns them into wiki-link runs of the block model, with
 * each title resolved to a document path by exact title. It also filters link-picker candidates by
 * a typed query and joins a heading block's runs into its outline text. convertLinks calls
 * findLinkMatches once per run and pathForTitle once per match; the other two functions stand
 * alone.
 */
#include "docs/editor/WikiLinks.h"

namespace tw::docs {

QList<LinkMatch> findLinkMatches(const QString &text)
{
    QList<LinkMatch> out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(QLatin1String("[["), from);
        if (open < 0)
            break;
        // Scans past "[[" up to the first "[", "]" or line break, so a title can hold none of
        // them.
        qsizetype i = open + 2;
        while (i < text.size() && text.at(i) != QLatin1Char('[') && text.at(i) != QLatin1Char(']')
            && text.at(i) != QLatin1Char('\n') && text.at(i) != QChar::LineSeparator)
            ++i;
        // Only "]]" at the exact stop point closes a link: in "[[a]b]]" the scan stops at the
        // first "]", which is followed by "b", so nothing closes.
        const bool closed
            = i + 1 < text.size() && text.at(i) == QLatin1Char(']') && text.at(i + 1) == QLatin1Char(']');
        if (closed && i > open + 2) {
            // The length covers both bracket pairs: "[[ab]]" at 0 stops at i=4, giving length 6
            // and title "ab".
            out.append({ open, i + 2 - open, text.mid(open + 2, i - open - 2) });
            from = i + 2;
        } else {
            // Retries one character after this "[[": in "[[[a]]" the first try fails at index 2,
            // and the retry at 1 finds start 1, length 5, title "a".
            from = open + 1;
        }
    }
    return out;
}

QString pathForTitle(const QList<LinkTarget> &docs, const QString &title)
{
    for (const LinkTarget &doc : docs) {
        if (doc.title == title)
            return doc.filePath;
    }
    return {};
}

bool convertLinks(QList<Run> &runs, const QList<LinkTarget> &docs)
{
    bool changed = false;
    QList<Run> out;
    for (const Run &run : runs) {
        // Runs that are already links or marked as code pass through unchanged, so a second
        // conversion neither nests links nor touches code.
        if (run.marks.wikilink || run.marks.code) {
            out.append(run);
            continue;
        }
        const QList<LinkMatch> matches = findLinkMatches(run.text);
        if (matches.isEmpty()) {
            out.append(run);
            continue;
        }
        changed = true;
        qsizetype at = 0;
        for (const LinkMatch &m : matches) {
            // The text before each match keeps the run's marks; it is empty when matches abut or
            // the run starts with one, and empty runs are dropped below.
            out.append({ run.text.mid(at, m.start - at), run.marks });
            Marks link = run.marks;
            link.wikilink = true;
            // A title that matches no document still becomes a link, with an empty path.
            link.wikiPath = pathForTitle(docs, m.title);
            out.append({ m.title, link });
            at = m.start + m.length;
        }
        out.append({ run.text.mid(at), run.marks });
    }
    if (changed) {
        // Two links side by side stay two links: normalising would join runs with equal marks.
        QList<Run> kept;
        for (const Run &run : out) {
            if (!run.text.isEmpty())
                kept.append(run);
        }
        runs = kept;
    }
    return changed;
}

QList<LinkTarget> pickLinks(const QList<LinkTarget> &docs, const QString &typed, int limit)
{
    QString query = typed;
    // Only one leading "[" is dropped: "[Plan " queries "plan", but "[[plan" still queries
    // "[plan".
    if (query.startsWith(QLatin1Char('[')))
        query.remove(0, 1);
    query = query.trimmed().toLower();
    QList<LinkTarget> out;
    for (const LinkTarget &doc : docs) {
        // The limit is checked before matching, so a limit of 0 or less returns nothing.
        if (out.size() >= limit)
            break;
        if (query.isEmpty() || doc.title.toLower().contains(query))
            out.append(doc);
    }
    return out;
}

QString headingText(const Block &block)
{
    QString out;
    // Link runs carry their title as text, so joining the texts shows each link by its title.
    for (const Run &run : block.runs)
        out += run.text;
    return out;
}

} // namespace tw::docs
