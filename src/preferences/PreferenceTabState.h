#pragma once

#include "model/OwningDocument.h"

#include <QObject>
#include <QPointer>

namespace qw {

class ApplicationDefaults;

// What every tab of a preference window shares: without a document it starts from the application
// preferences and writes the user defaults; once given one (setDocument, then loadFromDocument) it edits
// that document's settings. The preference window reverts, follows and saves its tabs through this.
class PreferenceTabState : public QObject
{
    Q_OBJECT

public:
    bool isInitialized() const { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }
    OwningDocument *document() const { return document_; }
    void setDocument(OwningDocument *document) { document_ = document; }

    // The factory values; written with the next save.
    virtual void revertToDefault() = 0;
    virtual void loadFromDocument(OwningDocument &document) = 0;
    // Takes over what the document's settings changed since they were last loaded or saved (by Undo,
    // say), except what the user has changed and not yet saved.
    virtual void takeDocumentChanges() = 0;
    virtual void saveToDocument() = 0;
    virtual void saveToUserDefaults() = 0;
    // saveToDocument with a document, else saveToUserDefaults.
    void save();

signals:
    void changed();

protected:
    // Without `applicationDefaults`, the shared application preferences.
    PreferenceTabState(ApplicationDefaults *applicationDefaults, QObject *parent);

    ApplicationDefaults &applicationDefaults_;
    bool initialized_ = false;
    QPointer<OwningDocument> document_;
};

} // namespace qw
