// Documents whose store was written in the earlier stored form (texts in the first text format, 4 KB
// database pages) open with every text as it was written, save in place and open again.

#include "model/Chapter.h"
#include "model/Note.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/text/StoredTextSamples.h"

#include "DocumentStoreTestSupport.h"

#include <QFile>

#include <sqlite3.h>

using namespace packagetest;

namespace {

// Reads a fixture from the folder the build passes in as QW_TEXT_FIXTURES. A file that does not
// open fails the test but does not stop it, and the caller then gets empty bytes.
QByteArray firstFormatText(const char *name)
{
    QFile file(QStringLiteral(QW_TEXT_FIXTURES "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// Plain SQLite on a closed store file, for putting it into the earlier form.
class OlderFormStore
{
public:
    explicit OlderFormStore(const QString &path)
    {
        // Without SQLITE_OPEN_CREATE a wrong path fails here instead of leaving a new, empty
        // database behind.
        EXPECT_EQ(sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    }
    ~OlderFormStore() { sqlite3_close(db_); }
    OlderFormStore(const OlderFormStore &) = delete;
    OlderFormStore &operator=(const OlderFormStore &) = delete;

    void run(const char *sql) { EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db_); }
    // Gives the first column of the first row, or -1 when the statement does not prepare or yields
    // no row, so a failed query cannot pass for a page size.
    qint64 number(const char *sql)
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        const qint64 value = statement && sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }
    // Replaces the stored text of every row of `table` ("qw_large_Paragraph", say) whose key is `key`.
    void setText(const char *table, qint64 key, const QByteArray &bytes)
    {
        // SQLite binds values but not table names, so the name is joined into the statement while
        // the text and key stay parameters.
        const QByteArray sql = QByteArray("UPDATE ") + table + " SET text = ? WHERE qw_pk = ?";
        sqlite3_stmt *statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql.constData(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        sqlite3_bind_blob(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(statement, 2, key);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db_);
        // An UPDATE that matches no row also ends with SQLITE_DONE, so the row count is what shows
        // that the key was found.
        EXPECT_EQ(sqlite3_changes(db_), 1) << table << ' ' << key;
        sqlite3_finalize(statement);
    }

private:
    sqlite3 *db_ = nullptr;
};

using OlderStoreFormatTest = DocumentStoreTest;

// Works in three rounds: the document API creates the rows, plain SQLite swaps in first-format
// texts and 4 KB pages, and the document API then reads, edits, saves and reads again. Each round
// closes the store before the next one opens it.
TEST_F(OlderStoreFormatTest, AStoreOfTheEarlierFormOpensSavesAndOpensAgainWithEveryText)
{
    using namespace storedtextsamples;
    // Declared outside the block because the keys carry over to the SQLite round, where they
    // select rows by qw_pk after the document and its objects are gone.
    qint64 typicalKey = 0;
    qint64 richKey = 0;
    qint64 noteKey = 0;
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        qw::ObjectContext *context = document->objectContext();
        auto *section = context->insert<qw::Section>(qw::EntityName::section);
        auto *chapter = context->insert<qw::Chapter>(qw::EntityName::chapter);
        chapter->setSection(section);
        auto *page = context->insert<qw::Page>(qw::EntityName::page);
        page->setChapter(chapter);
        QList<qw::Paragraph *> paragraphs;
        for (int number = 1; number <= 2; ++number) {
            auto *paragraph = context->insert<qw::Paragraph>(qw::EntityName::paragraph);
            paragraph->setParagraphSortNumber(number);
            paragraph->setPage(page);
            // The text gives the row something for the later UPDATE to replace; if a replacement
            // were lost, the comparison after reopening would meet this word and fail.
            paragraph->setText(qw::AttributedString(QStringLiteral("placeholder")));
            paragraphs.append(paragraph);
        }
        auto *note = context->insert<qw::Note>(qw::EntityName::note);
        note->setParagraph(paragraphs[0]);
        note->setText(qw::AttributedString(QStringLiteral("placeholder")));
        ASSERT_TRUE(document->save().ok());
        typicalKey = paragraphs[0]->objectID().key();
        richKey = paragraphs[1]->objectID().key();
        noteKey = note->objectID().key();
        ASSERT_TRUE(document->close().ok());
    }
    {
        // The texts as the earlier writer stored them, in a file of 4 KB pages.
        OlderFormStore store(inPackage(QStringLiteral("contents.qwrsq")));
        store.setText("qw_large_Paragraph", typicalKey, firstFormatText("typical-paragraph.format1.cbor"));
        store.setText("qw_large_Paragraph", richKey, firstFormatText("rich-text.format1.cbor"));
        store.setText("qw_large_Note", noteKey, firstFormatText("plain-text.format1.cbor"));
        store.run("PRAGMA page_size = 4096");
        store.run("VACUUM");
        ASSERT_EQ(store.number("PRAGMA page_size"), 4096);
    }

    // Gives an empty list unless there is exactly one page, so a lost or doubled page shows up as
    // a mismatch in the text comparison.
    const auto sortedParagraphs = [](qw::PersistentDocument &document) {
        const auto pages = document.objectContext()->fetch<qw::Page>(qw::Page::fetchRequest());
        return pages->size() == 1 ? pages->constFirst()->sortedParagraphs() : QList<qw::Paragraph *>();
    };
    const auto paragraphTexts = [&sortedParagraphs](qw::PersistentDocument &document) {
        QList<qw::AttributedString> texts;
        // A paragraph without a text adds an empty string, which keeps the list positions in step
        // with the sorted paragraphs.
        for (qw::Paragraph *paragraph : sortedParagraphs(document))
            texts.append(paragraph->text().value_or(qw::AttributedString()));
        return texts;
    };
    const auto noteText = [](qw::PersistentDocument &document) {
        const auto notes = document.objectContext()->fetch<qw::Note>(qw::Note::fetchRequest());
        return notes->size() == 1 ? notes->constFirst()->text().value_or(qw::AttributedString()) : qw::AttributedString();
    };
    // Built from the sample instead of the loaded text, so the last comparison does not depend on
    // what the store returned.
    qw::AttributedString edited = typicalParagraph();
    edited.append(qw::AttributedString(QStringLiteral(" Added later.")));
    {
        auto document = openDocument();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(paragraphTexts(*document), (QList<qw::AttributedString>{typicalParagraph(), richText()}));
        EXPECT_EQ(noteText(*document), qw::AttributedString(QStringLiteral("plain text")));
        // Only the first paragraph is changed, so after the save the store has to serve an edited
        // text beside two that were not touched.
        sortedParagraphs(*document).constFirst()->setText(edited);
        ASSERT_TRUE(document->save().ok());
        ASSERT_TRUE(document->close().ok());
    }
    // The edited text is stored in the current form, the others stay as they were and still read, and the
    // file keeps its pages.
    EXPECT_EQ(OlderFormStore(inPackage(QStringLiteral("contents.qwrsq"))).number("PRAGMA page_size"), 4096);
    auto document = openDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(paragraphTexts(*document), (QList<qw::AttributedString>{edited, richText()}));
    EXPECT_EQ(noteText(*document), qw::AttributedString(QStringLiteral("plain text")));
    EXPECT_TRUE(document->close().ok());
}

} // namespace
