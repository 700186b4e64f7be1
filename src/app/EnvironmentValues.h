#pragma once

#include "app/PrintEnvironment.h"

#include <QFont>
#include <QHash>
#include <QRectF>
#include <QString>

#include <optional>

class QObject;

namespace qw {

class QuirewrightDocument;

// The values a view receives from the views that contain it rather than through its constructor.
//
// A container sets a value on itself (setPrintEnvironment(scope, ...) and the like); it then holds for
// that object and every object below it in the QObject parent chain, until one further down sets the
// same key again. Each key is inherited on its own. The chain ends at the enclosing window, so a
// dialog parented to a document window does not see the window's values. A view that no setter
// reaches reads the defaults below. Values are read when asked for: a view that must follow a change
// reads again when its container tells it to.
struct EnvironmentValues
{
    PrintEnvironment printEnvironment;
    // The document whose window holds the view; it outlives the views of its window.
    QuirewrightDocument *document = nullptr;
    // Fonts of a data table's legend, cells, header cells and counters, by role name.
    std::optional<QHash<QString, QFont>> fonts;
    // The frame of the enclosing data-table view in its own coordinates.
    std::optional<QRectF> dataTableGeometry;
    std::optional<QFont> defaultFont;

    // What `view` sees: for each key, the value set nearest to it (on itself included).
    static EnvironmentValues of(const QObject *view);

    static void setPrintEnvironment(QObject *scope, const PrintEnvironment &printEnvironment);
    // Null hands "no document" down, hiding a document set further out.
    static void setDocument(QObject *scope, QuirewrightDocument *document);
    static void setFonts(QObject *scope, const std::optional<QHash<QString, QFont>> &fonts);
    static void setDataTableGeometry(QObject *scope, const std::optional<QRectF> &geometry);
    static void setDefaultFont(QObject *scope, const std::optional<QFont> &font);
    // Forgets every value `scope` set; it then sees, and hands down, those of its containers.
    static void clear(QObject *scope);
};

} // namespace qw
