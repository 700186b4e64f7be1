#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace qw {

// The one application-wide state object. It opens the "Application Preferences" window and tells the
// views and commands that depend on application-wide state (the Undo and Redo menu items among them)
// when to recompute, through changed().
class QuirewrightState : public QObject
{
    Q_OBJECT

public:
    // Makes the content of the preferences window (a new widget, owned by the window).
    using PreferenceViewFactory = std::function<QWidget *()>;

    explicit QuirewrightState(QObject *parent = nullptr);
    ~QuirewrightState() override;

    // Set once the application has handed this object to its delegate.
    bool isInitialized() const { return initialized_; }
    void setInitialized(bool initialized) { initialized_ = initialized; }

    // The preferences subsystem supplies the application preferences view through this; without a
    // factory the window opens empty.
    void setPreferenceViewFactory(PreferenceViewFactory factory);

    // The first call makes the window (1000 by 800, or what the screen holds of it, centred) and shows
    // it; later calls bring that same window to the front again, also after the user closed it. Once
    // made, the window is never made again: if it has been destroyed meanwhile, nothing is shown.
    void openApplicationPreferences();
    QWidget *preferenceWindow() const { return preferenceWindow_; }
    // Closes the window as its close button does, so that it saves what it shows; it can be opened again.
    // The application does this before it ends, since a window destroyed with the application saves nothing.
    void closePreferenceWindow();

    // Sends the change notice.
    void notifyChanged() { emit changed(); }

signals:
    void changed();

private:
    void makePreferenceWindow();

    bool initialized_ = false;
    bool preferenceWindowMade_ = false;
    QPointer<QWidget> preferenceWindow_;
    PreferenceViewFactory preferenceViewFactory_;
};

} // namespace qw
