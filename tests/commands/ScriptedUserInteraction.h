#pragma once

#include "commands/UserInteraction.h"

#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Answers the commands' panels and questions from a script, in order, and keeps what was asked. A
// panel or question without a scripted answer is cancelled.
class ScriptedUserInteraction : public qw::UserInteraction
{
public:
    // A null string cancels the panel.
    void answerPanel(const QString &path) { panelAnswers_.push_back(path); }
    void answerConfirmation(bool confirmed) { confirmationAnswers_.push_back(confirmed); }

    std::optional<QString> choosePackagePath(const qw::PackagePanelRequest &request) override
    {
        panels.push_back(request);
        if (whilePanelIsOpen)
            whilePanelIsOpen();
        const QString answer = panelAnswers_.empty() ? QString() : panelAnswers_.front();
        if (!panelAnswers_.empty())
            panelAnswers_.pop_front();
        if (answer.isNull())
            return std::nullopt;
        return answer;
    }

    bool confirm(const qw::ConfirmationRequest &request) override
    {
        confirmations.push_back(request);
        if (confirmationAnswers_.empty())
            return false;
        const bool answer = confirmationAnswers_.front();
        confirmationAnswers_.pop_front();
        return answer;
    }

    bool openExternalUrl(const QUrl &url) override
    {
        openedUrls.push_back(url);
        return browserAvailable;
    }

    bool scriptUsedUp() const { return panelAnswers_.empty() && confirmationAnswers_.empty(); }

    // What another program does while a panel is up, before the user answers it.
    std::function<void()> whilePanelIsOpen;
    std::vector<qw::PackagePanelRequest> panels;
    std::vector<qw::ConfirmationRequest> confirmations;
    std::vector<QUrl> openedUrls;
    // Whether a browser takes the pages openExternalUrl is given.
    bool browserAvailable = true;

private:
    std::deque<QString> panelAnswers_;
    std::deque<bool> confirmationAnswers_;
};
