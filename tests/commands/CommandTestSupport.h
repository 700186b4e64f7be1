#pragma once

#include "ScriptedUserInteraction.h"
#include "app/LifecycleTestSupport.h"

#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "commands/CommandIds.h"
#include "commands/MenuCommands.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>

namespace commandtest {

using lifecycletest::text;

// An application with the menu commands over a temporary root, whose panels and questions a script
// answers. launch() finishes launching, which shows the start window.
class CommandTest : public lifecycletest::LifecycleTest
{
protected:
    CommandTest() { commands.install(); }

    void launch(const QStringList &files = {})
    {
        app.launch(files);
        settle();
    }

    // Runs the work posted so far, window deletions included.
    static void settle()
    {
        qw::test::drainMainQueue();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qw::test::drainMainQueue();
    }

    QAction *action(const QString &id) { return commands.registry().action(id); }
    bool isEnabled(const QString &id)
    {
        commands.registry().refresh();
        QAction *found = action(id);
        return found && found->isEnabled();
    }
    // Chooses the item as the user would: only an enabled one runs.
    bool trigger(const QString &id)
    {
        const bool ran = commands.registry().trigger(id);
        settle();
        return ran;
    }

    qw::QuirewrightDocument *frontmost() { return commands.tracker().frontmostDocument(); }
    QStringList alertTexts() const
    {
        QStringList texts;
        for (const qw::Alert &alert : alerts.alerts())
            texts.append(alert.messageText + QStringLiteral(" | ") + alert.informativeText);
        return texts;
    }

    ScriptedUserInteraction user;
    qw::QuirewrightApp app{settings()};
    qw::MenuCommands commands{app, &user};
};

} // namespace commandtest
