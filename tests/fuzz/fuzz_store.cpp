// The document store file itself, as a damaged or hostile package hands it over. The first byte chooses
// what the rest is:
//   even: the bytes of the store file, written as they are;
//   odd:  changes to a small valid store (sections, chapters, pages, paragraphs with text, a sub-paragraph,
//         a note, an anchor and a link, a figure, a data table, the settings row), applied with SQL through a
//         plain connection: a count, then that many statements that write values of any type into any
//         column of one row or of all rows, delete rows, change keys, drop tables or change the model
//         version; the bytes after them choose the edits, undos and redos.
// Whatever the file holds, opening it either fails with an error or gives a document whose outline can be
// read from sections down to paragraphs and notes, edited and saved; a store that saved must open again.

#include "model/Chapter.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentModel.h"
#include "model/DocumentProperties.h"
#include "model/DocumentRegistry.h"
#include "model/Figure.h"
#include "model/Link.h"
#include "model/LinkTarget.h"
#include "model/Note.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/PageController.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ObjectModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace qw;

// A store's tables with their columns, as the file lists them.
struct Table
{
    QString name;
    QStringList columns;
};

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + QString(identifier).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The input, read front to back; past its end every read gives zeros.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return position_ >= size_; }
    std::uint8_t byte() { return atEnd() ? 0 : data_[position_++]; }
    std::int64_t integer()
    {
        std::uint64_t value = 0;
        for (int i = 0; i < 8; ++i)
            value = (value << 8) | byte();
        return std::int64_t(value);
    }
    double real()
    {
        const std::int64_t bits = integer();
        double value = 0;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Up to four times the next byte's value of the bytes that follow it.
    QByteArray bytes()
    {
        const std::size_t wanted = std::size_t(byte()) * 4;
        const std::size_t length = std::min(wanted, size_ - std::min(position_, size_));
        QByteArray result(reinterpret_cast<const char *>(data_ + position_), qsizetype(length));
        position_ += length;
        return result;
    }

private:
    const std::uint8_t *data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// One plain SQLite connection to the store file, as another program would have.
class Connection
{
public:
    explicit Connection(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool isOpen() const { return db_ != nullptr; }

    // Runs one statement; `bind` binds its parameters. Failures are part of the game and are ignored.
    template<typename Bind>
    void run(const QString &sql, Bind bind)
    {
        sqlite3_stmt *statement = nullptr;
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
            return;
        bind(statement);
        while (sqlite3_step(statement) == SQLITE_ROW) {
        }
        sqlite3_finalize(statement);
    }
    void run(const QString &sql)
    {
        run(sql, [](sqlite3_stmt *) {});
    }

    std::vector<Table> tables()
    {
        std::vector<Table> result;
        QStringList names;
        query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"),
              [&](sqlite3_stmt *row) { names.append(text(row, 0)); });
        for (const QString &name : names) {
            Table table{name, {}};
            query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"),
                  [&](sqlite3_stmt *row) { table.columns.append(text(row, 0)); }, name);
            result.push_back(table);
        }
        return result;
    }

private:
    template<typename Row>
    void query(const QString &sql, Row row, const QString &parameter = QString())
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK)
            return;
        const QByteArray utf8 = parameter.toUtf8();
        if (!parameter.isNull())
            sqlite3_bind_text(statement, 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW)
            row(statement);
        sqlite3_finalize(statement);
    }
    static QString text(sqlite3_stmt *row, int column)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(row, column)));
    }

    sqlite3 *db_ = nullptr;
};

// Binds a value of the type the input chooses to parameter 1.
void bindValue(sqlite3_stmt *statement, Input &input)
{
    switch (input.byte() % 7) {
    case 0: sqlite3_bind_null(statement, 1); break;
    case 1: sqlite3_bind_int64(statement, 1, std::int8_t(input.byte())); break;
    case 2: sqlite3_bind_int64(statement, 1, input.integer()); break;
    case 3: sqlite3_bind_double(statement, 1, input.real()); break;
    case 4: {
        // Any bytes as text, valid UTF-8 or not.
        const QByteArray bytes = input.bytes();
        sqlite3_bind_text(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    case 5: {
        const QByteArray bytes = input.bytes();
        sqlite3_bind_blob(statement, 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: sqlite3_bind_double(statement, 1, double(std::int8_t(input.byte())) / 4.0); break;
    }
}

// Changes the store at `path` as the input says: a number of statements, then each statement.
void alterStore(const QString &path, const std::vector<Table> &tables, Input &input)
{
    const int statementCount = input.byte() % 17;
    Connection connection(path);
    if (!connection.isOpen() || tables.empty())
        return;
    for (int statement = 0; statement < statementCount; ++statement) {
        const std::uint8_t operation = input.byte() % 8;
        const Table &table = tables[input.byte() % tables.size()];
        const QString name = quoted(table.name);
        const QString column = table.columns.isEmpty() ? QStringLiteral("rowid")
                                                       : quoted(table.columns[input.byte() % table.columns.size()]);
        // The row: the n-th in row order, by rowid (every table of the store has one).
        const QString nthRow = QStringLiteral("rowid = (SELECT rowid FROM %1 ORDER BY rowid LIMIT 1 OFFSET %2)")
                                   .arg(name)
                                   .arg(input.byte() % 16);
        switch (operation) {
        case 0:
        case 1:
            connection.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(name, column, nthRow),
                           [&](sqlite3_stmt *statement) { bindValue(statement, input); });
            break;
        case 2:
            connection.run(QStringLiteral("UPDATE %1 SET %2 = ?").arg(name, column),
                           [&](sqlite3_stmt *statement) { bindValue(statement, input); });
            break;
        case 3:
            connection.run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(name, nthRow));
            break;
        case 4:
        case 5: {
            // Another key, or a key column pointing elsewhere: small numbers hit other rows.
            const qint64 key = std::int8_t(input.byte()) % 32;
            connection.run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3").arg(name, column, nthRow),
                           [&](sqlite3_stmt *statement) { sqlite3_bind_int64(statement, 1, key); });
            break;
        }
        case 6:
            connection.run(QStringLiteral("PRAGMA user_version = %1").arg(int(std::int8_t(input.byte()))));
            break;
        default:
            connection.run(QStringLiteral("DROP TABLE %1").arg(name));
            break;
        }
    }
}

// A folder of its own for the whole run, with the small valid store built once from the document model.
class Workspace
{
public:
    Workspace()
    {
        if (!folder_.isValid())
            __builtin_trap();
        const QString basePath = folder_.filePath(QStringLiteral("base.qwrsq"));
        buildBaseStore(basePath);
        QFile file(basePath);
        if (!file.open(QIODevice::ReadOnly))
            __builtin_trap();
        baseStore_ = file.readAll();
        Connection connection(basePath);
        tables_ = connection.tables();
    }

    QString storePath() const { return folder_.filePath(QStringLiteral("contents.qwrsq")); }
    QString preferencesPath() const { return folder_.filePath(QStringLiteral("preferences.ini")); }
    const QByteArray &baseStore() const { return baseStore_; }
    const std::vector<Table> &tables() const { return tables_; }

    // Writes the store file afresh, with no journal left from the run before.
    void writeStore(const QByteArray &bytes) const
    {
        for (const char *suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(storePath() + QLatin1String(suffix));
        QFile file(storePath());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            __builtin_trap();
    }

private:
    static void buildBaseStore(const QString &path)
    {
        Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(DocumentModel::shared(), path);
        if (!opened)
            __builtin_trap();
        ObjectContext &context = **opened;
        context.insert(EntityName::documentProperties);
        for (int s = 1; s <= 2; ++s) {
            auto *section = context.insert<Section>(EntityName::section);
            section->setTitle(QStringLiteral("Section %1").arg(s));
            section->setSectionSortNumber(s);
            auto *chapter = context.insert<Chapter>(EntityName::chapter);
            chapter->setTitle(QStringLiteral("Chapter"));
            chapter->setChapterSortNumber(1);
            chapter->setSection(section);
            for (int p = 1; p <= 2; ++p) {
                auto *page = context.insert<Page>(EntityName::page);
                page->setTitle(QStringLiteral("Page %1").arg(p));
                page->setPageSortNumber(p);
                page->setChapter(chapter);
                auto *paragraph = context.insert<Paragraph>(EntityName::paragraph);
                paragraph->setTitle(QStringLiteral("Paragraph"));
                paragraph->setParagraphSortNumber(1);
                paragraph->setText(AttributedString(QStringLiteral("Text with an anchor \uFFFC here.")));
                paragraph->setPage(page);
                auto *child = context.insert<Paragraph>(EntityName::paragraph);
                child->setTitle(QStringLiteral("Sub-paragraph"));
                child->setParagraphSortNumber(1);
                child->setText(AttributedString(QStringLiteral("Inner text")));
                child->setParent(paragraph);
            }
        }
        Paragraph *first = context.fetch<Paragraph>(Paragraph::fetchRequest())->constFirst();
        auto *note = context.insert<Note>(EntityName::note);
        note->setText(AttributedString(QStringLiteral("A note")));
        note->setParagraph(first);
        LinkTarget *anchor = createLinkTarget(first, 20, QStringLiteral("Anchor"));
        createLink(first, 3, anchor);
        auto *figure = context.insert<Figure>(EntityName::figure);
        figure->setParagraph(first);
        figure->setLegend(QStringLiteral("Figure"));
        figure->setValue(QStringLiteral("imageFileName"), QStringLiteral("image.png"));
        auto *table = context.insert<DataTable>(EntityName::dataTable);
        table->setNote(note);
        auto *header = context.insert<TableHeaderCell>(EntityName::tableHeaderCell);
        header->setText(QStringLiteral("Column"));
        header->setTable(table);
        auto *row = context.insert<DataTableRow>(EntityName::dataTableRow);
        row->setTable(table);
        auto *cell = context.insert<TableCell>(EntityName::tableCell);
        cell->setText(QStringLiteral("Cell"));
        cell->setTableRow(row);
        if (!context.save().ok())
            __builtin_trap();
    }

    // Every save of the store syncs the file; in a memory-backed folder, where there is one, a run is
    // several times faster.
    static QString folderTemplate()
    {
        const QString memoryBacked = QStringLiteral("/dev/shm");
        return QFileInfo(memoryBacked).isDir() && QFileInfo(memoryBacked).isWritable()
                   ? memoryBacked + QStringLiteral("/fuzz_store-XXXXXX")
                   : QDir::tempPath() + QStringLiteral("/fuzz_store-XXXXXX");
    }

    QTemporaryDir folder_{folderTemplate()};
    QByteArray baseStore_;
    std::vector<Table> tables_;
};

// Reads every attribute and relationship of every object, the lazily loaded ones included.
void readEveryValue(const ObjectContext &context)
{
    for (const auto &entity : context.model().entities()) {
        Result<QList<ManagedObject *>> objects = context.fetch(FetchRequest(entity->name()));
        if (!objects)
            continue;
        for (const ManagedObject *object : *objects) {
            for (const AttributeDescription &attribute : entity->attributes())
                (void)object->value(attribute.name);
            for (const RelationshipDescription &relationship : entity->relationships())
                (void)object->relatedObjects(relationship.name);
        }
    }
}

void readParagraph(const Paragraph *paragraph, QSet<const Paragraph *> &seen)
{
    if (seen.contains(paragraph))
        return;
    seen.insert(paragraph);
    (void)paragraph->title();
    (void)paragraph->text();
    (void)paragraph->pageNumber();
    (void)paragraph->nestingLevel();
    if (const Note *note = paragraph->note())
        (void)note->text();
    for (const LinkTarget *anchor : paragraph->linkTargets())
        (void)anchor->name();
    for (const Paragraph *child : paragraph->sortedChildren())
        readParagraph(child, seen);
}

// The outline as the window shows it: sections, chapters, pages, paragraphs and their notes.
void readOutline(const OwningDocument &document)
{
    QSet<const Paragraph *> seen;
    for (const Section *section : document.sortedSections()) {
        (void)section->title();
        (void)section->pageNumber();
        for (const Chapter *chapter : section->sortedChapters()) {
            (void)chapter->title();
            (void)chapter->pageNumber();
            for (const Page *page : chapter->sortedPages()) {
                (void)page->title();
                (void)page->pageNumber();
                for (const Paragraph *paragraph : page->sortedParagraphs())
                    readParagraph(paragraph, seen);
            }
        }
    }
}

// The first paragraph of the first page that has one, and that page.
std::pair<Page *, Paragraph *> firstParagraph(const OwningDocument &document)
{
    for (Section *section : document.sortedSections()) {
        for (Chapter *chapter : section->sortedChapters()) {
            for (Page *page : chapter->sortedPages()) {
                const QList<Paragraph *> paragraphs = page->sortedParagraphs();
                if (!paragraphs.isEmpty())
                    return {page, paragraphs.constFirst()};
            }
        }
    }
    return {nullptr, nullptr};
}

// Edits as a user makes them, each its own undo step, chosen by the rest of the input: titles and texts
// changed, paragraphs added, moved and nested, chapters, pages and paragraphs deleted.
void edit(ObjectContext &context, const OwningDocument &document, UndoManager &undoManager, Input &input)
{
    for (int edits = 0; edits < 4; ++edits) {
        undoManager.beginUndoGrouping();
        const QList<Section *> sections = document.sortedSections();
        const auto [page, paragraph] = firstParagraph(document);
        switch (input.byte() % 8) {
        case 0:
            if (!sections.isEmpty())
                sections.constFirst()->setTitle(QStringLiteral("Edited"));
            else
                context.insert<Section>(EntityName::section)->setTitle(QStringLiteral("New"));
            break;
        case 1:
            if (paragraph)
                paragraph->setText(AttributedString(QStringLiteral("Edited text")));
            break;
        case 2:
            if (page) {
                auto *added = context.insert<Paragraph>(EntityName::paragraph);
                added->setTitle(QStringLiteral("Added"));
                page->insertParagraph(added, input.byte() % 4);
            }
            break;
        case 3:
            if (page)
                page->moveParagraph(0, input.byte() % 4);
            break;
        case 4:
            if (paragraph && !paragraph->sortedChildren().isEmpty())
                paragraph->sortedChildren().constFirst()->moveUp();
            else if (paragraph && paragraph->previousSibling())
                paragraph->moveIntoParagraph(paragraph->previousSibling());
            break;
        case 5:
            if (!sections.isEmpty() && sections.constLast()->lastChapter())
                (void)context.deleteObject(sections.constLast()->lastChapter());
            break;
        case 6:
            if (paragraph)
                (void)context.deleteObject(paragraph);
            break;
        default:
            if (!sections.isEmpty() && sections.constFirst()->firstChapter())
                sections.constFirst()->firstChapter()->movePage(0, input.byte() % 4);
            break;
        }
        undoManager.endUndoGrouping();
    }
    // Undo part of it and redo some of that, as a user going back and forth would.
    const int undos = input.byte() % 5;
    for (int step = 0; step < undos; ++step)
        undoManager.undo();
    if (input.byte() % 2)
        undoManager.redo();
}

// An opened store with what the program puts around it: the document, its settings and navigation.
struct OpenDocument
{
    OpenDocument(std::unique_ptr<ObjectContext> opened, const QString &preferencesPath)
        : context(std::move(opened))
        , userDefaults(preferencesPath)
        , applicationDefaults(userDefaults)
        , documentDefaults(&applicationDefaults)
        , pageController(context.get())
    {
        document.setObjectContext(context.get());
        document.setPageController(&pageController);
        documentDefaults.setObjectContext(context.get());
        documentDefaults.setDocument(&document);
        documentDefaults.loadDocumentProperties();
        document.setDocumentDefaults(&documentDefaults);
        DocumentRegistry::registerDocument(&document);
    }
    ~OpenDocument() { DocumentRegistry::unregisterDocument(&document); }

    void readAll() const
    {
        readEveryValue(*context);
        readOutline(document);
        (void)documentDefaults.paragraphTextFont();
        (void)documentDefaults.paragraphTextStyle();
    }

    std::unique_ptr<ObjectContext> context;
    UserDefaults userDefaults;
    ApplicationDefaults applicationDefaults;
    DocumentDefaults documentDefaults;
    PageController pageController;
    OwningDocument document;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const Workspace workspace;
    if (size == 0)
        return 0;
    // A raw store file leaves no bytes to choose edits: it gets a paragraph added, a chapter deleted, a text
    // changed and a paragraph nested, three of them undone and one redone.
    static const std::uint8_t rawStoreEdits[] = {2, 1, 5, 1, 4, 3};
    const bool raw = data[0] % 2 == 0;
    Input input = raw ? Input(rawStoreEdits, sizeof rawStoreEdits) : Input(data + 1, size - 1);
    if (raw) {
        workspace.writeStore(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    } else {
        workspace.writeStore(workspace.baseStore());
        alterStore(workspace.storePath(), workspace.tables(), input);
    }

    Result<std::unique_ptr<ObjectContext>> opened = ObjectContext::open(DocumentModel::shared(), workspace.storePath());
    if (!opened)
        return 0;
    bool saved = false;
    {
        OpenDocument document(std::move(*opened), workspace.preferencesPath());
        document.readAll();
        UndoManager undoManager;
        undoManager.setGroupsByEvent(false);
        document.context->setUndoManager(&undoManager);
        edit(*document.context, document.document, undoManager, input);
        document.readAll();
        saved = document.context->save().ok();
        document.context->setUndoManager(nullptr);
    }
    if (!saved)
        return 0;
    // What the program saved it must open again.
    Result<std::unique_ptr<ObjectContext>> reopened = ObjectContext::open(DocumentModel::shared(), workspace.storePath());
    if (!reopened)
        __builtin_trap();
    OpenDocument document(std::move(*reopened), workspace.preferencesPath());
    document.readAll();
    return 0;
}
