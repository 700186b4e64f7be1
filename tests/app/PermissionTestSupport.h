#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace permissiontest {

// File permissions bind every user but root, and the tests may run as root (in a container, say). A
// step that needs a package this process may not read or write runs inside an OrdinaryUser scope: under
// root the effective user and group become "nobody", without supplementary groups, until the scope ends
// (root stays the saved user, so the change can be undone); under any other user nothing changes.
//
// Everything the step touches must be reachable by "nobody": see openToOrdinaryUser.
class OrdinaryUser
{
public:
    OrdinaryUser()
    {
        if (::geteuid() != 0) {
            active_ = true;
            return;
        }
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            return;
        const int groupCount = ::getgroups(0, nullptr);
        savedGroups_.resize(groupCount > 0 ? size_t(groupCount) : 0);
        if (groupCount > 0 && ::getgroups(groupCount, savedGroups_.data()) != groupCount)
            return;
        if (::setgroups(0, nullptr) != 0)
            return;
        if (::setegid(nobody->pw_gid) != 0 || ::seteuid(nobody->pw_uid) != 0) {
            restoreRoot();
            return;
        }
        droppedRoot_ = true;
        active_ = true;
    }
    ~OrdinaryUser()
    {
        if (droppedRoot_)
            restoreRoot();
    }
    OrdinaryUser(const OrdinaryUser &) = delete;
    OrdinaryUser &operator=(const OrdinaryUser &) = delete;

    // False when root could not become "nobody" (no such user, or the process may not change its
    // user): the permissions of the step would not apply then.
    bool active() const { return active_; }

private:
    void restoreRoot()
    {
        EXPECT_EQ(::seteuid(0), 0) << "The test process could not become root again.";
        EXPECT_EQ(::setegid(0), 0);
        EXPECT_EQ(::setgroups(savedGroups_.size(), savedGroups_.data()), 0);
    }

    std::vector<gid_t> savedGroups_;
    bool droppedRoot_ = false;
    bool active_ = false;
};

// Lets every user enter and write the folder, so that an OrdinaryUser step can reach what lies below it
// and make working copies there.
inline void openToOrdinaryUser(const QString &folder)
{
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0) << folder.toStdString();
}

// Lets the ordinary user into the folders the tests' packages, working copies and locks lie in: `root`,
// the working copies' base folder and its "locks" folder.
inline void openWorkingFoldersToOrdinaryUser(const QString &root, const QString &base)
{
    for (const QString &folder : {root, base, base + QStringLiteral("/locks")})
        openToOrdinaryUser(folder);
}

// Gives an entry the permission bits `mode` while it lives and its former ones back afterwards, so that
// the temporary folder can be removed again.
class PermissionsChanged
{
public:
    PermissionsChanged(const QString &path, mode_t mode)
        : path_(QFile::encodeName(path))
    {
        struct stat status {};
        if (::lstat(path_.constData(), &status) != 0) {
            ADD_FAILURE() << "No entry at " << path_.constData();
            return;
        }
        savedMode_ = status.st_mode & 07777;
        changed_ = ::chmod(path_.constData(), mode) == 0;
        EXPECT_TRUE(changed_) << "Could not change the permissions of " << path_.constData();
    }
    ~PermissionsChanged()
    {
        if (changed_)
            ::chmod(path_.constData(), savedMode_);
    }
    PermissionsChanged(const PermissionsChanged &) = delete;
    PermissionsChanged &operator=(const PermissionsChanged &) = delete;

private:
    QByteArray path_;
    mode_t savedMode_ = 0;
    bool changed_ = false;
};

// A package this process may read but not write while the scope lives: the package read-only (0555), and
// the process acting as the ordinary user, whom that binds. At its end the user and then the permissions
// come back. The test checks active() first.
class ReadOnlyPackageScope
{
public:
    explicit ReadOnlyPackageScope(const QString &package) : readOnly_(package, 0555) {}

    // False when root could not act as the ordinary user (OrdinaryUser::active).
    bool active() const { return user_.active(); }

private:
    PermissionsChanged readOnly_;
    OrdinaryUser user_;
};

} // namespace permissiontest
