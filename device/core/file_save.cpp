#include "core/file_save.h"

#include <memory>

#include <sfygox/sfygox_types.h>

#include "core/handles.h"
#include "core/state.h"
#include "kvf/exam_data.h"
#include "kvf/kvf_file.h"

namespace sfygox {

bool DoUpdateKVFFile(int32_t h) {
  KVFEntry& e = KVFHandles()[h];
  uint8_t code = kvfOk;
  std::unique_ptr<TKVFFile> saved = SaveKVFFile(*e.file, *e.exam, code);
  if (saved) {
    // The file under the handle's path is the new one: its object takes the old one's place (and lock).
    delete e.file;
    e.file = saved.release();
  }
  SetWizardState(code == kvfOk ? SFX_OK : SFX_FILE_SAVE_ERROR);
  return code == kvfOk;
}

bool KVFRepairPending(int32_t h) { return KVFHandles()[h].file->RepairPending(); }

}  // namespace sfygox
