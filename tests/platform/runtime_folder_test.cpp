/*
 * Exercises runtime folders inside a temporary directory, checking the results on disk with stat
 * and lstat. The tests follow a folder from create, through path, to its removal by an explicit
 * call or by the destructor. Each QTemporaryDir is declared before the folders made in it, so it
 * is destroyed after them.
 */
#include "platform/runtime_folder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// lstat does not follow links, so a link whose target is gone still counts as existing.
bool exists(const std::string& path) {
    struct stat s {};
    return lstat(path.c_str(), &s) == 0;
}

// A failed ASSERT returns from this helper only, so the calling test carries on. The file is
// closed when f goes out of scope.
void write_file(const std::string& path) {
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}
} // namespace

TEST(RuntimeFolder, PrivateToTheUserAndNewForEachRun) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    RuntimeFolder a;
    RuntimeFolder b;
    ASSERT_TRUE(a.create(temp.path().toStdString()));
    ASSERT_TRUE(b.create(temp.path().toStdString()));
    EXPECT_NE(a.path(), b.path());
    for (const RuntimeFolder* f : {&a, &b}) {
        struct stat s {};
        ASSERT_EQ(stat(f->path().c_str(), &s), 0);
        EXPECT_TRUE(S_ISDIR(s.st_mode));
        // The mask keeps the set-id and sticky bits too, so 01700 would fail as well as 0755.
        EXPECT_EQ(s.st_mode & 07777, 0700u);
        EXPECT_EQ(s.st_uid, getuid());
        EXPECT_EQ(QFileInfo(QString::fromStdString(f->path())).fileName().left(16),
                  QStringLiteral("quillon-runtime-"));
    }
    // One run's end leaves another run's folder alone.
    a.remove();
    EXPECT_TRUE(exists(b.path()));
}

TEST(RuntimeFolder, GoesAtTheEndWithTheFilesInItButNothingOutside) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string outside = temp.path().toStdString() + "/keep.txt";
    write_file(outside);
    std::string path;
    {
        // The inner scope makes the destructor do the removal; path is copied out first for the
        // checks afterwards.
        RuntimeFolder folder;
        ASSERT_TRUE(folder.create(temp.path().toStdString()));
        path = folder.path();
        write_file(path + "/qt-lock");
        // A link to a file outside: the link goes, the file it points to stays.
        ASSERT_EQ(symlink(outside.c_str(), (path + "/link").c_str()), 0);
    }
    EXPECT_FALSE(exists(path));
    EXPECT_TRUE(exists(outside));
}

TEST(RuntimeFolder, AFolderInsideKeepsItAndNothingIsRemovedThatWasNotMade) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    RuntimeFolder folder;
    ASSERT_TRUE(folder.create(temp.path().toStdString()));
    const std::string path = folder.path();
    ASSERT_EQ(mkdir((path + "/inner").c_str(), 0700), 0);
    write_file(path + "/inner/file");
    folder.remove();
    EXPECT_TRUE(exists(path + "/inner/file"));
    // Removing again, or from an object that made nothing, touches nothing.
    folder.remove();
    RuntimeFolder none;
    none.remove();
    EXPECT_TRUE(exists(path + "/inner/file"));
    // A folder that cannot be made leaves the path empty.
    RuntimeFolder failed;
    // The parent "missing" does not exist, and create must fail rather than make it.
    EXPECT_FALSE(failed.create(temp.path().toStdString() + "/missing/deeper"));
    EXPECT_TRUE(failed.path().empty());
}
