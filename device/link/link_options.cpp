/*
 * Keeps the one option set in a function-local static, built on first use, and changes it in place
 * without taking a lock.
 */
#include "link/link_options.h"

namespace sfygox {

LinkOptions& Options() {
  static LinkOptions options;
  return options;
}

void ResetLinkOptions() { Options() = LinkOptions{}; }

void KeepUserOptionWord(uint32_t word) { Options().userOptionWord = (word & 0x100u) ? (word | 0x2u) : word; }

void SetTypeSelectorFromUserWord(uint32_t word) {
  LinkOptions& o = Options();
  o.optionSet = (word & 0x1u) ? (o.optionSet | 0x2u) : (o.optionSet & ~0x2u);
}

}  // namespace sfygox
