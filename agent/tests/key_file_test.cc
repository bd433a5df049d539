#include "agent/key_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "agent/session_cipher.h"

namespace agent {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

TEST(KeyFileText, FieldsReadLikeACDecimalConversion) {
  struct Case {
    const char* name;
    std::string text;
    std::uint64_t modulus, exponent;
    bool modDigits, expDigits;
  } cases[] = {
      {"padded", "      3233        17", 3233, 17, true, true},
      {"left aligned", "3233      17        ", 3233, 17, true, true},
      {"tab and newline blanks", "\t\n  3233  \t 65537\n", 3233, 65537, true, true},
      {"stops at a non-digit", "32x3      17abc     ", 32, 17, true, true},
      {"ten digits", "99999999990000000003", 9999999999ull, 3, true, true},
      {"missing modulus digits", "          17        ", 0, 17, false, true},
      {"missing exponent digits", "3233      ----------", 3233, 0, true, false},
      {"sign is not a digit", "+3233     17        ", 0, 17, false, true},
      {"short file", "3233", 3233, 0, true, false},
      {"empty file", "", 0, 0, false, false},
      {"digits past byte 20 are ignored", "      3233        1799", 3233, 17, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyFileText t = parseKeyFileText(bytesOf(c.text));
    EXPECT_EQ(t.numbers.modulus, c.modulus);
    EXPECT_EQ(t.numbers.exponent, c.exponent);
    EXPECT_EQ(t.modulusHasDigits, c.modDigits);
    EXPECT_EQ(t.exponentHasDigits, c.expDigits);
  }
}

TEST(KeyFileText, UsableUpdateNeedsTwoNumbersAndAModulusAbove255) {
  struct Case {
    std::string text;
    bool usable;
  } cases[] = {
      {"      3233        17", true},     {"       256         3", true},
      {"       255         3", false},    {"          17        ", false},
      {"3233      xxxxxxxxxx", false},    {"      3233         0", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isUsableKeyUpdate(parseKeyFileText(bytesOf(c.text))), c.usable) << "[" << c.text << "]";
  }
}

class KeyFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("agent_key_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
    path_ = (dir_ / kKeyFileName).string();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string read() {
    std::ifstream f(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  std::filesystem::path dir_;
  std::string path_;
};

TEST_F(KeyFileOnDisk, AtomicWriteReplacesTheFileAndLeavesNoTemporary) {
  ASSERT_TRUE(writeKeyFileAtomically(path_, bytesOf("      3233        17")));
  ASSERT_TRUE(writeKeyFileAtomically(path_, bytesOf("      3337         5")));
  EXPECT_EQ(read(), "      3337         5");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
  const auto numbers = readKeyFile(path_);
  ASSERT_TRUE(numbers);
  EXPECT_EQ(numbers->modulus, 3337u);
  EXPECT_EQ(numbers->exponent, 5u);
}

TEST_F(KeyFileOnDisk, TheFolderOfTheRenameIsTheOneThePathNames) {
  // A path whose folder is a plain file cannot be written, one in a real
  // folder can, and a bare name lands in the working folder.
  ASSERT_TRUE(writeKeyFileAtomically(path_, bytesOf("      3233        17")));
  EXPECT_FALSE(writeKeyFileAtomically(path_ + "/inside", bytesOf("      3337         5")));
  EXPECT_EQ(read(), "      3233        17");
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  const bool bare = writeKeyFileAtomically(std::string(kKeyFileName) + ".bare", bytesOf("      3337         5"));
  std::filesystem::current_path(before);
  EXPECT_TRUE(bare);
  EXPECT_TRUE(std::filesystem::exists(dir_ / (std::string(kKeyFileName) + ".bare")));
}

TEST_F(KeyFileOnDisk, FailedWriteKeepsTheOldFile) {
  ASSERT_TRUE(writeKeyFileAtomically(path_, bytesOf("      3233        17")));
  EXPECT_FALSE(writeKeyFileAtomically((dir_ / "missing" / kKeyFileName).string(), bytesOf("      3337         5")));
  EXPECT_FALSE(writeKeyFileAtomically("", bytesOf("      3337         5")));
  EXPECT_EQ(read(), "      3233        17");
}

TEST_F(KeyFileOnDisk, MissingFileLeavesThePreviousNumbers) {
  AgentCipher cipher;
  cipher.setKeyNumbers({3233, 17});
  EXPECT_EQ(AgentLoadKeyFile(cipher, path_), -1);
  EXPECT_EQ(cipher.keyNumbers().modulus, 3233u);

  ASSERT_TRUE(writeKeyFileAtomically(path_, bytesOf("  55            ")));
  EXPECT_EQ(AgentLoadKeyFile(cipher, path_), 0);
  EXPECT_EQ(cipher.keyNumbers().modulus, 55u);
  EXPECT_EQ(cipher.keyNumbers().exponent, 0u);
}

}  // namespace
}  // namespace agent
