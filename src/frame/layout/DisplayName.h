#pragma once

#include "model/records/Workspace.h"

#include <QList>
#include <QString>

#include <optional>

namespace tw::frame {

// The signed-in user as the identity service describes them.
struct SignedInUser {
    QString id;
    QString firstName;
    QString fullName;
    QString email; // primary e-mail address
};

// The name the sidebar shows for the user: first name, else full name, else the matching
// workspace user's name (or the first workspace user's), else the e-mail before "@", else "You".
QString displayName(const SignedInUser &user, const QList<model::WorkspaceUser> &users);

// The first letter of each space-separated word, the first two, in upper case; "?" when none.
QString initialsOf(const QString &name);

// The title of a "teammate" page of a human: the listed name, except for the signed-in user,
// whose trimmed first name, else full name, comes first. Empty when nobody matches.
QString humanTeammateTitle(
    const QString &userId, const SignedInUser &user, const QList<model::WorkspaceUser> &users);

} // namespace tw::frame
