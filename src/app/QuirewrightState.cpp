/*
 * Keeps one top-level preferences window for the application, made on first request and filled by
 * a content factory that has to be set before then. A flag records that it was made, apart from
 * the pointer, which turns null once the window is destroyed; showing and closing both check that
 * pointer.
 */
#include "app/QuirewrightState.h"

#include "app/WindowPlacement.h"

#include <QVBoxLayout>
#include <QWidget>

namespace qw {

QuirewrightState::QuirewrightState(QObject *parent) : QObject(parent) {}

QuirewrightState::~QuirewrightState()
{
    // The window has no parent that would delete it; the pointer is null if it is already gone.
    delete preferenceWindow_.data();
}

void QuirewrightState::setPreferenceViewFactory(PreferenceViewFactory factory)
{
    preferenceViewFactory_ = std::move(factory);
}

void QuirewrightState::openApplicationPreferences()
{
    if (!preferenceWindowMade_) {
        makePreferenceWindow();
        preferenceWindowMade_ = true;
    }
    if (!preferenceWindow_)
        return;
    preferenceWindow_->show();
    preferenceWindow_->raise();
    preferenceWindow_->activateWindow();
}

void QuirewrightState::closePreferenceWindow()
{
    if (preferenceWindow_)
        preferenceWindow_->close();
}

void QuirewrightState::makePreferenceWindow()
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setWindowTitle(QStringLiteral("Application Preferences"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    if (preferenceViewFactory_) {
        if (QWidget *content = preferenceViewFactory_())
            layout->addWidget(content);
    }
    placeNewWindow(*window, QSize(1000, 800));
    preferenceWindow_ = window;
}

} // namespace qw

#include "moc_QuirewrightState.cpp"
