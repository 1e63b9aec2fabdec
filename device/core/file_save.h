// Saving the exam of a KVF handle into its file: the back end of UpdateKVFFile.
#pragma once

#include <cstdint>

namespace sfygox {

// The exam is written into a copy of the file that then replaces it; the handle takes the new file's object
// and keeps the file's lock. Status 0 and true; false with status 19 when the file was not (or not surely)
// saved, in which case the exam keeps its changed flag and the handle stays usable. The handle must be valid.
bool DoUpdateKVFFile(int32_t h);

// The file of a valid handle failed its checks when it was opened and its repair waits for the next save.
bool KVFRepairPending(int32_t h);

}  // namespace sfygox
