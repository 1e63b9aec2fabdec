/*
 * Keeps one settings record in memory and moves it to and from its section of the settings store.
 * Each load, save or single-key access builds a short-lived Store, so writes are finished when
 * that object goes out of scope.
 */
#include "compare_settings.h"

#include "settings/bp_config.h"
#include "settings/settings_batch.h"

namespace pulvo::compare {

namespace {

const QString kSection = QStringLiteral("PULVOCOMPAR");

// A store on the program's settings file in the user's scope; its writes reach each file once.
class Store {
 public:
  Store() : ini_(CreateProgramBPIni()) { ini_->SetCommonSettings(false); }
  TBPIni& operator*() { return *ini_; }
  TBPIni* operator->() { return ini_.get(); }

 private:
  // Declared before ini_ on purpose: members are destroyed in reverse order, so ini_ goes while
  // the batch is still alive.
  TSettingsBatch batch_;
  std::unique_ptr<TBPIni> ini_;
};

}  // namespace

TPulvoCompareRec& PulvoCompareSettings() {
  static TPulvoCompareRec record;
  return record;
}

void LoadPulvoCompareSettings() {
  Store store;
  TPulvoCompareRec& r = PulvoCompareSettings();
  // A fresh record supplies the fallbacks, so a key missing from the store returns to its initial
  // value instead of keeping what r held before.
  const TPulvoCompareRec defaults;
  r.Graph = store->genGetProfileBool(QStringLiteral("Graph"), kSection, defaults.Graph);
  r.ParDynamic = store->genGetProfileBool(QStringLiteral("ParDynamic"), kSection, defaults.ParDynamic);
  r.OpenDialog = store->genGetProfileString(QStringLiteral("OpenDialog"), kSection, defaults.OpenDialog);
  r.OpenMethod = store->genGetProfileBool(QStringLiteral("OpenMethod"), kSection, defaults.OpenMethod);
}

void SavePulvoCompareSettings(bool reportAndFolder) {
  Store store;
  const TPulvoCompareRec& r = PulvoCompareSettings();
  const TPulvoCompareRec d;
  if (reportAndFolder) {
    store->genSetProfileBool(QStringLiteral("Graph"), kSection, r.Graph, d.Graph);
    store->genSetProfileBool(QStringLiteral("ParDynamic"), kSection, r.ParDynamic, d.ParDynamic);
    store->genSetProfileString(QStringLiteral("OpenDialog"), kSection, r.OpenDialog, d.OpenDialog);
  } else {
    store->genSetProfileBool(QStringLiteral("OpenMethod"), kSection, r.OpenMethod, d.OpenMethod);
  }
}

QString ReadSettingsText(const QString& section, const QString& key, const QString& def) {
  Store store;
  return store->genGetProfileString(key, section, def);
}

void WriteSettingsText(const QString& section, const QString& key, const QString& value) {
  {
    Store store;
    store->genSetProfileString(key, section, value);
  }
  // Keeps the record in step with the store; otherwise a later SavePulvoCompareSettings(true)
  // would write the old folder back.
  if (section == kSection && key == QLatin1String("OpenDialog")) PulvoCompareSettings().OpenDialog = value;
}

}  // namespace pulvo::compare
