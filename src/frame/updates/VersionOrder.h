#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::frame {

// A release version: three numbers, an optional pre-release ("-beta.2") and build metadata
// ("+abc", which does not count for the order). A leading "v" is allowed.
struct ReleaseVersion {
    quint64 major = 0;
    quint64 minor = 0;
    quint64 patch = 0;
    QStringList preRelease; // dot-separated identifiers; empty for a release

    static std::optional<ReleaseVersion> parse(const QString &text);
};

// -1, 0 or 1 as `a` is older than, as new as or newer than `b`: the numbers compared as numbers
// (1.10.0 after 1.9.9); a pre-release before its release; pre-release identifiers compared one by
// one, numbers as numbers and before words, a longer list after its own prefix.
int compareVersions(const ReleaseVersion &a, const ReleaseVersion &b);

// Whether `offered` is a newer version than `running`. Text that is no version is never newer,
// so a garbled manifest offers nothing.
bool isNewerVersion(const QString &offered, const QString &running);

} // namespace tw::frame
