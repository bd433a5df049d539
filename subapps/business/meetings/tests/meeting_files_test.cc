// The names of downloaded meeting files: the suggested name, the extension
// kept from it, and paths that never leave the folder.
#include "subapps/business/meetings/meeting_files.h"

#include <gtest/gtest.h>

#include "platform/testsupport/scoped_home.h"

namespace meetings {
namespace {

// The header wins over the address, and within it the encoded filename* wins over the plain
// filename, even though both are present. A semicolon inside quotes belongs to the name. From an
// address the last path part is taken, percent-decoded and without its query, and an empty last
// part gives no name.
TEST(MeetingFilesTest, TheSuggestedNameComesFromTheHeaderElseTheAddress) {
  struct Case {
    const char* header;
    const char* url;
    std::optional<std::string> name;
  } cases[] = {
      {"attachment; filename=\"a.b.pdf\"", "http://h/x/y.doc", "a.b.pdf"},
      {"attachment; filename=plain.txt", "http://h/y", "plain.txt"},
      {"attachment; filename*=UTF-8''%E7%BA%AA%E8%A6%81.docx; filename=\"x.doc\"", "http://h/y", "纪要.docx"},
      {"attachment; filename=\"semi;colon.pdf\"", "http://h/y", "semi;colon.pdf"},
      {"", "http://h/files/%E4%BC%9A.pptx?v=1", "会.pptx"},
      {"inline", "http://h/", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(suggestedFileName(c.header, c.url), c.name) << c.header << " " << c.url;
}

// Only the part after the last dot counts, and it is dropped entirely when it doesn't fit, never
// shortened. Ten letters are kept, eleven are not, and neither are a space or a slash. "tmp" is
// refused in any case of letters because the progress file has that ending, and a data file of
// that name would share its path.
TEST(MeetingFilesTest, OnlyAPlainExtensionIsKept) {
  struct Case {
    const char* name;
    const char* extension;
  } cases[] = {{"a.b.pdf", "pdf"}, {"noext", ""},      {"../x", ""},         {"x./etc", ""},
               {"x.", ""},         {"y.abcdefghijk", ""}, {"z.abcdefghij", "abcdefghij"}, {"q.p d", ""},
               {"w.TMP", ""}};
  for (const Case& c : cases) EXPECT_EQ(meetingFileExtension(c.name), c.extension) << c.name;
}

TEST(MeetingFilesTest, PathsStayInTheFolderAndOnlyWebAddressesDownload) {
  // Must exist before the folder is asked for, so that the paths lie in a temporary home.
  platform::ScopedTestHome home;
  const std::string folder = meetingFilesFolder();
  const std::string url = "http://127.0.0.1/m.pdf";
  // The base name is the MD5 of the address in hex. It has a fixed length and no dots or slashes,
  // so nothing in an address can steer the path.
  EXPECT_EQ(meetingFileBaseName("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(*meetingDataFilePath(folder, url, "pdf"), folder + "/" + meetingFileBaseName(url) + ".pdf");
  // An unfit extension doesn't make the call fail. The file simply goes without one.
  EXPECT_EQ(*meetingDataFilePath(folder, url, "/../x"), folder + "/" + meetingFileBaseName(url));
  EXPECT_EQ(*meetingProgressFilePath(folder, url), folder + "/" + meetingFileBaseName(url) + ".tmp");
  EXPECT_TRUE(isDownloadableAddress("https://h/x"));
  // The scheme is compared without regard to case.
  EXPECT_TRUE(isDownloadableAddress("HTTP://h/x"));
  EXPECT_FALSE(isDownloadableAddress("file:///etc/passwd"));
  EXPECT_FALSE(isDownloadableAddress("ftp://h/x"));
  EXPECT_FALSE(isDownloadableAddress("../x"));
}

}  // namespace
}  // namespace meetings
