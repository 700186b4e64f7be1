#pragma once

#include "model/OwningDocument.h"
#include "model/settings/ApplicationDefaults.h"
#include "model/settings/DocumentDefaults.h"
#include "platform/UserDefaults.h"
#include "platform/store/ObjectContext.h"

#include <memory>

namespace qw::test {

// Application defaults of a test's own, kept in the given preferences file so that tests never read the
// user's, and installed as the shared ones while they live.
class TestApplicationDefaults
{
public:
    explicit TestApplicationDefaults(const QString &preferencesPath)
        : userDefaults_(preferencesPath)
    {
        userDefaults_.registerDefaults(ApplicationDefaults::registrationValues());
        defaults_ = std::make_unique<ApplicationDefaults>(userDefaults_);
        ApplicationDefaults::setShared(defaults_.get());
    }
    ~TestApplicationDefaults() { ApplicationDefaults::setShared(nullptr); }
    TestApplicationDefaults(const TestApplicationDefaults &) = delete;
    TestApplicationDefaults &operator=(const TestApplicationDefaults &) = delete;

    ApplicationDefaults *get() const { return defaults_.get(); }
    ApplicationDefaults *operator->() const { return defaults_.get(); }

private:
    UserDefaults userDefaults_;
    std::unique_ptr<ApplicationDefaults> defaults_;
};

// Gives the open document its settings row, seeded from the application defaults.
inline std::unique_ptr<DocumentDefaults> attachDocumentSettings(OwningDocument &document,
                                                                ApplicationDefaults *applicationDefaults)
{
    auto settings = std::make_unique<DocumentDefaults>(applicationDefaults);
    settings->setObjectContext(document.objectContext());
    settings->loadDocumentProperties();
    settings->setDocument(&document);
    document.setDocumentDefaults(settings.get());
    return settings;
}

} // namespace qw::test
