/*
 * Extends the package fixture with a store file and with helpers that open the package as a
 * document, add sections and read their titles back. SetUp has to run before openDocument, which
 * opens the package that the store file was written into. The section helpers go through the
 * document's object context.
 */
#pragma once

#include "app/PersistentDocument.h"
#include "app/ResourceManager.h"
#include "model/DocumentModel.h"
#include "model/Section.h"

#include "PackageTestSupport.h"

#include <memory>

namespace packagetest {

// The package fixture with a real (still empty) object store in "Doc.qwr".
class DocumentStoreTest : public PackageTest
{
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        writeFile(inPackage(QStringLiteral("contents.qwrsq")), QByteArray());
    }

    std::unique_ptr<qw::PersistentDocument> openDocument()
    {
        qw::Result<std::unique_ptr<qw::PersistentDocument>> opened = qw::PersistentDocument::open(package, base);
        EXPECT_TRUE(opened.ok()) << (opened.ok() ? std::string() : text(opened.error().localizedDescription));
        // A failed open has already been recorded as a test failure that does not stop the test,
        // so the caller gets null and has to check for it.
        return opened.ok() ? std::move(*opened) : nullptr;
    }

    // The working copy's entry of a document, e.g. "Resources/photo.jpg".
    static QString working(const qw::PersistentDocument &document, const QString &relative)
    {
        return document.resourceManager()->activeBaseContainerURL() + QLatin1Char('/') + relative;
    }

    static qw::Section *addSection(qw::PersistentDocument &document, const QString &title)
    {
        // The section is inserted but not saved, so it reaches the store only when the caller
        // saves the document.
        auto *section = document.objectContext()->insert<qw::Section>(qw::EntityName::section);
        section->setTitle(title);
        return section;
    }

    // The titles of the document's sections, sorted.
    static QStringList sectionTitles(const qw::PersistentDocument &document)
    {
        QStringList titles;
        const auto sections = document.objectContext()->fetch<qw::Section>(qw::Section::fetchRequest());
        EXPECT_TRUE(sections.ok());
        for (const qw::Section *section : *sections)
            titles.append(section->title());
        // Sorting makes the result independent of the fetch order, so a test can compare it with a
        // fixed list.
        titles.sort();
        return titles;
    }
};

} // namespace packagetest
