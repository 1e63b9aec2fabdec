/*
 * Load consumes only as many text bytes as the length states, while Store pads the text with zeros
 * to the full buffer.
 */
#include "kvf/resume_text.h"

#include "kvf/kvf_stream.h"

namespace sfygox {

std::unique_ptr<TResumeText> TResumeText::Load(TKVFStream& s) {
  uint16_t len = s.ReadU16();
  if (!s.Ok() || len > kResumeTextSize) return nullptr;
  auto r = std::make_unique<TResumeText>();
  r->text.resize(len);
  if (len && !s.Read(r->text.data(), len)) return nullptr;
  return r;
}

void TResumeText::Store(TKVFStream& s) const {
  uint8_t buf[kResumeTextSize] = {};
  // The text member is public and can bypass SetText's cut, so the limit is applied again.
  size_t n = text.size() < kResumeTextSize ? text.size() : kResumeTextSize;
  for (size_t i = 0; i < n; ++i) buf[i] = static_cast<uint8_t>(text[i]);
  s.WriteU16(static_cast<uint16_t>(n));
  s.Write(buf, sizeof buf);
}

}  // namespace sfygox
