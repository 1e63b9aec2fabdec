// The signature of the open monitor as a caller reads it, checked field by field.
#pragma once

#include <gtest/gtest.h>

#include <sfygox/sfygox.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace sfygox {

// A byte of the signature record: where, the value expected, and what it is.
struct SignatureField {
  std::size_t at;
  uint8_t value;
  const char* what;
};

// ReadSignature succeeds with state 0 and gives the fields.
inline void ExpectSignature(std::initializer_list<SignatureField> fields) {
  SfxSignatureRecord sig{};
  ASSERT_TRUE(ReadSignature(&sig));
  EXPECT_EQ(GetCurrentWizardState(), SFX_OK);
  for (const SignatureField& f : fields) EXPECT_EQ(sig.Bytes[f.at], f.value) << f.what;
}

}  // namespace sfygox
