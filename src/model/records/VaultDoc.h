#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tw::model {

// A markdown document as the index holds it.
struct VaultDoc {
    QString filePath; // absolute
    QString workspaceId; // or "personal"
    std::optional<QString> projectId; // absent when none
    QString title;
    QString preview;
    QStringList tags;
    QString updatedAt;
    QString createdAt;
    std::optional<QString> body; // the text after the front matter; only set when indexing

    bool operator==(const VaultDoc &) const = default;
};

} // namespace tw::model
