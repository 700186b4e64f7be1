#pragma once

#include "platform/text/Font.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>

namespace qw {

// One row of the Fonts pane: a labelled font that can be ticked, which makes it the receiver of the
// font dialog. A new font is reported to the owner through `fontChanged` only when it differs; a changed
// tick through `selectedChanged`. changed() announces every change of font or tick to the row's view.
class FontSelectorElement : public QObject
{
    Q_OBJECT

public:
    FontSelectorElement(QString label, Font font, std::function<void(const Font &)> fontChanged, Font defaultFont,
                        QObject *parent = nullptr);

    const QString &label() const { return label_; }
    const Font &defaultFont() const { return defaultFont_; }
    const QUuid &id() const { return id_; }

    const Font &font() const { return font_; }
    void setFont(const Font &font);

    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    void setSelectedChanged(std::function<void(bool)> selectedChanged) { selectedChanged_ = std::move(selectedChanged); }

    // A font chosen in the font dialog while this row is its receiver.
    void changeFont(const Font &chosen) { setFont(chosen); }

signals:
    void changed();

private:
    const QString label_;
    const Font defaultFont_;
    Font font_;
    bool selected_ = false;
    const std::function<void(const Font &)> fontChanged_;
    std::function<void(bool)> selectedChanged_;
    const QUuid id_ = QUuid::createUuid();
};

} // namespace qw
