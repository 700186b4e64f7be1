/*
 * Checks that HTML counts as a table alone when one outer table is all it shows: style sheets,
 * meta tags and nested tables do not matter, but text, a picture or a second table beside it does.
 */
#include "text/PastedHtml.h"

#include <QFile>

#include <gtest/gtest.h>

namespace qw::test {
namespace {

QString dataFile(const QString &path)
{
    // The folder is a string literal set by the build and joined to the slash while compiling. A
    // file that cannot be opened fails the test, yet the function goes on to return its text.
    QFile file(QStringLiteral(QW_TEXT_TEST_DATA "/") + path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

// A spreadsheet's range is HTML of one table alone; a document selection holds a table among its text.
TEST(PastedHtmlTest, TellsATableAloneFromATableInText)
{
    const struct
    {
        // The name is printed when a case fails, as all the cases share one expectation in the
        // loop.
        const char *name;
        QString html;
        bool tableAlone;
    } cases[] = {
        {"LibreOffice Calc's range", dataFile(QStringLiteral("../../tables/data/calc-clipboard.html")), true},
        {"Writer's selection", dataFile(QStringLiteral("writer-selection.html")), false},
        {"a table after a style sheet, without a body",
         QStringLiteral("<meta charset='utf-8'><style>td { color: red }</style><table><tr><td>a</td></tr></table>"), true},
        {"a table with a nested one", QStringLiteral("<body><table><tr><td><table><tr><td>a</td></tr></table></td></tr></table>"), true},
        {"text after the table", QStringLiteral("<body><table><tr><td>a</td></tr></table>after</body>"), false},
        {"a picture before the table", QStringLiteral("<img src=\"x.png\"><table><tr><td>a</td></tr></table>"), false},
        {"two tables", QStringLiteral("<table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>"), false},
        {"no table", QStringLiteral("<p>text</p>"), false},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(PastedHtml::isTableAlone(testCase.html), testCase.tableAlone) << testCase.name;
}

} // namespace
} // namespace qw::test
