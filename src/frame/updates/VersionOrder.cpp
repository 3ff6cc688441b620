/*
 * Parses version strings and orders them by semantic-versioning precedence. parse checks the whole
 * form with one expression, then converts the three numbers and splits the pre-release part, while
 * build metadata is matched and dropped. compareVersions decides by the numbers first and then by
 * the pre-release lists. isNewerVersion treats any unparsable side as not newer.
 */
#include "frame/updates/VersionOrder.h"

#include <QRegularExpression>

namespace tw::frame {

std::optional<ReleaseVersion> ReleaseVersion::parse(const QString &text)
{
    // Numeric parts allow no leading zeros, so "01.2.3" is refused. Surrounding spaces are trimmed
    // first.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^v?(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-([0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*))?(?:\+[0-9A-Za-z-]+(?:\.[0-9A-Za-z-]+)*)?$)"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    ReleaseVersion v;
    bool ok = true;
    // Digits are unbounded in the pattern, so toULongLong fails above 2^64−1 and the text is
    // refused.
    v.major = match.captured(1).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    v.minor = match.captured(2).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    v.patch = match.captured(3).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    // For example, "1.0.0-rc.1" gives ["rc", "1"], while a version without "-" keeps an empty
    // list.
    if (match.hasCaptured(4) && !match.captured(4).isEmpty())
        v.preRelease = match.captured(4).split(QLatin1Char('.'));
    return v;
}

namespace {

int compareIdentifiers(const QString &a, const QString &b)
{
    bool aNumeric = false;
    bool bNumeric = false;
    // Only an identifier that converts fully counts as numeric, so "12" does and "rc1" does not.
    const quint64 an = a.toULongLong(&aNumeric);
    const quint64 bn = b.toULongLong(&bNumeric);
    if (aNumeric && bNumeric)
        return an < bn ? -1 : an > bn ? 1 : 0;
    if (aNumeric != bNumeric)
        return aNumeric ? -1 : 1;
    // Case-sensitive UTF-16 order, so "RC" comes before "alpha".
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

} // namespace

int compareVersions(const ReleaseVersion &a, const ReleaseVersion &b)
{
    for (const auto &[x, y] :
        { std::pair { a.major, b.major }, { a.minor, b.minor }, { a.patch, b.patch } }) {
        if (x != y)
            return x < y ? -1 : 1;
    }
    // A release outranks its pre-releases: 1.0.0 is newer than 1.0.0-rc.1.
    if (a.preRelease.isEmpty() || b.preRelease.isEmpty())
        return a.preRelease.isEmpty() == b.preRelease.isEmpty() ? 0 : a.preRelease.isEmpty() ? 1 : -1;
    for (qsizetype i = 0; i < std::min(a.preRelease.size(), b.preRelease.size()); ++i) {
        if (const int c = compareIdentifiers(a.preRelease[i], b.preRelease[i]))
            return c;
    }
    // With equal common identifiers, the longer list is newer, so "alpha" comes before "alpha.1".
    return a.preRelease.size() == b.preRelease.size() ? 0
        : a.preRelease.size() < b.preRelease.size()   ? -1
                                                      : 1;
}

bool isNewerVersion(const QString &offered, const QString &running)
{
    const auto a = ReleaseVersion::parse(offered);
    const auto b = ReleaseVersion::parse(running);
    return a && b && compareVersions(*a, *b) > 0;
}

} // namespace tw::frame
