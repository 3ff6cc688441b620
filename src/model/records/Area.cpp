/*
 * The fixed area palette, and lookup of one entry by key with a fallback to the default colour.
 */
#include "model/records/Area.h"

namespace tw::model {

const QList<AreaColor> &areaColors()
{
    // Built once, on the first call. The returned reference stays valid for the life of the
    // program, which areaColor relies on when it returns references into the list.
    static const QList<AreaColor> colors {
        { QStringLiteral("emerald"), QStringLiteral("Emerald"), QStringLiteral("#10b981") },
        { QStringLiteral("blue"), QStringLiteral("Blue"), QStringLiteral("#4A6FA5") },
        { QStringLiteral("sky"), QStringLiteral("Sky"), QStringLiteral("#0284C7") },
        { QStringLiteral("amber"), QStringLiteral("Amber"), QStringLiteral("#f59e0b") },
        { QStringLiteral("rose"), QStringLiteral("Rose"), QStringLiteral("#B74848") },
        { QStringLiteral("violet"), QStringLiteral("Warm Brown"), QStringLiteral("#7A5A3A") },
        { QStringLiteral("teal"), QStringLiteral("Teal"), QStringLiteral("#0D9488") },
        { QStringLiteral("slate"), QStringLiteral("Slate"), QStringLiteral("#64748B") },
    };
    return colors;
}

const AreaColor &areaColor(const QString &key)
{
    const QList<AreaColor> &colors = areaColors();
    for (const AreaColor &c : colors) {
        if (c.key == key)
            return c;
    }
    // Unknown or empty keys fall back to the first entry, so the key "crimson" is drawn as
    // emerald.
    return colors.first();
}

} // namespace tw::model
