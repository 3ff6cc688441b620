// Whether a task's inputs satisfy its skill, and the ordered input values themselves.
#include "model/records/Agent.h"
#include "model/records/Task.h"

#include <QTest>

using namespace tw::model;

namespace {
// Builds a skill with three inputs in schema order: priorities and date are marked required,
// energy is optional, and only energy sets the fifth field. The kinds "textarea" and "text" are
// what schemaLookup checks isMultiLine against.
Skill briefingSkill()
{
    Skill s;
    s.id = "daily-briefing";
    s.inputSchema = {
        { "priorities", "Today's priorities", true, "textarea", std::nullopt },
        { "energy", "Energy level", false, "text", QString("High / Medium / Low") },
        { "date", "Date", true, "text", std::nullopt },
    };
    return s;
}
} // namespace

class tst_SkillInputs : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs a set of values with the verdict expected from skillInputsComplete. Rows
    // differ in which keys are present, in what order, and whether a required value is empty or
    // blank.
    void complete_data()
    {
        QTest::addColumn<InputValues>("inputs");
        QTest::addColumn<bool>("complete");
        QTest::newRow("all required set")
            << InputValues { { "priorities", "Ship" }, { "date", "Mon" } } << true;
        // Keys are given in the opposite order to the schema and energy is absent, yet the row is
        // complete. Order does not matter and optional inputs may be missing.
        QTest::newRow("optional may be missing")
            << InputValues { { "date", "Mon" }, { "priorities", "x" } } << true;
        QTest::newRow("required missing")
            << InputValues { { "priorities", "Ship" }, { "energy", "High" } } << false;
        // A required value of only spaces or other whitespace fails just as an empty one does, so
        // the check looks at content beyond whitespace.
        QTest::newRow("required only spaces")
            << InputValues { { "priorities", "   " }, { "date", "Mon" } } << false;
        QTest::newRow("required only whitespace")
            << InputValues { { "priorities", "\n\t " }, { "date", "Mon" } } << false;
        QTest::newRow("required empty") << InputValues { { "priorities", "" }, { "date", "Mon" } } << false;
        // With no values at all, the required priorities and date are both missing.
        QTest::newRow("nothing set") << InputValues {} << false;
    }

    void complete()
    {
        QFETCH(InputValues, inputs);
        QFETCH(bool, complete);
        QCOMPARE(skillInputsComplete(briefingSkill(), inputs), complete);
    }

    // The absent case, an empty std::optional, fails while any schema input is required. Once
    // every required flag is cleared, the same absent value passes. A skill with an empty schema
    // passes with empty values.
    void withoutRequiredInputsAbsentInputsAreComplete()
    {
        Skill s = briefingSkill();
        QVERIFY(!skillInputsComplete(s, std::optional<InputValues> {}));
        for (SkillInput &in : s.inputSchema)
            in.required = false;
        QVERIFY(skillInputsComplete(s, std::optional<InputValues> {}));
        QVERIFY(skillInputsComplete(Skill {}, InputValues {}));
    }

    void schemaLookup()
    {
        const Skill s = briefingSkill();
        // "textarea" reports multi-line and "text" does not.
        QVERIFY(s.input("priorities")->isMultiLine());
        QVERIFY(!s.input("energy")->isMultiLine());
        // An unknown name gives nullptr, so callers must check the result before they dereference
        // it.
        QCOMPARE(s.input("missing"), nullptr);
    }

    // Setting a key that already exists replaces its value in its first slot. Here zeta keeps
    // position 0 with value "3", and the size is 3, not 4.
    void inputValuesKeepFirstSetOrder()
    {
        InputValues v;
        v.set("zeta", "1");
        v.set("alpha", "2");
        v.set("zeta", "3"); // replaced in place, not moved
        v.set("mid", "4");
        QCOMPARE(v.size(), 3);
        QCOMPARE(v.entries().at(0), InputValues::Entry("zeta", "3"));
        QCOMPARE(v.entries().at(1).first, QString("alpha"));
        QCOMPARE(v.entries().at(2).first, QString("mid"));
        // remove reports whether the key was present, so a second removal of the same key returns
        // false.
        QVERIFY(v.remove("alpha"));
        QVERIFY(!v.remove("alpha"));
        // Looking up a missing key yields an empty QString, not an error, and contains reports
        // false.
        QCOMPARE(v.value("alpha"), QString());
        QVERIFY(!v.contains("alpha"));
        QCOMPARE(v.value("mid"), QString("4"));
    }

    // The rows fit a rounded-up length divided by four: 0 → 0, 1 → 1, 4 → 1, 5 → 2, 8 → 2.
    void tokenEstimate_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<int>("tokens");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one char") << "a" << 1;
        QTest::newRow("exactly four") << "abcd" << 1;
        QTest::newRow("five rounds up") << "abcde" << 2;
        QTest::newRow("eight") << "abcdefgh" << 2;
    }

    void tokenEstimate()
    {
        QFETCH(QString, content);
        QFETCH(int, tokens);
        QCOMPARE(contextTokenEstimate(content), tokens);
        // makeContextFile stores the same estimate that contextTokenEstimate computes for its
        // content.
        QCOMPARE(makeContextFile("Docs/a.md", content).tokenEstimate, tokens);
    }
};

QTEST_GUILESS_MAIN(tst_SkillInputs)
#include "tst_SkillInputs.moc"
