/*
 * Stores what each scope sets in a dynamic property on that QObject and resolves a view's values
 * by walking up its parents. Every setter goes through changeOverrides, which reads the scope's
 * whole set, changes one key and writes the set back. A lookup merges the sets from the view
 * outwards, then puts defaults in place of keys that no scope set. Nothing is cached, so the
 * result reflects the property values and the parent chain at the moment of the call.
 */
#include "app/EnvironmentValues.h"

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace qw {

namespace {

// What one scope set; an empty optional means the key is inherited.
struct EnvironmentOverrides
{
    std::optional<PrintEnvironment> printEnvironment;
    std::optional<QuirewrightDocument *> document;
    // The outer optional says whether the scope set the key, the inner one is the value. So
    // setFonts(scope, std::nullopt) hides fonts set further out, which a single optional could not
    // tell from never having been set.
    std::optional<std::optional<QHash<QString, QFont>>> fonts;
    std::optional<std::optional<QRectF>> dataTableGeometry;
    std::optional<std::optional<QFont>> defaultFont;
};

constexpr const char *overridesProperty = "_qw_environment";

EnvironmentOverrides overridesOf(const QObject *scope)
{
    const QVariant stored = scope->property(overridesProperty);
    return stored.isValid() ? stored.value<EnvironmentOverrides>() : EnvironmentOverrides{};
}

template<typename Change>
void changeOverrides(QObject *scope, Change change)
{
    if (!scope)
        return;
    EnvironmentOverrides overrides = overridesOf(scope);
    change(overrides);
    scope->setProperty(overridesProperty, QVariant::fromValue(overrides));
}

bool isWindow(const QObject *object)
{
    // Widgets are asked first, because isWindowType is true only for a QWindow and would miss a
    // top-level widget.
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget ? widget->isWindow() : object->isWindowType();
}

template<typename Value>
void inherit(std::optional<Value> &resolved, const std::optional<Value> &set)
{
    // Scopes arrive nearest first, so a key already resolved must not be overwritten by one
    // further out.
    if (!resolved && set)
        resolved = set;
}

} // namespace

EnvironmentValues EnvironmentValues::of(const QObject *view)
{
    EnvironmentOverrides resolved;
    for (const QObject *scope = view; scope; scope = scope->parent()) {
        const EnvironmentOverrides set = overridesOf(scope);
        inherit(resolved.printEnvironment, set.printEnvironment);
        inherit(resolved.document, set.document);
        inherit(resolved.fonts, set.fonts);
        inherit(resolved.dataTableGeometry, set.dataTableGeometry);
        inherit(resolved.defaultFont, set.defaultFont);
        // Tested after the merge, so the window's own values still count and only the scopes
        // beyond it are cut off.
        if (isWindow(scope))
            break;
    }

    EnvironmentValues values;
    values.printEnvironment = resolved.printEnvironment.value_or(PrintEnvironment{});
    values.document = resolved.document.value_or(nullptr);
    values.fonts = resolved.fonts.value_or(std::nullopt);
    values.dataTableGeometry = resolved.dataTableGeometry.value_or(std::nullopt);
    values.defaultFont = resolved.defaultFont.value_or(std::nullopt);
    return values;
}

void EnvironmentValues::setPrintEnvironment(QObject *scope, const PrintEnvironment &printEnvironment)
{
    changeOverrides(scope, [&](EnvironmentOverrides &overrides) { overrides.printEnvironment = printEnvironment; });
}

void EnvironmentValues::setDocument(QObject *scope, QuirewrightDocument *document)
{
    changeOverrides(scope, [&](EnvironmentOverrides &overrides) { overrides.document = document; });
}

void EnvironmentValues::setFonts(QObject *scope, const std::optional<QHash<QString, QFont>> &fonts)
{
    changeOverrides(scope, [&](EnvironmentOverrides &overrides) { overrides.fonts = fonts; });
}

void EnvironmentValues::setDataTableGeometry(QObject *scope, const std::optional<QRectF> &geometry)
{
    changeOverrides(scope, [&](EnvironmentOverrides &overrides) { overrides.dataTableGeometry = geometry; });
}

void EnvironmentValues::setDefaultFont(QObject *scope, const std::optional<QFont> &font)
{
    changeOverrides(scope, [&](EnvironmentOverrides &overrides) { overrides.defaultFont = font; });
}

void EnvironmentValues::clear(QObject *scope)
{
    // Setting an invalid QVariant removes a dynamic property, so overridesOf then finds an empty
    // set.
    if (scope)
        scope->setProperty(overridesProperty, QVariant());
}

} // namespace qw
