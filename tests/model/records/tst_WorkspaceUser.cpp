// How a member's shown name and initials are derived.
#include "model/records/Workspace.h"

#include <QTest>

using namespace tw::model;

class tst_WorkspaceUser : public QObject {
    Q_OBJECT

private slots:
    // The shown name is the name exactly as given, untrimmed, if it has any non-space character.
    // Otherwise it is the e-mail text before "@". Failing that, it is the first eight characters
    // of the id. Initials take the upper-cased first letter of at most the first two words of the
    // shown name.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("initials");
        QTest::newRow("full name") << "Ada Lovelace"
                                   << "ada@x.io"
                                   << "user_123456789"
                                   << "Ada Lovelace"
                                   << "AL";
        // A third word is ignored: "mary ann evans" gives "MA".
        QTest::newRow("three words keep two") << "mary ann evans"
                                              << ""
                                              << "u1"
                                              << "mary ann evans"
                                              << "MA";
        QTest::newRow("one word") << "cher"
                                  << ""
                                  << "u1"
                                  << "cher"
                                  << "C";
        // Runs of spaces do not create empty words, and the shown name keeps its spaces.
        QTest::newRow("extra spaces") << "  Grace   Hopper "
                                      << ""
                                      << "u1"
                                      << "  Grace   Hopper "
                                      << "GH";
        // The local part "jo.smith" is one word, so there is a single initial, "J".
        QTest::newRow("no name: e-mail local part") << ""
                                                    << "jo.smith@example.com"
                                                    << "u1"
                                                    << "jo.smith"
                                                    << "J";
        QTest::newRow("blank name: e-mail local part") << "   "
                                                       << "kim@example.com"
                                                       << "u1"
                                                       << "kim"
                                                       << "K";
        // "user_2abcdefghij" is cut to its first eight characters, "user_2ab", which gives "U".
        QTest::newRow("no name, no e-mail: id prefix") << ""
                                                       << ""
                                                       << "user_2abcdefghij"
                                                       << "user_2ab"
                                                       << "U";
        // The local part before "@" is empty, so the id is used. At three characters, "abc" is
        // kept whole.
        QTest::newRow("e-mail without local part") << ""
                                                   << "@example.com"
                                                   << "abc"
                                                   << "abc"
                                                   << "A";
        // Upper-casing handles accented letters: é becomes É.
        QTest::newRow("accented") << "élodie ñúñez"
                                  << ""
                                  << "u1"
                                  << "élodie ñúñez"
                                  << "ÉÑ";
        // Letters without case are kept as they are, and the initials are joined without a space.
        QTest::newRow("non-Latin") << "张 伟"
                                   << ""
                                   << "u1"
                                   << "张 伟"
                                   << "张伟";
        // A letter outside the basic plane takes two UTF-16 units. The initial keeps the whole
        // letter, not half of it.
        QTest::newRow("letter outside the basic plane") << "𝒜lice Bo"
                                                        << ""
                                                        << "u1"
                                                        << "𝒜lice Bo"
                                                        << "𝒜B";
    }

    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, userId);
        QFETCH(QString, shown);
        QFETCH(QString, initials);
        // The arguments are given in the order id, name, e-mail.
        const WorkspaceUser u = makeWorkspaceUser(userId, name, email);
        QCOMPARE(u.id, userId);
        QCOMPARE(u.name, shown);
        QCOMPARE(u.email, email);
        QCOMPARE(u.avatarInitials, initials);
    }

    // Empty or all-space text yields empty initials, not a placeholder.
    void initialsOfNothing()
    {
        QCOMPARE(avatarInitials(""), QString());
        QCOMPARE(avatarInitials("   "), QString());
    }
};

QTEST_GUILESS_MAIN(tst_WorkspaceUser)
#include "tst_WorkspaceUser.moc"
