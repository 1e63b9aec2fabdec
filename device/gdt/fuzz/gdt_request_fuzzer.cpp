// Fuzzing of the GDT request-file reader and of the records it fills.
#include <string>

#include "gdt/bdt_record.h"
#include "gdt/gdt_request.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sfygox::TDataTransferTitle title;
  sfygox::TGDTPatData patient;
  sfygox::DecodeGDTText(text, title, patient);
  // The fields read go back out as a record whose length line tells its size.
  sfygox::TBDTSentence r = sfygox::TBDTSentence::Title(title.setType, title.receiver, title.sender, title.version);
  r.AddField("3000", patient.number);
  r.AddField("3101", patient.surname);
  const std::string out = r.AsText();
  if (out.size() < 14) __builtin_trap();
  return 0;
}
