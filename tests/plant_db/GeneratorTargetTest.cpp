// Where the generator writes: a symbolic link is followed, a target that is not a regular file
// is left as it is, and a partial file left by an interrupted run is replaced.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "PlantFixture.h"
#include "plant_db/PlantGenerator.h"

namespace r14::plantdb::testing {
namespace {

namespace fs = std::filesystem;

// One day with two heads keeps each run short, since only the place of the file matters here.
GeneratorOptions tinyPlant() {
    GeneratorOptions options = smallPlantOptions();
    options.headsPerDay = 2;
    options.days = 1;
    return options;
}

// Compares the application_id that SQLite keeps in the database header, so it is not enough that
// some file exists at the path.
bool isPlant(const std::string& path) { return integer(openPlant(path).get(), "PRAGMA application_id") == 0x52313450; }

TEST(GeneratorTarget, LeavesATargetThatIsNotARegularFileAsItIs) {
    struct Case {
        const char* name;
        fs::file_type type;  // of the link's last target for a link
        // Creates the target and answers whether that worked; a failure is tolerated for the
        // device only.
        bool (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"fifo", fs::file_type::fifo, [](const std::string& p) { return ::mkfifo(p.c_str(), 0600) == 0; }},
        {"folder", fs::file_type::directory, [](const std::string& p) { return fs::create_directory(p); }},
        // A character device like /dev/full; only root may make one.
        {"device", fs::file_type::character,
         [](const std::string& p) { return ::mknod(p.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; }},
        {"link-to-fifo", fs::file_type::fifo,
         [](const std::string& p) {
             // The link's target is relative, so it is looked up in the folder of the link, where
             // the fifo is then made.
             fs::create_symlink("fifo-behind-a-link", p);
             return ::mkfifo(scratchPath("fifo-behind-a-link").c_str(), 0600) == 0;
         }},
        {"looping-link", fs::file_type::symlink,
         [](const std::string& p) {
             // Two links that point at each other have no last target, so the expected type stays
             // symlink.
             fs::create_symlink("looping-link-2", p);
             fs::create_symlink("looping-link", scratchPath("looping-link-2"));
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratchPath(c.name);
        // Making a device needs privileges, so that case is skipped without them; any other target
        // that cannot be made fails the test.
        if (!c.make(path)) {
            EXPECT_EQ(c.type, fs::file_type::character) << "could not make the target";
            continue;
        }
        // symlink_status() looks at the link itself, so replacing a link with a regular file would
        // be noticed below.
        const fs::file_status before = fs::symlink_status(path);
        try {
            generatePlant(path, tinyPlant());
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // Two wordings are possible: one for a target of the wrong type, one for links that
            // cannot be resolved.
            EXPECT_TRUE(message.find("not a regular file") != std::string::npos ||
                        message.find("symbolic links") != std::string::npos)
                << message;
        }
        EXPECT_EQ(fs::symlink_status(path).type(), before.type());
        // For a link to a fifo, the fifo behind it must be unchanged too. The looping link is left
        // out because status() cannot resolve it.
        if (before.type() == fs::file_type::symlink && c.type != fs::file_type::symlink)
            EXPECT_EQ(fs::status(path).type(), c.type);
        EXPECT_FALSE(fs::exists(fs::symlink_status(path + ".partial")));
    }
}

TEST(GeneratorTarget, FollowsASymbolicLinkToItsLastTarget) {
    const std::string existing = scratchPath("existing.db"), link = scratchPath("to-existing.db");
    // One link leads to a file with old content and the other to a file that does not exist yet;
    // both must end as a plant.
    std::ofstream(existing) << "an older file";
    fs::create_symlink("existing.db", link);
    const std::string dangling = scratchPath("to-new.db");
    fs::create_symlink("new.db", dangling);
    // The partial file takes its name from the link's target, here existing.db.partial, and not
    // from the link.
    EXPECT_EQ(partialFileOf(link), existing + ".partial");

    for (const std::string& path : {link, dangling}) generatePlant(path, tinyPlant());
    // The links must survive: moving the finished file over the link would leave its target
    // untouched.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_TRUE(fs::is_symlink(dangling));
    EXPECT_TRUE(isPlant(existing));
    EXPECT_TRUE(isPlant(scratchPath("new.db")));
}

TEST(GeneratorTarget, ReplacesAPartialFileLeftByAnInterruptedRun) {
    const std::string path = scratchPath("interrupted.db");
    // Leaves 65536 bytes that are no database, so the run has to discard them and cannot carry on
    // from them.
    std::ofstream(path + ".partial") << std::string(1 << 16, 'x');
    generatePlant(path, tinyPlant());
    EXPECT_TRUE(isPlant(path));
    EXPECT_FALSE(fs::exists(path + ".partial"));
}

}  // namespace
}  // namespace r14::plantdb::testing
