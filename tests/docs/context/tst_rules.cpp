// Business-context files and token counts: a section's content with and without a header, the
// file written for a section, and the token label.
#include "docs/context/BusinessSections.h"
#include "docs/context/SectionFile.h"

#include <QtTest>

using namespace tw::docs;

class tst_rules : public QObject {
    Q_OBJECT

private slots:
    void contentWithoutHeader_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("content");
        // The header, up to its closing `---`, is removed along with the blank line after it, and
        // the trailing newline is trimmed.
        QTest::newRow("our own file")
            << "---\ntype: context\nsection: company\nupdatedAt: x\n---\n\nWe sell tea.\n"
            << "We sell tea.";
        // Without a header, only white space at the ends is trimmed. The blank line inside the
        // text is kept.
        QTest::newRow("written elsewhere, no header") << "  We sell tea.\n\nAnd cups.\n"
                                                      << "We sell tea.\n\nAnd cups.";
        // A header with CRLF line endings is recognised too, and the `\r\n` after the content is
        // trimmed.
        QTest::newRow("CRLF header") << "---\r\ntype: context\r\n---\r\nTea\r\n"
                                     << "Tea";
        QTest::newRow("only white space") << "---\ntype: context\n---\n \n\t\n"
                                          << "";
        QTest::newRow("empty") << ""
                               << "";
        // A rule line later in the text is content, not a header.
        QTest::newRow("rule inside the text") << "Intro\n---\nMore\n---\n"
                                              << "Intro\n---\nMore\n---";
        // An opening `---` with no closing line is not treated as a header, so the whole text
        // comes back unchanged.
        QTest::newRow("header never closed") << "---\ntitle: x\nbody"
                                             << "---\ntitle: x\nbody";
    }
    void contentWithoutHeader()
    {
        QFETCH(QString, text);
        QFETCH(QString, content);
        QCOMPARE(tw::docs::contentWithoutHeader(text), content);
    }

    void sectionFileRoundTrip()
    {
        // The content is trimmed before it is written. The header lists `type`, `section` and
        // `updatedAt` in that order, then comes a blank line and the content with one final
        // newline. Reading that text back returns only the trimmed content.
        const QString text
            = sectionFileText("customers", "\n  Small bakeries.  \n", "2026-12-16T10:00:00.000Z");
        QCOMPARE(text,
            QStringLiteral(
                "---\ntype: context\nsection: customers\nupdatedAt: 2026-12-16T10:00:00.000Z\n---\n\n"
                "Small bakeries.\n"));
        QCOMPARE(tw::docs::contentWithoutHeader(text), QStringLiteral("Small bakeries."));
    }

    void sections()
    {
        const auto &all = businessSections();
        // Six sections, each with four guidance lines. The file order checked below is the order
        // in which views index sections.
        QCOMPARE(all.size(), 6);
        QStringList files;
        for (const auto &s : all) {
            files << s.fileName;
            QCOMPARE(s.guidance.size(), 4);
        }
        QCOMPARE(
            files.join(','), "company.md,strategy.md,products.md,customers.md,brand-voice.md,metrics.md");
        // The path joins the `Business Context` folder and the section's file name, here at index
        // 4, `brand-voice.md`.
        QCOMPARE(businessContextPath(all.at(4)), "Business Context/brand-voice.md");
    }

    void tokenLabel_data()
    {
        QTest::addColumn<int>("tokens");
        QTest::addColumn<QString>("label");
        // Zero shows as "0 tok" with no tilde. Counts up to 999 are exact after a tilde. From 1000
        // on, the label shows thousands to one decimal: 1250→1.3k, 1549→1.5k, 12345→12.3k.
        QTest::newRow("none") << 0 << "0 tok";
        QTest::newRow("one") << 1 << "~1 tok";
        QTest::newRow("999") << 999 << "~999 tok";
        QTest::newRow("1000") << 1000 << "~1.0k tok";
        QTest::newRow("1250") << 1250 << "~1.3k tok";
        QTest::newRow("1549") << 1549 << "~1.5k tok";
        QTest::newRow("12345") << 12345 << "~12.3k tok";
    }
    void tokenLabel()
    {
        QFETCH(int, tokens);
        QFETCH(QString, label);
        QCOMPARE(tw::docs::tokenLabel(tokens), label);
    }
};

QTEST_GUILESS_MAIN(tst_rules)
#include "tst_rules.moc"
