#pragma once

#include "app/WindowGeometry.h"
#include "platform/text/TextRange.h"
#include "text/WriteBackThrottle.h"

#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <functional>
#include <optional>

namespace qw {

class ParagraphTextDocument;
class ParagraphTextEdit;
class ParagraphTextSync;
class ParagraphTextViewState;

// The size of one text on screen: the scale factor it is shown at (following the window's), the width it
// is laid out at, and the size it needs, published to the view state when it changed by more than a point
// (with room for typing added when editing begins).
class ParagraphTextMetrics : public QObject
{
    Q_OBJECT

public:
    static constexpr double sizeThreshold = 1.0;
    static constexpr double editingHeightChange = 50.0;
    static constexpr int resizeInterval = 500;
    // The size taken as published when there is no view state.
    static inline const QSizeF fallbackTextViewSize{200.0, 100.0};

    // `columnWidth` answers the width the text is laid out at, none while there is nothing to measure for.
    ParagraphTextMetrics(ParagraphTextSync &sync, ParagraphTextDocument &document,
                         std::function<std::optional<double>()> columnWidth, WriteBackThrottle::Clock clock,
                         QObject *parent = nullptr);

    void setView(ParagraphTextEdit *view) { view_ = view; }
    void setViewState(ParagraphTextViewState *viewState) { viewState_ = viewState; }

    // Follows the window's page area (measured again at most once per 500 ms) and its scale factor.
    void followWindow(const WindowGeometry *geometry, std::function<double()> windowScaleFactor);
    WriteBackThrottle &windowResizeThrottle() { return resizeThrottle_; }
    void stop();

    double scaleFactor() const;
    // The text and the typing attributes follow, keeping the selection; the size is measured again.
    void setScaleFactor(double scaleFactor);

    // Begin (true) and end (false) of editing. Beginning adds 50 points of room for typing to the published
    // height, after the current event, until the next measurement publishes the text's own size again;
    // ending takes the room off again when no measurement has done so yet.
    void setTextIsEditing(bool editing);
    bool textIsEditing() const { return textIsEditing_; }

    // Measures the text for its column width and publishes the size when it changed by more than a point.
    void updateTextViewSize();
    // The width the text is laid out at (0 without a holder).
    double textColumnWidth() const;

    // How far down the laid-out text the line of the range's start lies: 0.0 on the first line, 1.0 on
    // the last (the share of the distance between the tops of the first and the last line). 0.0 for a
    // single line, a start at or past the end of the text, or a view state whose text height is 0.
    double relativeLinePosition(TextRange range) const;

private:
    void publishTextViewSize(const QSizeF &size);
    // Adds `change` to the published height, after the current event.
    void changePublishedHeight(double change);

    ParagraphTextSync &sync_;
    ParagraphTextDocument &document_;
    std::function<std::optional<double>()> columnWidth_;
    WriteBackThrottle resizeThrottle_;
    std::function<double()> windowScaleFactor_;
    QPointer<ParagraphTextEdit> view_;
    ParagraphTextViewState *viewState_ = nullptr;
    bool textIsEditing_ = false;
    // The room for typing is (or, after the current event, will be) part of the published height.
    bool showsEditingRoom_ = false;
    QList<QMetaObject::Connection> connections_;
};

} // namespace qw
