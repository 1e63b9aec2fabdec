/*
 * Adapts the common start-up to the comparison program by replacing the settings loader and
 * supplying its own form functions.
 */
#include "compare_start.h"

#include "compare_forms.h"
#include "compare_main_form.h"
#include "compare_settings.h"

#include "settings/bp_config.h"

namespace pulvo::compare {

TStartupServices CompareServices() {
  TStartupServices services = TStartupServices::Default();
  // Replaces the default loader, so the general settings must be loaded here too, before the
  // program's own section.
  services.LoadAllSettings = [] {
    pulvo::LoadAllSettings();
    LoadPulvoCompareSettings();
  };
  return services;
}

TProgramVariant CompareVariant() {
  TProgramVariant variant;
  variant.Name = QStringLiteral("PulvoCompare");
  variant.InitTransports = false;
  variant.StartLinks = false;
  variant.CreateForms = CreateCompareForms;
  variant.MainWindow = [] { return static_cast<QWidget*>(CompareForms().MainForm.data()); };
  variant.DestroyForms = DestroyCompareForms;
  return variant;
}

}  // namespace pulvo::compare
