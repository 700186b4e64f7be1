#include "MediaTestSupport.h"

#include "media/ItemCommands.h"
#include "media/PositionSheet.h"
#include "media/PositionSheetValues.h"
#include "model/PDFObject.h"

#include <QLineEdit>
#include <QTest>

#include <clocale>

using namespace qw;
using namespace mediatest;
using Field = PositionSheetValues::Field;

namespace {

// Shown values round halves away from zero; typed texts count only as one whole C-locale number.
TEST(PositionSheetValuesTest, FormatsAndParsesStrictly)
{
    const struct { double value; const char *shown; } shownCases[] = {
        {12.5, "13"}, {-12.5, "-13"}, {12.49, "12"}, {2.5, "3"}, {-2.5, "-3"}, {0.0, "0"}};
    for (const auto &c : shownCases)
        EXPECT_EQ(PositionSheetValues::format(c.value), QString::fromLatin1(c.shown)) << c.value;

    // A German locale must not make "12,5" a number.
    const char *previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const struct { const char *text; std::optional<double> value; } parsed[] = {
        {"12,5", std::nullopt}, {" 12", std::nullopt}, {"12 ", std::nullopt}, {"12px", std::nullopt},
        {"", std::nullopt},     {"inf", std::nullopt},  {"nan", std::nullopt}, {"1e300", std::nullopt},
        {"-5", -5.0},           {"+7", 7.0},            {"1e2", 100.0},        {"12.5", 12.5},
        {"0x10", 16.0}};
    for (const auto &c : parsed)
        EXPECT_EQ(PositionSheetValues::parse(QString::fromLatin1(c.text)), c.value) << c.text;
    if (previous)
        std::setlocale(LC_NUMERIC, "C");
}

class PositionSheetTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        pdf = insertItem<PDFObject>(EntityName::pdfObject);
        state.setParagraphItem(pdf);
        host.setViewState(&state);
    }

    PDFObject *pdf = nullptr;
    ParagraphItemViewState state;
};

// A ratio keeps the proportions both ways (heights only above 0.001); without one the sides are apart;
// typing x switches to block text flow, y leaves the flow alone.
TEST_F(PositionSheetTest, TypedValuesReachTheState)
{
    state.setObjectSize(QSizeF(400, 300));
    PositionSheetValues figureSheet(&state, 0.75);
    figureSheet.setText(Field::width, QStringLiteral("200"));
    EXPECT_EQ(state.objectSize(), QSizeF(200, 150));
    figureSheet.setText(Field::height, QStringLiteral("150"));
    EXPECT_EQ(state.objectSize(), QSizeF(200, 150));

    PositionSheetValues defaultRatio(&state, 0.5861);
    defaultRatio.setText(Field::width, QStringLiteral("100"));
    EXPECT_EQ(defaultRatio.text(Field::height), QStringLiteral("59"));

    PositionSheetValues tinyRatio(&state, 0.0005);
    tinyRatio.setText(Field::height, QStringLiteral("90"));
    EXPECT_EQ(state.objectSize(), QSizeF(100, 90));

    PositionSheetValues pdfSheet(&state, std::nullopt);
    pdfSheet.setText(Field::width, QStringLiteral("250"));
    EXPECT_EQ(state.objectSize(), QSizeF(250, 90));
    EXPECT_FALSE(pdfSheet.setText(Field::width, QStringLiteral("12,5")));
    EXPECT_EQ(state.objectSize(), QSizeF(250, 90));

    state.setTextFlow(true);
    pdfSheet.setText(Field::y, QStringLiteral("70"));
    EXPECT_TRUE(state.textFlow());
    pdfSheet.setText(Field::x, QStringLiteral("60"));
    EXPECT_FALSE(state.textFlow());
    EXPECT_FALSE(pdf->textFlow());
    EXPECT_EQ(pdf->origin(), QPointF(60, 70));
}

// The field being typed in is never rewritten (a "12." in progress stays), the others follow; closing the
// sheet asks for exclusion paths once.
TEST_F(PositionSheetTest, TheTypedFieldIsLeftAlone)
{
    state.setObjectSize(QSizeF(400, 300));
    int ended = 0;
    auto *sheet = new PositionSheet(&state, 0.75, [&] { ++ended; });
    sheet->show();
    QLineEdit *width = sheet->field(Field::width);
    width->setFocus();
    width->clear();
    QTest::keyClicks(width, QStringLiteral("12."));
    EXPECT_EQ(width->text(), QStringLiteral("12."));
    EXPECT_EQ(sheet->field(Field::height)->text(), QStringLiteral("9"));
    sheet->close();
    EXPECT_EQ(ended, 1);
}

// Sizes from the menu: small is the threshold wide, standard 150, proportions kept, legend hidden and
// shown; at scale 2 the stored width is half; a width of 0 keeps the height finite.
TEST_F(PositionSheetTest, MenuSizeAndTextFlowEntries)
{
    ItemCommands commands(pdf, &state, 50.0);
    state.setObjectSize(QSizeF(300, 200));
    EXPECT_EQ(commands.sizeTitle(), QStringLiteral("Small Size"));
    commands.toggleObjectSize();
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Small Size")) << "each entry is a step of its name";
    EXPECT_EQ(state.objectSize().width(), 50);
    EXPECT_NEAR(state.objectSize().height(), 33.333, 0.001);
    EXPECT_FALSE(pdf->showLegend());
    EXPECT_EQ(commands.sizeTitle(), QStringLiteral("Standard Size"));
    commands.toggleObjectSize();
    EXPECT_EQ(state.objectSize(), QSizeF(150, 100));
    EXPECT_TRUE(pdf->showLegend());

    window.setScaleFactor(2.0);
    commands.toggleObjectSize();
    EXPECT_EQ(pdf->size().width(), 25);

    state.setObjectSize(QSizeF(0, 40));
    commands.toggleObjectSize();
    EXPECT_EQ(state.objectSize(), QSizeF(150, 40));

    state.setTextFlow(true);
    EXPECT_EQ(commands.textFlowTitle(), QStringLiteral("Block Text Flow"));
    const int placements = host.placements;
    commands.toggleTextFlow();
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Block Text Flow"));
    EXPECT_FALSE(pdf->textFlow());
    EXPECT_EQ(host.placements, placements);
    commands.toggleTextFlow();
    EXPECT_TRUE(pdf->textFlow());
    EXPECT_EQ(host.placements, placements + 1);
}

} // namespace
