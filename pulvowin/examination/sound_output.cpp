#include "examination/sound_output.h"

#include "util/modules.h"

namespace pulvo {
namespace {

// Stands in for the module's output until the first Open loads the module, then passes everything on.
// The volume chosen before is handed over, so that the first note plays at the volume the user set.
class TModuleSoundOutput final : public TSoundOutput {
 public:
  bool Open(const QString& fileName) override {
    FError.clear();
    if (!FOutput) {
      const auto create = ModuleFunction<TCreateSoundOutput>(QLatin1String(kSoundModule), kCreateSoundOutputEntry, FError);
      if (!create) return false;
      FOutput.reset(create());
      FOutput->SetVolume(FVolume);
    }
    return FOutput->Open(fileName);
  }
  void Close() override {
    if (FOutput) FOutput->Close();
  }
  void Play() override {
    if (FOutput) FOutput->Play();
  }
  void Pause() override {
    if (FOutput) FOutput->Pause();
  }
  void Stop() override {
    if (FOutput) FOutput->Stop();
  }
  bool IsPlaying() const override { return FOutput && FOutput->IsPlaying(); }
  bool IsPaused() const override { return FOutput && FOutput->IsPaused(); }
  int64_t LengthMs() const override { return FOutput ? FOutput->LengthMs() : 0; }
  int64_t PositionMs() const override { return FOutput ? FOutput->PositionMs() : 0; }
  void SetPositionMs(int64_t position) override {
    if (FOutput) FOutput->SetPositionMs(position);
  }
  int Volume() const override { return FOutput ? FOutput->Volume() : FVolume; }
  bool SetVolume(int volume) override {
    FVolume = volume;
    return FOutput ? FOutput->SetVolume(volume) : true;
  }
  QString ErrorText() const override { return FError; }

 private:
  std::unique_ptr<TSoundOutput> FOutput;  // the module's; the module stays loaded while the program runs
  int FVolume = 65535;
  QString FError;
};

}  // namespace

std::unique_ptr<TSoundOutput> CreateQtSoundOutput() { return std::make_unique<TModuleSoundOutput>(); }

}  // namespace pulvo
