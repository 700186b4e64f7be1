#pragma once

#include "ListsFixture.h"
#include "support/TestSettings.h"

#include <vector>

namespace qw::test {

// A listed document with settings of its own (over application defaults kept in the temporary folder):
// table-of-contents title 15 points semibold, paragraph titles 11 points, legends 9 points.
class ExportFixture : public ListsFixture
{
protected:
    void SetUp() override
    {
        ListsFixture::SetUp();
        settings = attachDocumentSettings(*document, applicationDefaults.get());
        settings->setTocTitleFont(tocTitleFont);
        settings->setParagraphTitleFont(Font(QStringLiteral("DejaVu Sans"), 11));
        settings->setLegendTextFont(legendFont);
        settings->setParagraphIndent(20);
        baseStyle.lineHeightMultiple = 1.2;
    }

    void TearDown() override
    {
        ListsFixture::TearDown();
        document->setDocumentDefaults(nullptr);
        settings.reset();
    }

    // One run of a text: its characters and the attributes the export sets.
    struct Run
    {
        QString text;
        std::optional<Font> font;
        std::optional<QString> link;
        std::optional<ParagraphStyle> style;

        friend bool operator==(const Run &, const Run &) = default;
        friend void PrintTo(const Run &run, std::ostream *out)
        {
            *out << '"' << run.text.toStdString() << "\" " << (run.font ? run.font->pointSize() : 0.0) << "pt "
                 << (run.font ? int(run.font->weight()) : 0) << (run.link ? " link " + run.link->toStdString() : "")
                 << (run.style ? " styled" : "");
        }
    };

    static std::vector<Run> runsOf(const AttributedString &text)
    {
        std::vector<Run> runs;
        for (const auto &[range, attributes] : text.runs())
            runs.push_back({text.string().mid(range.location, range.length), attributes.font(), attributes.link(),
                            attributes.paragraphStyle()});
        return runs;
    }

    ParagraphStyle entryStyle() const
    {
        ParagraphStyle style = baseStyle;
        style.tabStops = {TabStop{TextAlignment::left, 400.0}};
        return style;
    }

    // The table-of-contents title face at the paragraph title size, one weight lighter.
    const Font entryFont = Font::systemFont(11, FontWeight::medium);
    const Font tocTitleFont = Font::systemFont(15, FontWeight::semibold);
    const Font legendFont = Font::systemFont(9);

    TestApplicationDefaults applicationDefaults{folder.filePath(QStringLiteral("preferences.ini"))};
    std::unique_ptr<DocumentDefaults> settings;
    ParagraphStyle baseStyle = ParagraphStyle::defaultStyle();
};

} // namespace qw::test
