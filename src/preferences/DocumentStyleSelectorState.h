#pragma once

#include "preferences/PreferenceTabState.h"
#include "platform/text/Color.h"
#include "preferences/ExclusiveBoolArray.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

namespace qw {

class ApplicationDefaults;

// The six page backgrounds, in the order of the exclusive selection: four paper textures, the standard
// text background colour, and the custom colours.
enum class BackgroundChoice { texture1, texture2, texture3, texture4, textBackground, customColor };
inline constexpr int backgroundChoiceCount = 6;

// What the Document tab of a preference window edits: the page background and the custom light and dark
// colours. Without a document it starts from the application preferences and writes the user defaults;
// with one (setDocument, then loadFromDocument) it edits that document's settings, and a change there
// redraws the document's window.
//
// Turning one choice on turns the others off; turning one off leaves none on. Saving writes the image
// name ("paper1" when no texture is on), both flags and both colours, each only when it differs from
// what was last loaded or saved, so looking at the tab changes nothing.
class DocumentStyleSelectorState : public PreferenceTabState
{
    Q_OBJECT

public:
    explicit DocumentStyleSelectorState(ApplicationDefaults *applicationDefaults = nullptr, QObject *parent = nullptr);

    static Color defaultDocBackgroundColorLight() { return Color(1, 1, 1); }
    static Color defaultDocBackgroundColorDark() { return Color(0.5, 0.5, 0.5); }
    // "paper1" ... "paper4".
    static QString textureName(int textureIndex);


    bool isChosen(BackgroundChoice choice) const { return choices_[size_t(choice)]; }
    void setChosen(BackgroundChoice choice, bool chosen);
    ExclusiveBoolArray &backgroundSelection() { return backgroundSelection_; }

    const Color &docBackgroundColorLight() const { return colorLight_; }
    void setDocBackgroundColorLight(const Color &color);
    const Color &docBackgroundColorDark() const { return colorDark_; }
    void setDocBackgroundColorDark(const Color &color);

    // The texture name that a save writes: the chosen texture's, else "paper1".
    QString backgroundImageName() const;

    // White and gray, and the standard text background chosen; written with the next save.
    void revertToDefault() override;
    void loadFromDocument(OwningDocument &document) override;
    // Loads the document's background again when its settings changed since they were last loaded or
    // saved (by Undo, say), unless the user has changed the choice and not yet saved it.
    void takeDocumentChanges() override;
    // Into the document's settings, as one undo step "Change Background".
    void saveToDocument() override;
    void saveToUserDefaults() override;

private:
    // What a save writes, compared with what is stored to write only the differences.
    struct StoredBackground
    {
        QString imageName;
        bool standard = false;
        bool customColor = false;
        Color light;
        Color dark;
        friend bool operator==(const StoredBackground &, const StoredBackground &) = default;
    };
    StoredBackground storedForm() const;

    std::array<bool, backgroundChoiceCount> choices_{};
    Color colorLight_ = defaultDocBackgroundColorLight();
    Color colorDark_ = defaultDocBackgroundColorDark();
    ExclusiveBoolArray backgroundSelection_;
    StoredBackground stored_;
};

} // namespace qw
