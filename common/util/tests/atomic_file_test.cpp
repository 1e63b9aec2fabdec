// The programs' writer of whole files (settings, side files, reports, the installer's records) replaces a
// file so that it stays what it was, and says why it did not.
#include "util/atomic_file.h"

#include <QFile>
#include <gtest/gtest.h>

#include "../../../device/util/tests/kept_file_cases.h"

namespace pulvo {
namespace {

using sfygox::testing::kKeptFileCases;
using sfygox::testing::TKeptFileCase;

class KeptFile : public ::testing::TestWithParam<TKeptFileCase> {};

TEST_P(KeptFile, StaysWhatItWasWhenReplaced) {
  const TKeptFileCase& c = GetParam();
  QString error;
  sfygox::testing::CheckKeptFileCase(c, [&](const std::string& path, const std::string& bytes) {
    return WriteFileAtomically(QFile::decodeName(path.c_str()), QByteArray::fromStdString(bytes), &error);
  });
  EXPECT_EQ(error.isEmpty(), c.written) << error.toStdString();
  if (!c.written) {
    EXPECT_TRUE(error.contains(QStringLiteral("hard links"))) << "the refusal says why: " << error.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(AtomicFile, KeptFile, ::testing::ValuesIn(kKeptFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pulvo
