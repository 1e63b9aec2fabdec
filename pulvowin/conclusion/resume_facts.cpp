/*
 * Gathers from the exam library, the parameter catalogue and the wizard's setup data what
 * BuildResumeText needs beyond the user's answers. Plain values are read at once, while parameter
 * values are looked up only when the text asks for them.
 */
#include "conclusion/resume_wizard.h"

#include "exam/bp_param_manager.h"
#include "exam_library.h"
#include "records/lib_records.h"
#include "util/codepage.h"

namespace pulvo {

TResumeFacts CollectResumeFacts(const TResumeWizardSetupData& data) {
  TExamLibrary& lib = ExamLib();
  const int32_t h = data.FileHandle;
  TResumeFacts facts;
  TBPInfoLib info;
  // When this read fails, Monitor stays unset and BuildResumeText ends the text early, marked
  // incomplete.
  if (lib.GetMeasInfo(h, info)) {
    TResumeMonitor m;
    m.ShortType = FromLibText(info._MonTypeShrt);
    m.Auscultatory = info._ModeFlags[13] != 0;
    m.ActiveFrom = info._ActivePeriodFrom;
    m.ActiveTo = info._ActivePeriodTo;
    m.ActiveInterval = info._MeasIntervActive;
    m.PassiveInterval = info._MeasIntervPassive;
    m.SpecialInterval = info._MeasIntervSpecial;
    m.SpecialFrom = info._SpecialPeriodFrom;
    m.SpecialTo = info._SpecialPeriodTo;
    facts.Monitor = m;
  }
  facts.TestCorrectionValid = lib.GetTestMeasCorrEnable(h) && lib.GetTestCorrValid(h);
  facts.TestCorrectionSys = lib.GetTestMeasAdd(h, 1);
  facts.TestCorrectionDia = lib.GetTestMeasAdd(h, 2);
  facts.AdaptPeriodHours = lib.GetAdaptPeriod(h);
  facts.Arm = data.Arm;
  facts.Mangeta = data.Mangeta;
  facts.ValidMeasCount_DAY = data.ValidMeasCount_DAY;
  facts.ValidMeasCount_Night = data.ValidMeasCount_Night;
  // Captures only the file handle, by value, so it doesn't depend on data outliving this call; the
  // catalogue is queried anew at each call.
  facts.ParamVal = [h](TParamId param, TValue kind, TTimeArea area) {
    TBPParamManager& catalogue = BPParamManager();
    const TBPParamValues values = catalogue.GetParameterValues(h, param, kind, area, 0);
    const QString notAvailable = QStringLiteral("N/A");
    TResParamVal result;
    result.ValueName = TBPParamManager::GetValueName(kind);
    result.Value = catalogue.ValueToStr(values, notAvailable);
    // An invalid parameter or a blank word both end as N/A with IsParamConclusionExists false.
    const QString word = values.IsParamValid ? values.ParamConclusion.trimmed() : QString();
    result.IsParamConclusionExists = !word.isEmpty();
    result.ParamConclusion = word.isEmpty() ? notAvailable : word;
    return result;
  };
  return facts;
}

}  // namespace pulvo
