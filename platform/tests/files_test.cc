/*
 * Tests the file helpers (folders, moving, copying, listing, attributes, atomic writing and
 * appending), the checks on file names that come from outside, and the layout of the app's home
 * folder. Everything happens on the real file system under a temporary base folder that a scoped
 * home creates and removes. Most helpers report failure as a status code, and the tests check what
 * is left on disk as well as the code. Links are a recurring theme, since removing, walking or
 * resolving a name must not lead out of the folder in question.
 */
#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/home.h"
#include "platform/testsupport/scoped_home.h"

namespace platform {
namespace {

using Code = Status::Code;

class FilesTest : public ::testing::Test {
 protected:
  // Paths lie in the base folder, next to the "home" folder and not inside it, which is why "home"
  // turns up in the listings below.
  std::string path(const std::string& rel) const { return home_.base() + "/" + rel; }
  // Writes a file, making its folders first.
  void write(const std::string& rel, std::string_view text) {
    // Everything before the last slash is the folder: "tree/a/b" creates "tree/a". The assertions
    // here leave only this helper, not the test that called it.
    size_t slash = rel.rfind('/');
    if (slash != std::string::npos) {
      ASSERT_TRUE(createFolder(path(rel.substr(0, slash))).isOk());
    }
    ASSERT_TRUE(atomicWrite(path(rel), text).isOk());
  }
  std::string read(const std::string& rel) {
    Result<std::string> r = readWholeText(path(rel));
    // A failed read comes back as the status in angle brackets, so a comparison fails with the
    // reason in its message.
    return r.ok() ? *r : "<" + r.status().toString() + ">";
  }
  mode_t modeOf(const std::string& rel) {
    struct stat st;
    // Keeps the permission bits and drops the file type. A missing path gives 0, which matches
    // none of the expected modes.
    return ::stat(path(rel).c_str(), &st) == 0 ? (st.st_mode & 0777) : 0;
  }

  ScopedTestHome home_;
};

TEST_F(FilesTest, CreateFolderMakesParentsWithTheModeAndRefusesAFileInTheWay) {
  ASSERT_TRUE(createFolder(path("a/b/c"), 0750).isOk());
  EXPECT_TRUE(isFolder(path("a/b/c")));
  // The mode applies to the parents made on the way too, not just to the last folder.
  EXPECT_EQ(modeOf("a/b"), 0750u);
  EXPECT_TRUE(createFolder(path("a/b/c")).isOk()) << "an existing folder is fine";

  write("file", "x");
  EXPECT_EQ(createFolder(path("file")).code(), Code::AlreadyExists);
  // A file in the middle of the path is reported just like one at its end.
  EXPECT_EQ(createFolder(path("file/sub")).code(), Code::AlreadyExists);
  EXPECT_FALSE(isFolder(path("file")));
  EXPECT_TRUE(pathExists(path("file")));
}

TEST_F(FilesTest, RemoveDeletesTreesWithoutFollowingLinks) {
  write("keep/precious", "p");
  write("tree/a/b", "1");
  // The link must be removed as a link. Following it would delete the folder outside the tree.
  ASSERT_EQ(::symlink(path("keep").c_str(), path("tree/link").c_str()), 0);

  ASSERT_TRUE(removeItem(path("tree")).isOk());
  EXPECT_FALSE(pathExists(path("tree")));
  EXPECT_EQ(read("keep/precious"), "p");
  EXPECT_EQ(removeItem(path("tree")).code(), Code::NotFound);
  // The root and an empty path are refused as arguments, before anything is removed.
  EXPECT_EQ(removeItem("/").code(), Code::InvalidArgument);
  EXPECT_EQ(removeItem("").code(), Code::InvalidArgument);
}

TEST_F(FilesTest, MoveRefusesAnExistingTargetUnlessReplaceIsAsked) {
  write("from", "new");
  write("to", "old");
  EXPECT_EQ(moveItem(path("from"), path("to")).code(), Code::AlreadyExists);
  // A refused move leaves both sides as they were.
  EXPECT_EQ(read("from"), "new");
  EXPECT_EQ(read("to"), "old");

  ASSERT_TRUE(moveItem(path("from"), path("to"), ExistingTarget::Replace).isOk());
  EXPECT_EQ(read("to"), "new");
  EXPECT_FALSE(pathExists(path("from")));

  // A folder replaces a folder wholesale, not merged.
  write("d1/x", "1");
  write("d2/y", "2");
  ASSERT_TRUE(moveItem(path("d1"), path("d2"), ExistingTarget::Replace).isOk());
  // Only "x" remains; a merge would have kept "y" as well.
  EXPECT_EQ(*walkFolder(path("d2")), std::vector<std::string>{"x"});

  EXPECT_EQ(moveItem(path("missing"), path("any")).code(), Code::NotFound);
}

TEST_F(FilesTest, CopyDuplicatesFoldersAndKeepsTheSource) {
  write("src/a", "A");
  write("src/sub/b", "B");
  ASSERT_TRUE(copyItem(path("src"), path("dst")).isOk());
  EXPECT_EQ(read("dst/sub/b"), "B");
  EXPECT_EQ(read("src/a"), "A");
  EXPECT_EQ(copyItem(path("src"), path("dst")).code(), Code::AlreadyExists);

  write("src/a", "A2");
  // Replace works for a single file inside an existing folder, too.
  ASSERT_TRUE(copyItem(path("src/a"), path("dst/a"), ExistingTarget::Replace).isOk());
  EXPECT_EQ(read("dst/a"), "A2");
}

TEST_F(FilesTest, ListAndWalkGiveSortedNamesAndRelativePaths) {
  write("w/b", "");
  write("w/a/z", "");
  write("w/a/y/deep", "");
  write("outside/secret", "");
  ASSERT_EQ(::symlink(path("outside").c_str(), path("w/c").c_str()), 0);

  EXPECT_EQ(*listFolder(path("w")), (std::vector<std::string>{"a", "b", "c"}));
  // The linked folder is listed but not entered.
  EXPECT_EQ(*walkFolder(path("w")), (std::vector<std::string>{"a", "a/y", "a/y/deep", "a/z", "b", "c"}));
  // Listing a plain file gives the same code as a missing folder, so callers cannot tell the two
  // apart by it.
  EXPECT_EQ(listFolder(path("w/b")).status().code(), Code::NotFound);
  EXPECT_EQ(walkFolder(path("nothing")).status().code(), Code::NotFound);
}

TEST_F(FilesTest, AttributesGiveTypeSizeAndDates) {
  write("f", "hello");
  Result<FileAttributes> f = itemAttributes(path("f"));
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f->type, FileAttributes::Type::File);
  EXPECT_EQ(f->size, 5u);
  // Files written without an explicit mode are readable and writable by their owner only.
  EXPECT_EQ(f->permissions, 0600u);
  // A bound in the year 2020: it shows that the value is a real time in seconds since 1970, not
  // zero or some other unit.
  EXPECT_GT(f->modified.seconds, 1.6e9);
  EXPECT_LE(f->created.seconds, f->modified.seconds + 1);

  ASSERT_EQ(::symlink("f", path("l").c_str()), 0);
  // Describes the link itself, not the file it points to.
  EXPECT_EQ(itemAttributes(path("l"))->type, FileAttributes::Type::Link);
  EXPECT_EQ(itemAttributes(home_.base())->type, FileAttributes::Type::Folder);
  EXPECT_EQ(itemAttributes(path("none")).status().code(), Code::NotFound);
}

TEST_F(FilesTest, AtomicWriteReplacesContentsWithTheGivenModeAndLeavesNoTemp) {
  ASSERT_TRUE(atomicWrite(path("f"), std::string_view("first"), 0644).isOk());
  EXPECT_EQ(modeOf("f"), 0644u);
  // The zero byte in the middle shows that the length comes from the data, not from a terminator.
  // The new mode also replaces the old file's 0644.
  ASSERT_TRUE(atomicWrite(path("f"), Data{'2', '\0', '2'}, 0600).isOk());
  EXPECT_EQ(*readWholeFile(path("f")), (Data{'2', '\0', '2'}));
  EXPECT_EQ(modeOf("f"), 0600u);
  // The exact listing is the proof that no temporary file remains.
  EXPECT_EQ(*listFolder(home_.base()), (std::vector<std::string>{"f", "home"}));

  // Failures leave the old contents and no stray temporary file.
  EXPECT_EQ(atomicWrite(path("missing/f"), "x").code(), Code::NotFound);
  ASSERT_TRUE(createFolder(path("dir")).isOk());
  // A file cannot take the place of a folder, so the write fails after its folder was found to
  // exist; the listing below shows that this path cleans up too.
  EXPECT_FALSE(atomicWrite(path("dir"), "x").isOk());
  EXPECT_TRUE(isFolder(path("dir")));
  EXPECT_EQ(*listFolder(home_.base()), (std::vector<std::string>{"dir", "f", "home"}));
}

TEST_F(FilesTest, LeftoverTempFilesOfOneTargetAreRemoved) {
  write("f", "committed");
  write(".f.tmp.a1B2c3", "torn");   // what a crash mid-write leaves
  write(".g.tmp.a1B2c3", "other");  // another file's temp stays
  write(".f.tmp.note", "not ours");
  // A name has to match both the target and the shape of a temporary suffix: ".g.tmp." belongs to
  // another target, and "note" does not look like a generated suffix.
  removeLeftoverTempFiles(path("f"));
  EXPECT_EQ(*listFolder(home_.base()), (std::vector<std::string>{".f.tmp.note", ".g.tmp.a1B2c3", "f", "home"}));
  EXPECT_EQ(read("f"), "committed");
}

TEST_F(FilesTest, AppendCreatesThenExtends) {
  ASSERT_TRUE(appendToFile(path("log"), "ab").isOk());
  ASSERT_TRUE(appendToFile(path("log"), Data{'c'}).isOk());
  EXPECT_EQ(read("log"), "abc");
  EXPECT_EQ(modeOf("log"), 0600u);
  // The file is created when missing, but its folder is not.
  EXPECT_EQ(appendToFile(path("no/log"), "x").code(), Code::NotFound);
}

TEST_F(FilesTest, ReadWholeReportsMissingAndFolders) {
  EXPECT_EQ(readWholeFile(path("none")).status().code(), Code::NotFound);
  EXPECT_FALSE(readWholeFile(home_.base()).ok());
  write("empty", "");
  // An empty file is a success with no bytes, distinct from a missing one.
  EXPECT_TRUE(readWholeFile(path("empty"))->empty());
}

TEST_F(FilesTest, SafeChildRefusesNamesThatLeaveTheFolder) {
  std::string folder = path("inbox");
  ASSERT_TRUE(createFolder(folder).isOk());
  write("secret", "s");
  write("inbox/sub/x", "");
  // Relative links resolve from the folder holding them: "../secret" reaches the file beside
  // inbox, while "sub/x" stays within it.
  ASSERT_EQ(::symlink("../secret", (folder + "/up").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent/target", (folder + "/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("sub/x", (folder + "/inner").c_str()), 0);

  struct Case {
    std::string name;
    bool accepted;
  };
  // A name must be one component, so "sub/x" is refused although that file exists inside the
  // folder. The explicit length 3 keeps the zero byte, where a plain literal would end at "a". 256
  // bytes is one more than a file name may have.
  const Case cases[] = {
      {"report.pdf", true},
      {"..report", true},
      {"...", true},
      {"名前 with spaces.txt", true},
      {"a\\..\\..\\b", true},  // backslashes are plain characters here
      {"inner", true},         // a link that stays inside
      {"", false},
      {".", false},
      {"..", false},
      {"/", false},
      {"/etc/passwd", false},
      {"../escape", false},
      {"sub/x", false},
      {std::string("a\0b", 3), false},
      {std::string(256, 'n'), false},
      {"up", false},        // a link resolving outside
      {"dangling", false},  // a link that may point anywhere
  };
  for (const Case& c : cases) {
    // The folder is passed with a trailing slash, and the expected path still has only one.
    Result<std::string> r = safeChild(folder + "/", c.name);
    EXPECT_EQ(r.ok(), c.accepted) << "name: " << c.name;
    if (r.ok()) {
      EXPECT_EQ(*r, folder + "/" + c.name);
    } else {
      EXPECT_EQ(r.status().code(), Code::InvalidArgument) << c.name;
    }
  }
}

TEST_F(FilesTest, OutsideNamesBecomeOneComponentInsideTheFolder) {
  const std::string folder = path("inbox");
  ASSERT_TRUE(createFolder(folder).isOk());
  write("secret", "s");
  ASSERT_EQ(::symlink("../secret", (folder + "/up").c_str()), 0);
  struct Case {
    std::string name;
    const char* local;  // nullptr: refused
  };
  // Where safeChild() refuses a path, this keeps what follows the last slash or backslash and then
  // checks that part: "../x" gives "x", while "a/.." leaves ".." and "dir/" leaves nothing, both
  // refused. Control characters are refused in any form, including the two-byte UTF-8 one in "c1".
  // "up" is a plain name, but the link already there leads outside.
  const Case cases[] = {
      {"report.pdf", "report.pdf"},
      {"../x", "x"},
      {"a/b", "b"},
      {"a\\b", "b"},
      {"C:\\Users\\li\\..\\报告.doc", "报告.doc"},
      {"/etc/passwd", "passwd"},
      {"..", nullptr},
      {".", nullptr},
      {"", nullptr},
      {"dir/", nullptr},
      {"a/..", nullptr},
      {std::string("a\0b", 3), nullptr},
      {"a\nb", nullptr},
      {"tab\there", nullptr},
      {"del\x7f", nullptr},
      {"c1\xc2\x85", nullptr},
      {"up", nullptr},  // an existing link resolving outside
      {"..report", "..report"},
  };
  for (const Case& c : cases) {
    Result<std::string> r = safeOutsideChild(folder, c.name);
    // Stops on a mismatch, because c.local may be null and is appended to a string below.
    ASSERT_EQ(r.ok(), c.local != nullptr) << "name: " << c.name;
    if (r.ok()) {
      EXPECT_EQ(*r, folder + "/" + c.local) << c.name;
    } else {
      EXPECT_EQ(r.status().code(), Code::InvalidArgument) << c.name;
    }
  }
}

// The limit is 255 bytes, and the last extension is kept by shortening what stands before it: of
// "n…n.tar.gz" only ".gz" counts, leaving 252 bytes for the stem. If the extension alone is too
// long, the whole name is cut at 255. Cutting at a byte count inside a character would leave
// invalid UTF-8.
TEST(OutsideNameTest, LongNamesLoseTheirStemAtACharacterBoundary) {
  std::string cjk;
  for (int i = 0; i < 100; ++i) cjk += "报";  // 3 bytes each
  struct Case {
    std::string name;
    std::string expected;
  } cases[] = {
      {cjk + ".txt", cjk.substr(0, 83 * 3) + ".txt"},  // 249 + 4 bytes; an 84th character makes 256
      {std::string(255, 'n'), std::string(255, 'n')},
      {std::string(300, 'n'), std::string(255, 'n')},
      {std::string(300, 'n') + ".tar.gz", std::string(252, 'n') + ".gz"},
      {"." + std::string(300, 'e'), "." + std::string(254, 'e')},      // a dot file: all stem
      {"x." + std::string(200, 'e'), "x." + std::string(200, 'e')},   // fits
      {"x." + std::string(300, 'e'), "x." + std::string(253, 'e')},   // extension too long to keep
  };
  for (const Case& c : cases) {
    Result<std::string> r = sanitizeOutsideName(c.name);
    ASSERT_TRUE(r.ok()) << c.name;
    EXPECT_EQ(*r, c.expected) << c.name.size() << " bytes";
    EXPECT_LE(r->size(), 255u);
  }
}

TEST(AppHomeTest, SetRootMakesPrivateStandardFolders) {
  ScopedTestHome home;
  EXPECT_EQ(AppHome::root(), home.root());
  for (const std::string& folder : {AppHome::documents(), AppHome::library(), AppHome::caches(),
                                    AppHome::applicationSupport(), AppHome::preferences(), AppHome::tmp()}) {
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // test.
    EXPECT_EQ(folder.rfind(home.root() + "/", 0), 0u) << folder;
    Result<FileAttributes> a = itemAttributes(folder);
    ASSERT_TRUE(a.ok()) << folder;
    EXPECT_EQ(a->type, FileAttributes::Type::Folder);
    // The folders are closed to other users of the machine.
    EXPECT_EQ(a->permissions, 0700u) << folder;
  }
  EXPECT_EQ(AppHome::caches(), home.root() + "/Library/Caches");
  EXPECT_EQ(AppHome::applicationSupport(), home.root() + "/Library/Application Support");
}

TEST(AppHomeTest, EachScopedHomeIsFreshAndTheOuterHomeComesBack) {
  ScopedTestHome outer;
  ASSERT_TRUE(atomicWrite(AppHome::documents() + "/f", "outer").isOk());
  // The number changes when the root does, so code that holds on to something from a home can
  // notice that it is out of date.
  unsigned long long generation = AppHome::generation();
  std::string innerBase;
  {
    ScopedTestHome inner;
    innerBase = inner.base();
    EXPECT_NE(AppHome::generation(), generation);
    EXPECT_EQ(*listFolder(AppHome::documents()), std::vector<std::string>{});
  }
  // The inner home deletes its whole base folder when its scope ends, and the outer root is in
  // force again.
  EXPECT_FALSE(pathExists(innerBase));
  EXPECT_EQ(AppHome::root(), outer.root());
  EXPECT_EQ(*readWholeText(AppHome::documents() + "/f"), "outer");
}

TEST(AppHomeTest, SetRootFailureKeepsThePreviousRoot) {
  ScopedTestHome home;
  ASSERT_TRUE(atomicWrite(home.base() + "/file", "x").isOk());
  // A plain file cannot serve as root. The new root takes effect only on success, so a failed call
  // leaves the app with a usable home.
  EXPECT_FALSE(AppHome::setRoot(home.base() + "/file").isOk());
  EXPECT_FALSE(AppHome::setRoot("").isOk());
  EXPECT_EQ(AppHome::root(), home.root());
}

TEST(AppHomeTest, GroupContainersLiveOutsideTheHomeUnderSafeNames) {
  ScopedTestHome home;
  Result<std::string> group = AppHome::appGroupContainer("group.com.example.shared");
  ASSERT_TRUE(group.ok()) << group.status().toString();
  EXPECT_TRUE(isFolder(*group));
  // Checks that the path does not start with the home folder.
  EXPECT_NE(group->rfind(home.root() + "/", 0), 0u) << "inside the home: " << *group;
  EXPECT_EQ(itemAttributes(*group)->permissions, 0700u);
  // The identifier becomes a folder name, so one that would climb out of the containers' folder is
  // refused, as is an empty one.
  EXPECT_EQ(AppHome::appGroupContainer("../escape").status().code(), Code::InvalidArgument);
  EXPECT_EQ(AppHome::appGroupContainer("").status().code(), Code::InvalidArgument);
}

}  // namespace
}  // namespace platform
