/*
 * Derives a block's plain text and its kind from the runs and the type string. It also
 * canonicalises run lists, so two texts with the same formatting produce equal lists.
 */
#include "docs/editor/BlockModel.h"

namespace tw::docs {

QString Block::text() const
{
    QString out;
    for (const Run &run : runs)
        out += run.text;
    return out;
}

bool Block::isList() const
{
    return type == BlockType::Bullet || type == BlockType::Numbered || type == BlockType::Check;
}

bool Block::isVerbatim() const
{
    return type == BlockType::Code || type == BlockType::Table || type == BlockType::Html;
}

QList<Run> normalizedRuns(const QList<Run> &runs)
{
    QList<Run> out;
    for (const Run &run : runs) {
        if (run.text.isEmpty())
            continue;
        // Merging looks only at the last kept run. Because empty runs are dropped first, [bold
        // "a"][""][bold "b"] becomes one bold run "ab".
        if (!out.isEmpty() && out.last().marks == run.marks)
            out.last().text += run.text;
        else
            out.append(run);
    }
    return out;
}

} // namespace tw::docs
