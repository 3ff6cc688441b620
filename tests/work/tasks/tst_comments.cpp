// Comments on tasks: the mention picker's query, inserting a name, highlighted mentions, the
// relative time, and posting through the real comments and notifications stores.
#include "model/stores/CommentStore.h"
#include "model/stores/NotificationStore.h"
#include "work/tasks/CommentMentions.h"

#include <QTest>

using namespace tw;
using namespace tw::tasks;

class tst_comments : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the text, a caret as a QString index, and the query the picker should show.
    // For example, "hi @Sam " with the caret at 8 has a space between the name and the caret, so
    // the query ends and the picker closes. A caret at 2 sits before the '@' at index 3, so there
    // is nothing to query.
    void mentionQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("query"); // "none" when the picker stays closed

        QTest::newRow("at sign alone") << "hi @" << 4 << "";
        QTest::newRow("partial name") << "hi @Sa" << 6 << "Sa";
        QTest::newRow("caret inside the text") << "hi @Sa and more" << 6 << "Sa";
        QTest::newRow("space after the name closes") << "hi @Sam " << 8 << "none";
        QTest::newRow("caret before the at sign") << "hi @Sam" << 2 << "none";
        QTest::newRow("accented query") << "@Zoë" << 4 << "Zoë";
        QTest::newRow("no at sign") << "hello" << 5 << "none";
    }

    void mentionQuery()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        // value_or turns an empty optional into "none". That keeps an open picker with an empty
        // query ("hi @" at caret 4 gives "") apart from a closed one.
        QTEST(mentionQueryBefore(text, caret).value_or(QStringLiteral("none")), "query");
    }

    // Each row expects the query from the '@' to the caret to be replaced by "@Sam Lee " with a
    // trailing space. For "hi @Sa" at caret 6, the '@' at index 3 plus the 9 inserted characters
    // puts the caret at 12. A text with no '@' comes back unchanged.
    void insert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCaret");

        QTest::newRow("at the end") << "hi @Sa" << 6 << "hi @Sam Lee " << 12;
        QTest::newRow("text after the caret stays") << "hi @Sa, ok" << 6 << "hi @Sam Lee , ok" << 12;
        QTest::newRow("empty query") << "@" << 1 << "@Sam Lee " << 9;
        QTest::newRow("nothing to replace") << "hi" << 2 << "hi" << 2;
    }

    void insert()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(QString, expected);
        QFETCH(int, expectedCaret);
        // The braced TextWithCaret is wrapped in parentheses so its comma does not split the macro
        // arguments; the whole text and the caret are compared together.
        QCOMPARE(insertMention(text, caret, "Sam Lee"), (TextWithCaret { expected, expectedCaret }));
    }

    // Spans are written "start+length" and joined by commas; an empty string means no span.
    void spans_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("spans"); // start+length,…

        // "Sam" and "Sam Leeds" both match at 0; the span must cover "@Sam Leeds", which is 1 + 9
        // = 10 characters.
        QTest::newRow("longest name wins") << "@Sam Leeds, hi"
                                           << "0+10";
        QTest::newRow("two mentions") << "@Al and @Nova"
                                      << "0+3,8+5";
        QTest::newRow("unknown name") << "@Bob"
                                      << "";
        QTest::newRow("case matters") << "@sam"
                                      << "";
        QTest::newRow("finished by hand still highlights") << "thanks @Sam"
                                                           << "7+4";
        // The '@' at index 6 follows a letter, yet "@Al" is still highlighted as 6+3. The picker
        // query and the draft's trigger refuse that case.
        QTest::newRow("an address") << "mail x@Al.com"
                                    << "6+3";
    }

    void spans()
    {
        QFETCH(QString, text);
        QStringList found;
        // The name list includes an empty entry, and "@Bob" still expects no span, so an empty
        // name must not turn a bare '@' into a highlight.
        for (const MentionSpan &span : mentionSpans(text, { "Sam", "Sam Leeds", "Al", "Nova", "" }))
            found << QStringLiteral("%1+%2").arg(span.start).arg(span.length);
        QTEST(found.join(u','), "spans");
    }

    // These are boundaries for whole seconds: 59 s is still "just now" and 60 s is "1m ago". 3599
    // s rounds down to 59 minutes, 86399 s to 23 hours, and from 86400 s up to 47 h it shows
    // "yesterday". A negative age means a creation time ahead of now, which also reads "just now".
    void relative_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<QString>("expected");

        QTest::newRow("now") << qint64(0) << "just now";
        QTest::newRow("59 s") << qint64(59) << "just now";
        QTest::newRow("60 s") << qint64(60) << "1m ago";
        QTest::newRow("59 min 59 s") << qint64(3599) << "59m ago";
        QTest::newRow("1 h") << qint64(3600) << "1h ago";
        QTest::newRow("23 h 59 min") << qint64(86399) << "23h ago";
        QTest::newRow("1 day") << qint64(86400) << "yesterday";
        QTest::newRow("47 h") << qint64(47 * 3600) << "yesterday";
        QTest::newRow("2 days") << qint64(2 * 86400) << "2d ago";
        QTest::newRow("clock behind") << qint64(-30) << "just now";
    }

    void relative()
    {
        QFETCH(qint64, ageSeconds);
        const qint64 now = 1'760'000'000'000;
        // relativeTime works in milliseconds, so the age in seconds is scaled by 1000 before it is
        // subtracted from the pinned now. For example, 3599 s becomes a difference of 3,599,000
        // ms.
        QTEST(relativeTime(now - ageSeconds * 1000, now), "expected");
    }

    // The body is kept whole up to 100 characters; longer content keeps its first 100 and gets an
    // ellipsis.
    void notificationBody_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("expected");

        const QString hundred = QString(100, u'x');
        QTest::newRow("100 characters stay") << hundred << hundred;
        QTest::newRow("150 characters cut") << hundred + QString(50, u'y') << hundred + u'…';
        // The emoji is a surrogate pair at indices 99 and 100, so a cut at 100 would split it. The
        // expected body drops the whole emoji and keeps 99 characters plus '…'.
        QTest::newRow("emoji across the cut")
            << QString(99, u'x') + QStringLiteral("🙂 more") << QString(99, u'x') + u'…';
    }

    void notificationBody()
    {
        QFETCH(QString, content);
        QTEST(mentionNotificationBody(content), "expected");
    }

    // Posting through the real stores: the comment is kept in order; each mentioned person but
    // the writer gets one notification; blank text posts nothing.
    void posting()
    {
        // The clock is pinned, so the comment's createdAt can be compared with clock.nowIso()
        // afterwards.
        model::Clock clock;
        clock.pin(1'760'000'000'000);
        stores::CommentStore comments(clock);
        stores::NotificationStore notifications;
        const CommentWriter writer { "u-me", "Robin Vale" };
        // "@Sam Lee " (9) plus 141 characters makes 150, longer than the 100 a notification body
        // keeps.
        const QString text = QStringLiteral("@Sam Lee ") + QString(141, u'z');

        // Content made only of whitespace yields an empty result and adds no notification, even
        // with a mention listed.
        QVERIFY(!postComment(comments, notifications, "task-1", writer, "   \n", { "u-sam" }));
        // The mention list repeats "u-sam" and includes the writer "u-me". Only one notification
        // may result, and the stored content must be the text with its surrounding spaces and
        // newline trimmed.
        const auto posted = postComment(
            comments, notifications, "task-1", writer, "  " + text + "\n", { "u-sam", "u-me", "u-sam" });
        QVERIFY(posted);
        // The task-2 comment must stay out of task-1's thread, and "second" must come after the
        // first post.
        postComment(comments, notifications, "task-2", writer, "other task", {});
        postComment(comments, notifications, "task-1", writer, "second", {});

        QCOMPARE(posted->content, text);
        QCOMPARE(posted->authorType, "user");
        QCOMPARE(posted->createdAt, clock.nowIso());
        QStringList thread;
        for (const auto &c : comments.commentsForTask("task-1"))
            thread << c.content.left(8);
        QCOMPARE(thread, (QStringList { "@Sam Lee", "second" }));

        // This is a single notification across all four calls: the duplicate is collapsed, the
        // writer is skipped, and posts without mentions add none.
        QCOMPARE(notifications.notifications().size(), 1);
        const model::Notification &n = notifications.notifications().first();
        QCOMPARE(n.title, "Robin Vale mentioned you");
        QCOMPARE(n.body, text.left(100) + u'…');
        QCOMPARE(n.taskId, "task-1");
        QVERIFY(!n.read);
        // The generated notification id must be exactly 36 characters long.
        QCOMPARE(n.id.size(), 36);
    }
};

QTEST_GUILESS_MAIN(tst_comments)
#include "tst_comments.moc"
