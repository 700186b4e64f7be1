#pragma once

#include "media/ItemDrag.h"
#include "media/ItemViewShell.h"
#include "window/ParagraphItemViewState.h"
#include "window/ViewEnv.h"

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qw {

class FileReference;
class FileReferenceLegend;
class ParagraphItemHost;

// The view of a file reference inside paragraph text: the file's icon (23 points at scale 1) with the
// legend beside it. A click on the icon gives it the focus (resting the pointer there does not), after
// which Delete removes the reference (undoably) and Copy copies it; a double click opens the file with
// the desktop's application, asking first for programs and scripts. The whole view is dragged to move
// it. Shortly after it shows, its frame fits the legend.
class FileReferenceView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double iconSide = 23.0;
    static constexpr int fitDelayMilliseconds = 300;

    FileReferenceView(FileReference *reference, ParagraphItemHost *host, ViewEnv env, QWidget *parent);
    ~FileReferenceView() override;

    FileReference *reference() const;
    ParagraphItemViewState *viewState() const { return state_; }
    ItemViewShell &shell() { return shell_; }
    ItemDrag &drag() { return drag_; }
    QWidget *icon() const { return icon_; }
    FileReferenceLegend *legend() const { return legend_; }

    // "Drag to move - Double Click to open", and on a new line the file's name when it has one.
    QString helpText() const;
    // The icon: the recorded one, else the desktop theme's for the file, else a plain file icon.
    QImage iconImage() const;

    void openFile();
    void removeFileReference();
    void fitItemFrame();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    // The icon on its canvas, framed while the canvas has the focus.
    void paintIcon(QWidget *canvas) const;

    ViewEnv env_;
    QPointer<ParagraphItemViewState> state_;
    ItemViewShell shell_;
    ItemDrag drag_;
    QWidget *icon_;
    FileReferenceLegend *legend_;
};

} // namespace qw
